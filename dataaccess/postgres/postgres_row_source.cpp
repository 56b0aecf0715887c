#include "core/database_state.h"
#include "core/row_source.h"
#include "postgres_native.h"
#include "velmoor/dataaccess/database.h"
#include "velmoor/dataaccess/error.h"

namespace velmoor::da::detail {

namespace {

enum : Oid { kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kOid = 26 };

QString resultError(const PGresult *r, PGconn *conn) {
    const char *message = r ? PQresultErrorMessage(r) : "";
    if (!*message)
        message = PQerrorMessage(conn);
    return QString::fromUtf8(message).trimmed();
}

// Takes every result of what was sent, waiting for each where a long call
// can watch; the first error, or an empty string, and the records the last
// statement changed.
QString takeResults(PGconn *conn, qint64 *affected) {
    QString error;
    for (;;) {
        awaitPostgres(conn);
        PGresult *r = PQgetResult(conn);
        if (!r)
            break;
        const ExecStatusType s = PQresultStatus(r);
        if (error.isEmpty() && s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK &&
            s != PGRES_EMPTY_QUERY)
            error = resultError(r, conn);
        if (affected && *PQcmdTuples(r))
            *affected = QByteArray(PQcmdTuples(r)).toLongLong();
        PQclear(r);
    }
    return error;
}

// Runs statements without values (the text may hold several).
QString runStatements(PGconn *conn, const QByteArray &sql, qint64 *affected = nullptr) {
    if (!PQsendQuery(conn, sql.constData()))
        return QString::fromUtf8(PQerrorMessage(conn)).trimmed();
    return takeResults(conn, affected);
}

// Sends one statement by the extended protocol, its values as parameters:
// text that tries to end the statement and start another fails. Bytes go
// as binary, everything else as its text.
bool sendWithValues(PGconn *conn, const QString &sql, const QVariantList &values) {
    std::vector<QByteArray> data;
    std::vector<const char *> pointers;
    std::vector<int> lengths, formats;
    data.reserve(size_t(values.size()));
    for (const QVariant &v : values) {
        const bool binary = v.typeId() == QMetaType::QByteArray;
        if (isNullValue(v))
            data.emplace_back();
        else if (v.typeId() == QMetaType::Bool)
            data.push_back(v.toBool() ? "true" : "false");
        else
            data.push_back(binary ? v.toByteArray() : v.toString().toUtf8());
        pointers.push_back(isNullValue(v) ? nullptr : data.back().constData());
        lengths.push_back(int(data.back().size()));
        formats.push_back(binary ? 1 : 0);
    }
    return PQsendQueryParams(conn, sql.toUtf8().constData(), int(values.size()), nullptr,
                             pointers.data(), lengths.data(), formats.data(), 0) != 0;
}

class PostgresRows : public RowSource {
public:
    PostgresRows(PGconn *conn, const QString &sql, const QVariantList &values, bool script)
        : conn_(conn) {
        send(sql, values, script);
        PGresult *first = nextResult();
        switch (PQresultStatus(first)) {
        case PGRES_SINGLE_TUPLE:
            pending_ = first;
            break;
        case PGRES_TUPLES_OK: // a result without records
            done_ = true;
            break;
        case PGRES_COMMAND_OK:
        case PGRES_EMPTY_QUERY: {
            // Not a query; the rest of a script runs as the results are taken.
            PQclear(first);
            const QString error = drain();
            throw Error(error.isEmpty() ? QString::fromLatin1(kNoCursorMessage) : error);
        }
        default: {
            const QString error = resultError(first, conn_);
            PQclear(first);
            drain();
            throw Error(error);
        }
        }
        for (int i = 0; i < PQnfields(first); ++i) {
            names_ << QString::fromUtf8(PQfname(first, i));
            types_.push_back(PQftype(first, i));
        }
        columns_ = postgresColumns(first);
        if (done_) {
            PQclear(first);
            drain();
        }
    }

