// The ODBC engine's own calls, through unixODBC on the connection behind
// Qt's driver.
#pragma once

#include "core/row_address.h"
#include "core/waits.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>

namespace velmoor::da {
class Database;
}

namespace velmoor::da::detail {

class RowSource;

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

// The driver connects in one blocking call that nothing can interrupt:
// inside a long call a probe connects on a thread and handles of its own,
// with the login timeout given, while this thread pumps. Stop ends the
// wait at once and leaves the probe to end by itself (at the latest at its
// timeout), freeing its handles. A probe that used up its timeout answers
// TimedOut. The connection string holds no password (the probe would keep
// it after a stop). Without a long call it answers Answered at once.
ServerAnswer awaitOdbcServer(const QString &connectString, int loginTimeoutSeconds);

// Runs work, which waits on the ODBC statement (an SQLHSTMT: executing it,
// fetching its rows), so that the open long call watches it. ODBC has no
// wait to hook into and few drivers execute asynchronously, so the work
// runs on a thread of its own while this thread runs the pump, and a
// cancel reaches the driver as SQLCancel, which ODBC allows from another
// thread; the work then fails with the driver's message. An exception of
// the work is raised here. Without a long call the work runs here at once.
void awaitOdbc(void *statement, const std::function<void()> &work);

// Read through a statement of its own on the connection QODBC opened (or
// another one: the record counter's). The watch is told the statement
// handle (SQLHSTMT) once it exists and nullptr before it is freed, so that
// another thread may cancel it in between.
using StatementWatch = std::function<void(void *statement)>;
std::unique_ptr<RowSource> openOdbcRows(Database &db, const QString &sql,
                                        const QVariantList &values);
std::unique_ptr<RowSource> openOdbcRows(void *connection, const QString &sql,
                                        const QVariantList &values, StatementWatch watch);

// How a table's records are told apart: the primary key the driver reports;
// none (read-only) without one.
RecordIdentity odbcIdentity(Database &db, const QString &relation);

} // namespace velmoor::da::detail
