#include "postgres_native.h"

#include "core/database_state.h"
#include "velmoor/dataaccess/database.h"

namespace velmoor::da::detail {

RecordIdentity postgresIdentity(Database &db, const QString &relation) {
    RecordIdentity id;
    const QStringList kind = lookupColumn(
        db, QStringLiteral("SELECT relkind FROM pg_class WHERE oid = to_regclass($1)"), {relation});
    if (kind.isEmpty())
        return id;
    const QString relkind = kind.front();
    // Plain and partitioned tables; views, foreign tables and the like stay read-only.
    if (relkind != u"r" && relkind != u"p")
        return id;
    const QStringList pk =
        lookupColumn(db,
                     QStringLiteral("SELECT a.attname FROM pg_index i JOIN pg_attribute a "
                                    "ON a.attrelid = i.indrelid AND a.attnum = ANY(i.indkey) "
                                    "WHERE i.indrelid = to_regclass($1) AND i.indisprimary "
                                    "ORDER BY array_position(CAST(i.indkey AS int2[]), a.attnum)"),
                     {relation});
    if (!pk.isEmpty()) {
        for (const QString &c : pk)
            id.key << db.quoteIdentifier(c);
        return id;
    }
    // A partitioned table repeats ctids across its partitions: without a
    // key it has nothing to post by.
    if (relkind != u"r")
        return id;
    // A ctid is freed when its record is vacuumed away and then given to
    // the next one; xmin (the inserting transaction) tells them apart.
    id.key = {QStringLiteral("ctid")};
    id.versions = {QStringLiteral("xmin")};
    // A condition on ctid makes the planner take a TID range scan, which
    // runs in physical order from the first page: a plain scan may run in
    // parallel or join another scan midway, in another order.
    id.addressScan = QStringLiteral("ctid >= '(0,0)'");
    return id;
}
} // namespace velmoor::da::detail
