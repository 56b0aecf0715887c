// Short statements the layer runs for itself, read with libpq's own calls
// so that a long call can watch them.
#include "postgres_native.h"

#include "core/database_state.h"
#include "core/row_source.h"
#include "velmoor/dataaccess/database.h"

namespace velmoor::da::detail {

namespace {

// A lookup answers a few records; a count one.
constexpr int kLookupChunkRows = 64;

} // namespace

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
} // namespace velmoor::da::detail
