// Text of the plug-in boundary (system code page) shown on a UTF-8 terminal.
#pragma once

#include <string>
#include <string_view>

namespace velmoor::host {

// Converts 8-bit text of the system code page to UTF-8; bytes that do not
// convert are shown as "?".
std::string toTerminal(std::string_view text);

} // namespace velmoor::host
