#include "common/xml_node.h"

#include "common/text_rules.h"

#include <pugixml.hpp>

namespace velmoor::importers {

namespace {

// A NUL-terminated name of the parser against name, ASCII case ignored,
// without measuring the name first.
bool nameEquals(const char *nodeName, std::string_view name) {
    std::size_t i = 0;
    for (; i < name.size(); ++i)
        if (!nodeName[i] || codepage::lowerAscii(nodeName[i]) != codepage::lowerAscii(name[i]))
            return false;
    return !nodeName[i];
}

bool isTextRun(const pugi::xml_node &n) {
    return n.type() == pugi::node_pcdata;
}

bool isChild(const pugi::xml_node &n) {
    switch (n.type()) {
    case pugi::node_element:
    case pugi::node_pcdata:
    case pugi::node_cdata:
    case pugi::node_comment:
        return true;
    default:
        return false;
    }
}

// The node after n in a depth-first walk that stays below top; null at the
// end. Iterative, so that deeply nested documents cannot exhaust the stack.
pugi::xml_node nextInWalk(pugi::xml_node n, const pugi::xml_node &top) {
    if (n.first_child())
        return n.first_child();
    while (n && n != top) {
        if (n.next_sibling())
            return n.next_sibling();
        n = n.parent();
    }
    return {};
}

template <typename Visit> void walkElementsBelow(const pugi::xml_node &top, Visit visit) {
    for (pugi::xml_node n = nextInWalk(top, top); n; n = nextInWalk(n, top))
        if (n.type() == pugi::node_element && !visit(n))
            return;
}

pugi::xml_attribute findAttribute(const pugi::xml_node &n, std::string_view name) {
    for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute())
        if (nameEquals(a.name(), name))
            return a;
    return {};
}

} // namespace

std::string_view XmlNode::name() const {
    return pugi::xml_node(node_).name();
}

bool XmlNode::nameIs(std::string_view name) const {
    return nameEquals(pugi::xml_node(node_).name(), name);
}

std::vector<XmlNode> XmlNode::children() const {
    std::vector<XmlNode> out;
    for (XmlNode c = firstChild(); c; c = c.nextChild())
        out.push_back(c);
    return out;
}

XmlNode XmlNode::firstChild() const {
    pugi::xml_node c = pugi::xml_node(node_).first_child();
    // A run of text standing first is the value text, not a child.
    if (c && isTextRun(c))
        c = c.next_sibling();
    while (c && !isChild(c))
        c = c.next_sibling();
    return XmlNode(c.internal_object());
}

XmlNode XmlNode::nextChild() const {
    pugi::xml_node c = pugi::xml_node(node_).next_sibling();
    while (c && !isChild(c))
        c = c.next_sibling();
    return XmlNode(c.internal_object());
}

std::string_view XmlNode::valueText() const {
    return valueTextStart();
}

const char *XmlNode::valueTextStart() const {
    const pugi::xml_node self(node_);
    if (self.type() != pugi::node_element)
        return self.value();
    const pugi::xml_node first = self.first_child();
    return first && isTextRun(first) ? first.value() : "";
}

XmlNode XmlNode::firstDescendant(std::string_view name) const {
    XmlNode found;
    walkElementsBelow(pugi::xml_node(node_), [&](const pugi::xml_node &n) {
        if (!nameEquals(n.name(), name))
            return true;
        found = XmlNode(n.internal_object());
        return false;
    });
    return found;
}

std::vector<XmlNode> XmlNode::allDescendants(std::string_view name) const {
    std::vector<XmlNode> out;
    walkElementsBelow(pugi::xml_node(node_), [&](const pugi::xml_node &n) {
        if (nameEquals(n.name(), name))
            out.emplace_back(n.internal_object());
        return true;
    });
    return out;
}

std::string_view XmlNode::attribute(std::string_view name) const {
    return findAttribute(pugi::xml_node(node_), name).value();
}

XmlNode XmlNode::nextElementBelow(const XmlNode &top) const {
    const pugi::xml_node stop(top.node_);
    for (pugi::xml_node n = nextInWalk(pugi::xml_node(node_), stop); n; n = nextInWalk(n, stop))
        if (n.type() == pugi::node_element)
            return XmlNode(n.internal_object());
    return {};
}

bool XmlNode::hasAttribute(std::string_view name) const {
    return static_cast<bool>(findAttribute(pugi::xml_node(node_), name));
}

} // namespace velmoor::importers
