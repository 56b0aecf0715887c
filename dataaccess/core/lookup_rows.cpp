// Short statements the layer runs for itself, read so that a long call can
// watch them on every database.
#include "database_state.h"
#include "driver_handles.h"
#include "row_source.h"
#include "velmoor/dataaccess/database.h"
#include "velmoor/dataaccess/error.h"

#include <QSqlRecord>

namespace velmoor::da::detail {

namespace {

// A lookup answers a few records; a count one.
constexpr int kLookupChunkRows = 64;

QList<QVariantList> postgresLookup(Database &db, const QString &sql, const QVariantList &values) {
    claimConnection(db, nullptr, false);
    PGconn *conn = postgresConnection(db.connection());
    if (!conn)
        throwNotConnected(db);
    // One statement by the extended protocol: the values stay values.
    const std::unique_ptr<RowSource> source = openPostgresRows(conn, sql, values);
    const int columns = int(source->names().size());
    QList<QVariantList> rows;
    RowChunk chunk(columns, kLookupChunkRows);
    bool more = true;
    while (more) {
        chunk.clear();
        more = source->read(chunk, kLookupChunkRows, qint64(1) << 30);
        for (int r = 0; r < chunk.size(); ++r) {
            QVariantList record;
            record.reserve(columns);
            for (int c = 0; c < columns; ++c)
                record << chunk.row(r)->value(c);
            rows << record;
        }
    }
    return rows;
}

} // namespace

QList<QVariantList> lookupRows(Database &db, const QString &sql, const QVariantList &values) {
    if (!db.connected())
        throwNotConnected(db);
    if (db.kind() == DatabaseKind::PostgreSQL)
        return postgresLookup(db, sql, values);
    QSqlQuery q = runStatement(db, sql, values, false);
    QList<QVariantList> rows;
    while (q.next()) {
        QVariantList record;
        for (int c = 0; c < q.record().count(); ++c)
            record << q.value(c);
        rows << record;
    }
    return rows;
}

QStringList lookupColumn(Database &db, const QString &sql, const QVariantList &values) {
    QStringList out;
    for (const QVariantList &record : lookupRows(db, sql, values))
        out << (record.isEmpty() ? QString() : record.front().toString());
    return out;
}

} // namespace velmoor::da::detail
