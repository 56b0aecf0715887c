// The folder of the process's main executable (the host's, never the
// plug-in's own file).
#pragma once

#include <string>

namespace velmoor::process {

// The folder ending in a path separator, or the empty string when the system
// does not tell.
std::string mainExecutableFolder();

} // namespace velmoor::process
