#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>

#include <libpq-fe.h>
#include <sqlite3.h>

namespace velmoor::da::detail {

// The drivers' native handles behind Qt's objects, or nullptr when the
// object belongs to another driver.
PGconn *postgresConnection(const QSqlDatabase &connection);
sqlite3 *sqliteConnection(const QSqlDatabase &connection);
PGresult *postgresResult(const QSqlQuery &query);
sqlite3_stmt *sqliteStatement(const QSqlQuery &query);

} // namespace velmoor::da::detail
