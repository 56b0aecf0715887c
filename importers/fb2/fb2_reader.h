// The walk over an FB2 document that fills the import result list.
#pragma once

#include <common/comma_text.h>
#include <common/xml_document.h>

namespace velmoor::importers::fb2 {

// Title block lines in document order, then the publishing lines (or the
// book name from the title), then the pictures at the start of the body.
void readFb2(const XmlDocument &document, ImportResultList &lines);

} // namespace velmoor::importers::fb2
