// The import result list and the comma-separated form in which the host
// receives it.
#pragma once

#include <codepage/code_page.h>

#include <string>
#include <string_view>
#include <vector>

namespace velmoor::importers {

// Lines of 8-bit text in the system code page, each key=value, in the order
// the reader met them.
using ImportResultList = std::vector<std::string>;

// Appends the line key=value.
void appendLine(ImportResultList &lines, std::string_view key, std::string_view value);

// Joins the lines with commas. A line holding a character of code 32 or less,
// a double quote or a comma goes between double quotes with its quotes
// doubled. The line is scanned by characters of the code page, so a trail
// byte of a double-byte character is never taken for one of those.
std::string toCommaText(const ImportResultList &lines, const codepage::CodePage &codePage);

} // namespace velmoor::importers
