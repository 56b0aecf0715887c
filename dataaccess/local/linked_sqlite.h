#pragma once

namespace velmoor::da::detail {

// The SQLite that local/'s modules call directly, as the program linked
// it: the address of its sqlite3_libversion. The loadable extension checks
// that it is the host's own SQLite (see local_extension.cpp).
using SqliteLibVersion = const char *(*)();
SqliteLibVersion linkedSqliteLibVersion();

} // namespace velmoor::da::detail
