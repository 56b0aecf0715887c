#include "linked_sqlite.h"

// Not sqlite3ext.h: the address wanted is the one the dynamic linker bound
// local/'s direct calls to, not the host's table of routines.
#include <sqlite3.h>

namespace velmoor::da::detail {

SqliteLibVersion linkedSqliteLibVersion() {
    return &sqlite3_libversion;
}

} // namespace velmoor::da::detail
