// Which decoding a document's text gets, recognised from its first bytes.
#pragma once

#include <codepage/code_page.h>

#include <string>
#include <string_view>

namespace velmoor::importers {

enum class DocumentEncoding {
    Utf8,    // UTF-8 byte-order mark, or a declaration naming UTF-8
    Utf16Le, // byte-order mark or "<" in 16-bit units
    Utf16Be,
    CodePage,    // no declared encoding, or the system code page declared:
                 // every byte is a character of the system code page
    Declared,    // another encoding the declaration names; decoded to UTF-8
                 // before the parse (see decodeDocument)
    Unsupported, // UCS-4, EBCDIC, or a declared name that nothing knows
};

// Looks at the byte-order mark and, without one, at the XML declaration's
// encoding name (matched ignoring letter case).
DocumentEncoding recogniseEncoding(std::string_view head, const codepage::CodePage &system);

// The file's bytes as a back end parses them. For a document in a declared
// encoding other than the system code page, bytes is pointed at its UTF-8
// decoding (held in decoded) and the answer is Utf8; otherwise bytes stays as
// it is and the answer is recogniseEncoding's. Unsupported when the declared
// encoding cannot be converted here.
DocumentEncoding decodeDocument(std::string_view &bytes, std::string &decoded,
                                const codepage::CodePage &system);

} // namespace velmoor::importers
