// Which decoding a document's text gets, recognised from its first bytes.
#pragma once

#include <string_view>

namespace velmoor::importers {

enum class DocumentEncoding {
    Utf8,    // UTF-8 byte-order mark, or a declaration naming UTF-8
    Utf16Le, // byte-order mark or "<?" in 16-bit units
    Utf16Be,
    CodePage,    // anything else: every byte is a character of the code page
    Unsupported, // UCS-4 and EBCDIC
};

// Looks at the byte-order mark and, without one, at the XML declaration's
// encoding name (matched ignoring letter case).
DocumentEncoding recogniseEncoding(std::string_view head);

} // namespace velmoor::importers
