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
// QODBC's connection handle (an SQLHDBC; the ODBC headers stay in the ODBC
// sources), or nullptr.
void *odbcConnection(const QSqlDatabase &connection);
// The driver reports the connection dead (the server went away).
bool odbcConnectionDead(const QSqlDatabase &connection);
// The character that quotes identifiers in the database behind the data
// source; empty where it has none.
QString odbcIdentifierQuote(const QSqlDatabase &connection);
// The database's product name as the driver reports it (SQL_DBMS_NAME).
QString odbcDatabaseProduct(const QSqlDatabase &connection);

} // namespace velmoor::da::detail
