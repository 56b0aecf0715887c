// Names compared the way the file formats and profile files compare them:
// only the case of ASCII letters is ignored.
#pragma once

#include <string_view>

namespace velmoor::codepage {

inline char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Texts of different length never match. Inline: the readers compare every
// element name they meet against their tables.
inline bool equalsIgnoreAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    // Names are mostly written as the tables spell them: only a byte that
    // differs is lowered.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && lowerAscii(a[i]) != lowerAscii(b[i]))
            return false;
    return true;
}

} // namespace velmoor::codepage
