// The walk over an HCB document that fills the import result list.
#pragma once

#include <common/comma_text.h>
#include <common/xml_document.h>

namespace velmoor::importers::hcb {

// One or more lines per recognised child of the book element, in document
// order; a document without a book element gives none.
void readHcb(const XmlDocument &document, ImportResultList &lines);

} // namespace velmoor::importers::hcb