    ~PostgresRows() override {
        if (pending_)
            PQclear(pending_);
        // A short rest is read to its end: asking the server to stop opens
        // a connection of its own, which costs more than a few records.
        if (!done_ && restAtMost_ >= 0 && restAtMost_ <= kReadRestRows) {
            drain();
        } else if (!done_) {
            // Stop the server from sending the rest of a large result.
            sendCancel(conn_);
            drain();
        }
    }

    bool read(RowChunk &chunk, int max, qint64 byteLimit) override {
        for (int got = 0; got < max && !done_ && (got == 0 || chunk.bytes() < byteLimit); ++got) {
            PGresult *r = pending_ ? pending_ : nextResult();
            pending_ = nullptr;
            const ExecStatusType status = r ? PQresultStatus(r) : PGRES_TUPLES_OK;
            if (status == PGRES_SINGLE_TUPLE) {
                addRow(chunk, r);
                PQclear(r);
                continue;
            }
            done_ = true;
            const QString error = status == PGRES_TUPLES_OK ? QString() : resultError(r, conn_);
            PQclear(r);
            const QString later = drain();
            if (!error.isEmpty() || !later.isEmpty())
                throw Error(error.isEmpty() ? later : error);
        }
        return !done_;
    }

    void restAtMost(qint64 rows) override { restAtMost_ = rows; }

private:
    // Reading a record in single-row mode costs about a microsecond, a
    // cancel's own connection a millisecond or more.
    static constexpr qint64 kReadRestRows = 1024;
    qint64 restAtMost_ = -1; // unknown
    // Waiting for the server is where a long call can pump and cancel.
    PGresult *nextResult() {
        awaitPostgres(conn_);
        return PQgetResult(conn_);
    }

    void send(const QString &sql, const QVariantList &values, bool script) {
        // The user's own script, as typed: the simple protocol runs every
        // statement of it, as psql would (with values, the extended
        // protocol takes one statement, as before).
        const bool ok = script && values.isEmpty() ? PQsendQuery(conn_, sql.toUtf8().constData())
                                                   : sendWithValues(conn_, sql, values);
        if (!ok)
            throw Error(QString::fromUtf8(PQerrorMessage(conn_)).trimmed());
        PQsetSingleRowMode(conn_);
        done_ = false;
    }

    // Takes the remaining results; answers the first error among them.
    QString drain() {
        QString error;
        while (PGresult *r = nextResult()) {
            const ExecStatusType s = PQresultStatus(r);
            if (error.isEmpty() && s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK &&
                s != PGRES_SINGLE_TUPLE && s != PGRES_EMPTY_QUERY)
                error = resultError(r, conn_);
            PQclear(r);
        }
        done_ = true;
        return error;
    }

    void addRow(RowChunk &chunk, const PGresult *r) {
        chunk.beginRow();
        for (int i = 0; i < int(types_.size()); ++i) {
            if (PQgetisnull(r, 0, i)) {
                chunk.addNull();
                continue;
            }
            const char *value = PQgetvalue(r, 0, i);
            switch (types_[size_t(i)]) {
            case kInt2:
            case kInt4:
            case kInt8:
            case kOid:
                chunk.addBytes(value, PQgetlength(r, 0, i), Cell::NumberText);
                break;
            case kBool:
                chunk.addInteger(*value == 't', Cell::Boolean);
                break;
            case kBytea: {
                size_t size = 0;
                unsigned char *bytes =
                    PQunescapeBytea(reinterpret_cast<const unsigned char *>(value), &size);
                chunk.addBytes(reinterpret_cast<const char *>(bytes), qsizetype(size), Cell::Blob);
                PQfreemem(bytes);
                break;
            }
            default:
                chunk.addBytes(value, PQgetlength(r, 0, i), Cell::Text);
                break;
            }
        }
    }

