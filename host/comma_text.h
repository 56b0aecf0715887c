// Cuts the comma-separated form of an import result list back into lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmoor::host {

// Cuts at every comma outside double quotes; inside a quoted piece the
// enclosing quotes are dropped and each pair of quotes reads as one.
std::vector<std::string> splitCommaText(std::string_view text);

} // namespace velmoor::host
