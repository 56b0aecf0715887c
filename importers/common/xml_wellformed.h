// What XML 1.0 calls not well-formed but pugixml lets pass: a reference to an
// entity that is not declared (no document here has a DTD that could declare
// one, so only the five predefined entities count), a bare "&", a character
// reference to a character XML does not allow (U+0000 first of all), a "<"
// inside an attribute value, and an attribute given twice in one tag. XmlLite
// refuses all of them; with this check both back ends give one verdict.
#pragma once

#include "common/document_encoding.h"

#include <string_view>

namespace velmoor::importers {

// One pass over the file's bytes as read, before they are parsed. True when
// none of the faults above is found; markup that is broken otherwise is left
// for the parser to refuse.
bool isFreeOfLaxFaults(std::string_view bytes, DocumentEncoding encoding);

} // namespace velmoor::importers
