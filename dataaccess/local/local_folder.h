#pragma once

#include "module_use.h"

#include <QString>
#include <QStringList>

#include <sqlite3.h>

namespace velmoor::da::detail {

// A SQLite connection over local table files: the modules registered, and
// a table made for each dBASE (.dbf) and Paradox (.db) file of a folder,
// named by its file name. Only SQLite's C API and this folder's modules, so
// that the layer's local database and the loadable extension open a folder
// alike.

// Makes every dBASE and Paradox file of `folder` a table named by its file
// name ("books.dbf"), listed in `names`. A file that cannot be read is left
// out and named, with its reason, in `leftOut` (one message for all of
// them); the folder's tables still connect. The message of a folder that is
// not there, or empty.
QString attachFolderTables(sqlite3 *handle, const QString &folder, QStringList &names,
                           QString &leftOut);

// The same in the schema `schema` ("temp"), where a table of the same name
// that is there already is replaced: making a folder's tables again shows
// its files as they are now.
QString replaceFolderTables(sqlite3 *handle, const QString &schema, const QString &folder,
                            QStringList &names, QString &leftOut);

// Readies another connection (the record counter's) with the same tables:
// `tables` are paths, or file names in `folder` when it is given. SQLite's
// result code; `error` gets the message.
int prepareLocalConnection(sqlite3 *handle, const QStringList &tables, const QString &folder,
                           QString &error);

// Registers the local file modules on the local database's connection.
int registerLocalModules(sqlite3 *handle, ModuleUse use = ModuleUse::Anywhere);

// The statement that makes `quotedName` (SQL text) a table over the file at
// `path`, by its extension; empty for a file of no kind we read.
QString localFileTableStatement(const QString &quotedName, const QString &path);

// `name` as an SQL identifier, in double quotes.
QString quotedIdentifier(const QString &name);

// Runs `sql` on `handle`; SQLite's result code, with its message in `error`.
int execLocal(sqlite3 *handle, const QString &sql, QString &error);

// What a folder's connect asks between two files, set by the layer above
// (a long call's pump and stop): true when the connect is to stop here.
// Without one, a connect always runs to the end.
void setFolderConnectWatch(bool (*stopRequested)());

} // namespace velmoor::da::detail
