// Where the statements of a connection may use the local tables' modules.
#pragma once

#include <sqlite3.h>

namespace velmoor::da::detail {

// Where a connection's statements may use a module's tables: anywhere (the
// layer's own local database, whose schema the layer makes), or only in
// statements run directly (a host that may open someone else's database
// file, whose views and triggers must not read or write files).
enum class ModuleUse { Anywhere, DirectOnly };
// The client data a module is registered with for that use, and what its
// xConnect does with it.
void *moduleClientData(ModuleUse use);
void applyModuleUse(sqlite3 *db, void *clientData);

} // namespace velmoor::da::detail
