#pragma once

#include <QString>
#include <QStringList>

#include <sqlite3.h>

namespace velmoor::da {
class Database;
}

namespace velmoor::da::detail {

// Tables opened by path (no alias) are read through an in-memory SQLite
// database in which each file is a virtual table named by its path.

// Makes the file at `path` a table of the local database, named by the
// path as given; raises Error naming the file when it cannot be read.
void attachLocalTable(Database &db, const QString &path);

// The path of "DELETE FROM path" (the path quoted as an identifier, or
// bare up to the end), the statement that empties a local table; empty for
// any other statement.
QString emptiedLocalTable(const QString &sql);

// Readies another connection (the record counter's) with the same tables.
// SQLite's result code; `error` gets the message.
int prepareLocalConnection(sqlite3 *handle, const QStringList &paths, QString &error);

// Registers the local file modules on the local database's connection.
int registerLocalModules(sqlite3 *handle);

} // namespace velmoor::da::detail
