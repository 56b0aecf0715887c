#pragma once

#include <QString>

namespace velmoor::da {
class Database;
}

namespace velmoor::da::detail {

// Tables opened by path (no alias) are read through an in-memory SQLite
// database in which each file is a virtual table named by its path. The
// connection's modules and a folder's tables are local/'s
// (local/local_folder.h); this is the part that keeps a database's list.

// Makes the file a table of a local database, again: the file at the path
// `name` for tables opened by path, the file `name` of a folder alias's
// folder. Raises Error naming the file when it cannot be read; a name that
// is no table file of a folder is left to SQLite.
void attachLocalTable(Database &db, const QString &name);

// local/'s modules know nothing of long calls: this gives them the layer's
// watch, for a column's index (read on a connection of its own) and between
// the files of a folder's connect. Called before local tables are made on
// a connection; outside a long call the watches cost nothing. (The loadable
// extension, which has no long calls, links local/ alone and runs unwatched.)
void watchLocalTables();

} // namespace velmoor::da::detail
