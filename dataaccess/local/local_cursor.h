#pragma once

#include "local_vtab.h"

namespace velmoor::da::detail {

// The cursor every local table's module hands SQLite: it holds the format's
// own cursor and passes a scan through to it, while a lookup in a column's
// index (kColumnEq, kColumnIs) visits the records found one by one, each as
// a run of one record of the format's own filter. Sets the cursor entries
// of `module` over `entries` (kept, found again by the module's xConnect).
void useLocalCursor(sqlite3_module &module, const LocalModuleEntries &entries);

} // namespace velmoor::da::detail
