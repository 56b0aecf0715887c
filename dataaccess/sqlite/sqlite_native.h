// The SQLite engine's own calls, on the handles behind Qt's driver.
#pragma once

#include "core/column_types.h"
#include "core/row_address.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <sqlite3.h>

#include <memory>
#include <vector>

namespace velmoor::da {
class Database;
}

namespace velmoor::da::detail {

class RowSource;

// The native handles behind Qt's objects, or nullptr when the object
// belongs to another driver.
sqlite3 *sqliteConnection(const QSqlDatabase &connection);
sqlite3_stmt *sqliteStatement(const QSqlQuery &query);

// Lets a long call (velmoor/dataaccess/long_call.h) watch and stop the
// statements of a SQLite connection: a progress handler that runs the
// call's pump and stops a cancelled statement, and a busy handler that
// waits for another program's lock in short steps, pumping in between,
// for as long as the driver's own timeout did. Outside a long call both
// cost a test of one pointer.
void watchSqlite(sqlite3 *handle);

// Field types of a statement's columns, from their declared types.
std::vector<ColumnType> sqliteColumns(sqlite3_stmt *stmt);

// Runs a statement on the database's connection, or on a handle of its own
// (the background counter's). Raises Error.
std::unique_ptr<RowSource> openSqliteRows(Database &db, const QString &sql,
                                          const QVariantList &values);
std::unique_ptr<RowSource> openSqliteRows(sqlite3 *handle, const QString &sql,
                                          const QVariantList &values);

// How a table's records are told apart: the rowid (with the values read),
// or the primary key of a table without one.
RecordIdentity sqliteIdentity(Database &db, const QString &relation);

// The URI that opens the alias's database file read-write and never
// creates it. Raises Error, naming the file, when PATH is not an existing
// regular file.
QString sqliteOpenUri(const QString &alias, const QString &path);
// Reads the schema of an opened SQLite database; SQLite's own message
// (with the file) when the file is not a database, else empty.
QString sqliteSchemaError(const QSqlDatabase &db, const QString &path);

} // namespace velmoor::da::detail
