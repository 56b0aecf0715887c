#include "database_state.h"
#include "qualified_name.h"
#include "velmoor/dataaccess/database.h"

#include <QSqlQuery>

#include <algorithm>

namespace velmoor::da {

namespace {

void sortGroup(QStringList &names) {
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
}

QStringList sqliteTableNames(Database &db) {
    QStringList user;
    QStringList system{QStringLiteral("sqlite_master")};
    QSqlQuery q = detail::runStatement(
        db, QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table', 'view')"), {},
        false);
    while (q.next()) {
        const QString name = q.value(0).toString();
        (name.startsWith(QStringLiteral("sqlite_"), Qt::CaseInsensitive) ? system : user) << name;
    }
    sortGroup(user);
    sortGroup(system);
    return user + system;
}

QStringList postgresTableNames(Database &db) {
    QStringList user;
    QStringList system;
    const QList<QVariantList> relations = detail::lookupRows(
        db,
        QStringLiteral("SELECT n.nspname, c.relname, pg_table_is_visible(c.oid) "
                       "FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                       "WHERE c.relkind IN ('r', 'v', 'm', 'p', 'f') "
                       "AND n.nspname <> 'information_schema' "
                       "AND n.nspname NOT LIKE 'pg\\_toast%' AND n.nspname NOT LIKE 'pg\\_temp%'"),
        {});
    for (const QVariantList &relation : relations) {
        const QString schema = relation.value(0).toString();
        const QString name = relation.value(1).toString();
        // A part with a dot or a quote is listed quoted, so that the name
        // reads back as the same schema and table when it is opened.
        const QString listed = detail::listedNamePart(name);
        if (schema == QStringLiteral("pg_catalog"))
            system << listed;
        else
            user << (relation.value(2).toBool() ? listed
                                                : detail::listedNamePart(schema) + u'.' + listed);
    }
    sortGroup(user);
    sortGroup(system);
    return user + system;
}

// As the driver lists them (SQLTables): tables and views, then what it
// calls system tables.
QStringList odbcTableNames(Database &db) {
    detail::claimConnection(db, nullptr, false);
    const QSqlDatabase connection = db.connection();
    QStringList user = connection.tables(QSql::Tables) + connection.tables(QSql::Views);
    QStringList system = connection.tables(QSql::SystemTables);
    user.removeDuplicates();
    system.removeDuplicates();
    sortGroup(user);
    sortGroup(system);
    return user + system;
}

} // namespace

QStringList Database::tableNames() const {
    auto &self = const_cast<Database &>(*this);
    switch (kind()) {
    case DatabaseKind::SQLite:
        return sqliteTableNames(self);
    case DatabaseKind::PostgreSQL:
        return postgresTableNames(self);
    case DatabaseKind::ODBC:
        return odbcTableNames(self);
    default:
        return {};
    }
}

} // namespace velmoor::da
