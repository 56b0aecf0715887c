// Small text rules shared by both readers.
#pragma once

#include "common/text_buffer.h"

#include <codepage/ascii_case.h>

#include <string>
#include <string_view>

namespace velmoor::importers {

using codepage::equalsIgnoreAsciiCase;

// Drops every character of code 32 or less from both ends.
std::string_view trimControls(std::string_view text);
// The same for the text from position from on, in place.
void trimControlsFrom(TextBuffer &text, std::size_t from);

} // namespace velmoor::importers
