// The tree the XmlLite back end builds from the reader's nodes: just the
// nodes the readers see (elements, runs of text, CDATA sections, comments),
// their text in UTF-8, linked the way XmlNode walks them.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace velmoor::importers {

struct XmlTreeNode {
    enum class Kind : unsigned char { Element, Text, CData, Comment };

    Kind kind = Kind::Element;
    std::string name;  // of an element, as written (prefix included)
    std::string value; // of a text run, CDATA section or comment
    std::vector<std::pair<std::string, std::string>> attributes; // name, value

    XmlTreeNode *parent = nullptr;
    XmlTreeNode *firstChild = nullptr;
    XmlTreeNode *lastChild = nullptr;
    XmlTreeNode *next = nullptr;
};

} // namespace velmoor::importers
