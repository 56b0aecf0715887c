#include "row_address.h"

#include "database_state.h"
#include "velmoor/dataaccess/database.h"
#include "velmoor/dataaccess/error.h"

#include <QSqlQuery>

namespace velmoor::da::detail {

QString rowAddressColumn(const Database &db) {
    return db.kind() == DatabaseKind::PostgreSQL ? QStringLiteral("ctid") : QStringLiteral("rowid");
}

bool hasRowAddress(Database &db, const QString &relation) {
    if (db.kind() == DatabaseKind::SQLite) {
        QString name = relation.trimmed();
        if (name.size() >= 2 && name.front() == u'"' && name.back() == u'"')
            name =
                name.mid(1, name.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
        QSqlQuery q = runStatement(
            db,
            QStringLiteral("SELECT type, sql FROM sqlite_master WHERE name = ?1 COLLATE NOCASE"),
            {name}, false);
        return q.next() && q.value(0).toString() == u"table" &&
               !q.value(1).toString().contains(QStringLiteral("WITHOUT ROWID"),
                                               Qt::CaseInsensitive);
    }
    QSqlQuery q =
        runStatement(db, QStringLiteral("SELECT relkind FROM pg_class WHERE oid = to_regclass($1)"),
                     {relation}, false);
    if (!q.next())
        return false;
    const QString kind = q.value(0).toString();
    return kind == u"r" || kind == u"p";
}

} // namespace velmoor::da::detail
