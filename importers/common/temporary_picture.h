// Pictures handed to the host as files in the user's temporary folder.
#pragma once

#include "common/comma_text.h"
#include "common/xml_node.h"

#include <string_view>

namespace velmoor::importers {

// Base64-decodes the element's value text, writes it as fileName in the
// temporary folder (replacing the file written there before) and appends
// key + "=" + the file's full path. Text that is not valid Base64, or a file
// that cannot be written, gives no file and no line.
void appendTemporaryPicture(const XmlNode &element, std::string_view fileName, std::string_view key,
                            ImportResultList &lines);

} // namespace velmoor::importers
