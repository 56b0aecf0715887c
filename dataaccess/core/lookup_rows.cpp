// Short statements the layer runs for itself (a catalog lookup, a count),
// read the engine's way so that a long call can watch them.
#include "database_state.h"
#include "engine.h"
#include "velmoor/dataaccess/database.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace velmoor::da::detail {

QList<QVariantList> Engine::lookupRows(Database &db, const QString &sql,
                                       const QVariantList &values) const {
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

QList<QVariantList> lookupRows(Database &db, const QString &sql, const QVariantList &values) {
    if (!db.connected())
        throwNotConnected(db);
    return engineFor(db.kind()).lookupRows(db, sql, values);
}

QStringList lookupColumn(Database &db, const QString &sql, const QVariantList &values) {
    QStringList out;
    for (const QVariantList &record : lookupRows(db, sql, values))
        out << (record.isEmpty() ? QString() : record.front().toString());
    return out;
}

} // namespace velmoor::da::detail
