// Names compared the way the file formats and profile files compare them:
// only the case of ASCII letters is ignored.
#pragma once

#include <string_view>

namespace velmoor::codepage {

inline char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Texts of different length never match.
bool equalsIgnoreAsciiCase(std::string_view a, std::string_view b);

} // namespace velmoor::codepage
