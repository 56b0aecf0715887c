// The encodings a document may name in its XML declaration, under the names
// it may use for them. One table serves every platform, so that a name is
// known (or unknown) alike everywhere: iconv converts by the table's iconv
// name, Windows by the table's code page number.
#pragma once

#include <span>
#include <string_view>

namespace velmoor::codepage {

struct NamedEncoding {
    unsigned windowsCodePage; // for MultiByteToWideChar
    const char *iconvName;    // for iconv_open
    const char *names;        // the names a declaration may give, blank-separated
};

// Code page numbers of the encodings a document's own bytes reveal.
constexpr unsigned kUtf8CodePage = 65001;
constexpr unsigned kUtf16CodePage = 1200;

// The table's entry for name, matched ignoring the case of ASCII letters; null
// when no entry has that name.
const NamedEncoding *findEncoding(std::string_view name);

// The whole table.
std::span<const NamedEncoding> namedEncodings();

} // namespace velmoor::codepage
