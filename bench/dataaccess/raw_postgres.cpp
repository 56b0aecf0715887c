#include "raw_baselines.h"

#include <libpq-fe.h>

#include <cstring>

namespace velmoor::bench {

RawPostgres::RawPostgres(const QString &connInfo) {
    conn_ = PQconnectdb(connInfo.toUtf8().constData());
}

RawPostgres::~RawPostgres() {
    PQfinish(conn_);
}

// Streams a statement row by row; onRow answers false to stop early, and the
// rest of the result is then cancelled on the server.
template <typename OnRow> Scan RawPostgres::stream(const char *sql, OnRow onRow) {
    Scan scan;
    PQsendQuery(conn_, sql);
    PQsetSingleRowMode(conn_);
    bool more = true;
    while (PGresult *r = PQgetResult(conn_)) {
        if (more && PQresultStatus(r) == PGRES_SINGLE_TUPLE) {
            more = onRow(r, scan);
            if (!more) {
                PGcancel *cancel = PQgetCancel(conn_);
                char message[256];
                PQcancel(cancel, message, sizeof message);
                PQfreeCancel(cancel);
            }
        }
        PQclear(r);
    }
    return scan;
}

Scan RawPostgres::readRows(int64_t limit, const char *table) {
    const QByteArray sql = QByteArrayLiteral("SELECT * FROM ") + table;
    return stream(sql.constData(), [limit](PGresult *r, Scan &scan) {
        const int columns = PQnfields(r);
        for (int i = 0; i < columns; ++i)
            scan.bytes += PQgetlength(r, 0, i);
        ++scan.rows;
        return limit < 0 || scan.rows < limit;
    });
}

Scan RawPostgres::readRowsAsQString(int64_t limit, const char *table) {
    const QByteArray sql = QByteArrayLiteral("SELECT * FROM ") + table;
    return stream(sql.constData(), [limit](PGresult *r, Scan &scan) {
        const int columns = PQnfields(r);
        for (int i = 0; i < columns; ++i)
            scan.bytes += QString::fromUtf8(PQgetvalue(r, 0, i), PQgetlength(r, 0, i)).size();
        ++scan.rows;
        return limit < 0 || scan.rows < limit;
    });
}

Scan RawPostgres::locate(int column, const QByteArray &prefix) {
    return stream("SELECT * FROM big", [&](PGresult *r, Scan &scan) {
        if (std::strncmp(PQgetvalue(r, 0, column), prefix.constData(), size_t(prefix.size())) ==
            0) {
            scan.found = scan.rows;
            return false;
        }
        ++scan.rows;
        return true;
    });
}

int64_t RawPostgres::count() {
    PGresult *r = PQexec(conn_, "SELECT COUNT(*) FROM big");
    const int64_t n = std::strtoll(PQgetvalue(r, 0, 0), nullptr, 10);
    PQclear(r);
    return n;
}

} // namespace velmoor::bench
