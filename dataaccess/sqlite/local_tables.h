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

// Makes the file a table of a local database, again: the file at the path
// `name` for tables opened by path, the file `name` of a folder alias's
// folder. Raises Error naming the file when it cannot be read; a name that
// is no table file of a folder is left to SQLite.
void attachLocalTable(Database &db, const QString &name);

// Makes every dBASE and Paradox file of `folder` a table named by its file
// name ("books.dbf"), listed in `names`. A file that cannot be read is left
// out and named, with its reason, in `leftOut` (one message for all of
// them); the folder's tables still connect. The message of a folder that is
// not there, or empty.
QString attachFolderTables(sqlite3 *handle, const QString &folder, QStringList &names,
                           QString &leftOut);

// Readies another connection (the record counter's) with the same tables:
// `tables` are paths, or file names in `folder` when it is given. SQLite's
// result code; `error` gets the message.
int prepareLocalConnection(sqlite3 *handle, const QStringList &tables, const QString &folder,
                           QString &error);

// Registers the local file modules on the local database's connection.
int registerLocalModules(sqlite3 *handle);

} // namespace velmoor::da::detail
