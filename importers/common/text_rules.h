// Small text rules shared by both readers.
#pragma once

#include <codepage/ascii_case.h>

#include <string>
#include <string_view>

namespace velmoor::importers {

using codepage::equalsIgnoreAsciiCase;

// Drops every character of code 32 or less from both ends.
std::string_view trimControls(std::string_view text);
// The same for the end of text from position from on, in place.
void trimControlsFrom(std::string &text, std::size_t from);

} // namespace velmoor::importers
