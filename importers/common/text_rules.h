// Small text rules shared by both readers.
#pragma once

#include <string>
#include <string_view>

namespace velmoor::importers {

// Equal when only the case of ASCII letters differs; texts of different
// length never match.
bool equalsIgnoreAsciiCase(std::string_view a, std::string_view b);

// Drops every character of code 32 or less from both ends.
std::string_view trimControls(std::string_view text);

} // namespace velmoor::importers
