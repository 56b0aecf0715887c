// Whole texts in one of the named encodings, decoded to Unicode.
#pragma once

#include "codepage/encoding_names.h"

#include <string>
#include <string_view>

namespace velmoor::codepage {

// Decodes bytes from the encoding into utf8 (replacing its content). A byte
// that does not start a character of the encoding becomes U+FFFD and
// decoding goes on after it, so that one stray byte costs one character and
// nothing else. False, with utf8 empty, when this system cannot convert from
// the encoding at all.
bool decodeToUtf8(const NamedEncoding &encoding, std::string_view bytes, std::string &utf8);

} // namespace velmoor::codepage
