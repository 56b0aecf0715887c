#include "row_address.h"

#include "database_state.h"
#include "driver_handles.h"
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
        // Straight on the handle: this runs at every open of a table.
        sqlite3 *handle = sqliteConnection(db.connection());
        sqlite3_stmt *stmt = nullptr;
        const QByteArray utf8 = name.toUtf8();
        bool rowid = false;
        if (handle &&
            sqlite3_prepare_v2(handle,
                               "SELECT type = 'table' AND sql NOT LIKE '%WITHOUT ROWID%' "
                               "FROM sqlite_master WHERE name = ?1 COLLATE NOCASE",
                               -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_bind_text(stmt, 1, utf8.constData(), int(utf8.size()), SQLITE_STATIC) ==
                SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            rowid = sqlite3_column_int(stmt, 0) != 0;
        sqlite3_finalize(stmt);
        return rowid;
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
