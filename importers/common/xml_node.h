// A node of a loaded XML document, offering just what the readers use. Names,
// value texts and attribute texts come back in the document's internal form
// (UTF-8; in a code-page document each byte of the file one character up to
// U+00FF); XmlDocument turns them into 8-bit or Unicode text.
//
// Two back ends give the same answers, chosen at build time: pugixml's tree,
// or (VELMOOR_XML_XMLLITE, for Windows) a tree of our own filled from
// Windows' XmlLite reader.
#pragma once

#include <string_view>
#include <vector>

#ifdef VELMOOR_XML_XMLLITE
namespace velmoor::importers {
struct XmlTreeNode;
using XmlNodeData = XmlTreeNode;
} // namespace velmoor::importers
#else
namespace pugi {
struct xml_node_struct;
}
namespace velmoor::importers {
using XmlNodeData = pugi::xml_node_struct;
}
#endif

namespace velmoor::importers {

class XmlNode {
public:
    XmlNode() = default;
    explicit XmlNode(XmlNodeData *node) : node_(node) {}

    explicit operator bool() const { return node_ != nullptr; }

    // The element's name as written, namespace prefix included.
    std::string_view name() const;
    bool nameIs(std::string_view name) const; // ignoring ASCII letter case

    // Children in document order: elements, comments, CDATA sections and the
    // runs of text that follow another child. A run of text standing first is
    // the element's value text, not a child.
    std::vector<XmlNode> children() const;
    // The same children one at a time, without a list: the first child, and
    // the child after this one (null at the end).
    XmlNode firstChild() const;
    XmlNode nextChild() const;

    // For an element: the first run of text inside it when no other child
    // comes before it, else empty. For a comment, CDATA section or run of
    // text: its own text.
    std::string_view valueText() const;
    // The same text NUL-terminated, for a reader that takes a long text (a
    // picture) in pieces instead of measuring it first.
    const char *valueTextStart() const;

    // Depth first, in document order, names compared ignoring ASCII case.
    XmlNode firstDescendant(std::string_view name) const;
    std::vector<XmlNode> allDescendants(std::string_view name) const;
    // The element after this one in that order that still lies below top, or
    // null: a reader looking for several names walks the tree once with it.
    XmlNode nextElementBelow(const XmlNode &top) const;

    // Attribute whose name as written equals name ignoring ASCII case; its
    // value with entities resolved, or empty when there is none.
    std::string_view attribute(std::string_view name) const;
    bool hasAttribute(std::string_view name) const;

private:
    XmlNodeData *node_ = nullptr;
};

} // namespace velmoor::importers
