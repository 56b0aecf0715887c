// The lines of one "Unit" element (a work inside the book).
#pragma once

#include <common/comma_text.h>
#include <common/xml_document.h>

namespace velmoor::importers::hcb {

// Appends the lines of the unit's recognised children, numbered unitNumber.
void readUnit(const XmlDocument &document, const XmlNode &unit, unsigned unitNumber,
              ImportResultList &lines);

} // namespace velmoor::importers::hcb
