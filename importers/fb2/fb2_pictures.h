// The pictures of an FB2 book: "binary" elements found through a link.
#pragma once

#include <common/comma_text.h>
#include <common/xml_document.h>

#include <string_view>
#include <vector>

namespace velmoor::importers::fb2 {

class PictureList {
public:
    // binaries: every "binary" element below the root, in document order.
    PictureList(const XmlDocument &document, std::vector<XmlNode> binaries);

    // For an element that links to a picture (its xlink:href attribute, first
    // character dropped): writes every JPEG picture whose id matches as the
    // temporary file fileName and appends a key line for each.
    void appendLinked(const XmlNode &link, std::string_view fileName, std::string_view key,
                      ImportResultList &lines) const;

private:
    const XmlDocument &document_;
    std::vector<XmlNode> binaries_;
};

} // namespace velmoor::importers::fb2
