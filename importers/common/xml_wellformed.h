// What XML 1.0 calls not well-formed but pugixml lets pass: a reference to an
// entity that is not declared (no document here has a DTD that could declare
// one, so only the five predefined entities count), a bare "&", a character
// reference to a character XML does not allow (U+0000 first of all), a "<"
// inside an attribute value, and an attribute given twice in one tag.
// Windows' XmlLite refuses all of them, Wine's not all; with this check both
// back ends give one verdict wherever they run.
#pragma once

#include "common/document_encoding.h"

#include <string_view>

namespace velmoor::importers {

// One pass over the file's bytes as read, before they are parsed. True when
// none of the faults above is found; markup that is broken otherwise is left
// for the parser to refuse. With checkNesting every element must be closed,
// by its own name, and the file must not end inside markup: Wine's XmlLite
// accepts some unclosed documents and never returns from others, so its back
// end asks for this too (pugixml refuses them itself).
bool isFreeOfLaxFaults(std::string_view bytes, DocumentEncoding encoding,
                       bool checkNesting = false);

} // namespace velmoor::importers