    PGconn *conn_;
    PGresult *pending_ = nullptr;
    bool done_ = true;
    std::vector<Oid> types_;
};

} // namespace

std::vector<ColumnType> describePostgres(Database &db, const QString &sql, int parameters) {
    claimConnection(db, nullptr, false);
    PGconn *conn = postgresConnection(db.connection());
    if (!conn)
        throwNotConnected(db);
    // Sent and awaited like a statement, so that a long call can watch it:
    // the server takes a lock to describe it, which another session may hold.
    const auto result = [conn](int sent) -> PGresult * {
        if (!sent)
            return nullptr;
        PGresult *last = nullptr;
        for (;;) {
            awaitPostgres(conn);
            PGresult *r = PQgetResult(conn);
            if (!r)
                return last;
            PQclear(last);
            last = r;
        }
    };
    PGresult *prepared =
        result(PQsendPrepare(conn, "", sql.toUtf8().constData(), parameters, nullptr));
    const bool ok = PQresultStatus(prepared) == PGRES_COMMAND_OK;
    PQclear(prepared);
    if (!ok) // a script of several statements, or an error the run will report
        return {};
    PGresult *described = result(PQsendDescribePrepared(conn, ""));
    std::vector<ColumnType> columns;
    if (PQresultStatus(described) == PGRES_COMMAND_OK)
        columns = postgresColumns(described);
    PQclear(described);
    markSerialColumns(db, columns);
    return columns;
}

qint64 execPostgres(Database &db, const QString &sql) {
    claimConnection(db, nullptr, true);
    PGconn *conn = postgresConnection(db.connection());
    if (!conn)
        throwNotConnected(db);
    // The text may hold several statements, as Qt runs it without values.
    qint64 affected = 0;
    const QString error = runStatements(conn, sql.toUtf8(), &affected);
    if (!error.isEmpty())
        throw Error(error);
    return affected;
}

qint64 writePostgres(Database &db, const QString &sql, const QVariantList &values) {
    claimConnection(db, nullptr, true);
    PGconn *conn = postgresConnection(db.connection());
    if (!conn)
        throwNotConnected(db);
    if (!sendWithValues(conn, sql, values))
        throw Error(QString::fromUtf8(PQerrorMessage(conn)).trimmed());
    qint64 affected = 0;
    const QString error = takeResults(conn, &affected);
    if (!error.isEmpty())
        throw Error(error);
    return affected;
}

std::unique_ptr<RowSource> openPostgresRows(Database &db, const QString &sql,
                                            const QVariantList &values, bool script) {
    PGconn *conn = postgresConnection(db.connection());
    if (!conn)
        throwNotConnected(db);
    return std::make_unique<PostgresRows>(conn, sql, values, script);
}

std::unique_ptr<RowSource> openPostgresRows(PGconn *conn, const QString &sql,
                                            const QVariantList &values) {
    return std::make_unique<PostgresRows>(conn, sql, values, false);
}

QByteArray beginPostgresRerun(Database &db) {
    PGconn *conn = postgresConnection(db.connection());
    if (!conn)
        throwNotConnected(db);
    const char *order = "SET LOCAL synchronize_seqscans = off; "
                        "SET LOCAL max_parallel_workers_per_gather = 0";
    QByteArray opening, closing;
    switch (PQtransactionStatus(conn)) {
    case PQTRANS_IDLE:
        // A transaction of its own, read-only from its start.
        opening = QByteArray("BEGIN TRANSACTION READ ONLY; ") + order;
        closing = "COMMIT";
        break;
    case PQTRANS_INTRANS:
        // Inside the user's open transaction: a savepoint rolled back at the
        // end undoes the settings, and would undo a write that slipped by.
        opening =
            QByteArray("SAVEPOINT velmoor_rerun; SET LOCAL transaction_read_only = on; ") + order;
        closing = "ROLLBACK TO SAVEPOINT velmoor_rerun; RELEASE SAVEPOINT velmoor_rerun";
        break;
    default:
        // A failed transaction takes no statement at all; the re-run itself
        // reports why.
        return {};
    }
    const QString error = runStatements(conn, opening);
    if (!error.isEmpty()) {
        runStatements(conn, closing);
        throw Error(error);
    }
    return closing;
}

void endPostgresRerun(Database &db, const QByteArray &closing) {
    PGconn *conn = postgresConnection(db.connection());
    if (conn && !closing.isEmpty())
        runStatements(conn, closing);
}

} // namespace velmoor::da::detail
