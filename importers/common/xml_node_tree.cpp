// XmlNode over the XmlLite back end's own tree; the answers are those of the
// pugixml back end, node for node.
#include "common/xml_node.h"

#include "common/text_rules.h"
#include "common/xml_tree.h"

namespace velmoor::importers {

namespace {

using Kind = XmlTreeNode::Kind;

// Names compare as written, prefix included, with only ASCII letter case ignored, so "l:href"
// never equals "href".
bool nameEquals(const std::string &nodeName, std::string_view name) {
    return equalsIgnoreAsciiCase(nodeName, name);
}

// The node after n in a depth-first walk that stays below top; null at the
// end. Iterative, so that deeply nested documents cannot exhaust the stack.
const XmlTreeNode *nextInWalk(const XmlTreeNode *n, const XmlTreeNode *top) {
    // Children come first, then the next sibling, and then the next sibling of the nearest
    // ancestor. Under top A holding B (with child C) and D, the walk runs A to B, B to C, C back
    // up to B's sibling D, and from D up to A, which ends it.
    if (n->firstChild)
        return n->firstChild;
    // Reaching top stops the climb before its own next is read, so siblings of top are never
    // visited.
    while (n && n != top) {
        if (n->next)
            return n->next;
        n = n->parent;
    }
    return nullptr;
}

template <typename Visit> void walkElementsBelow(const XmlTreeNode *top, Visit visit) {
    if (!top)
        return;
    // The walk starts after top, so top itself is never visited. Text, CDATA and comment nodes are
    // skipped, and a visit that returns false ends the walk.
    for (const XmlTreeNode *n = nextInWalk(top, top); n; n = nextInWalk(n, top))
        if (n->kind == Kind::Element && !visit(n))
            return;
}

const std::pair<std::string, std::string> *findAttribute(const XmlTreeNode *n,
                                                         std::string_view name) {
    // An empty node has no attributes, so attribute() answers an empty view and hasAttribute()
    // answers false.
    if (!n)
        return nullptr;
    // The first attribute in stored order whose name matches is the one answered.
    for (const auto &a : n->attributes)
        if (nameEquals(a.first, name))
            return &a;
    return nullptr;
}

XmlNode wrap(const XmlTreeNode *n) {
    // XmlNode holds a non-const pointer, but these functions only read through it.
    return XmlNode(const_cast<XmlTreeNode *>(n));
}

} // namespace

std::string_view XmlNode::name() const {
    // The view points into the tree's own string, so it lives as long as the tree.
    return node_ ? std::string_view(node_->name) : std::string_view();
}

bool XmlNode::nameIs(std::string_view name) const {
    return node_ && nameEquals(node_->name, name);
}

std::vector<XmlNode> XmlNode::children() const {
    std::vector<XmlNode> out;
    // Only a leading text run is skipped. Later text runs, CDATA sections and comments appear here
    // as children, because nextChild follows every sibling link.
    for (XmlNode c = firstChild(); c; c = c.nextChild())
        out.push_back(c);
    return out;
}

XmlNode XmlNode::firstChild() const {
    if (!node_)
        return {};
    const XmlTreeNode *c = node_->firstChild;
    // A run of text standing first is the value text, not a child.
    if (c && c->kind == Kind::Text)
        c = c->next;
    // A CDATA section or comment standing first is still answered as a child.
    return wrap(c);
}

XmlNode XmlNode::nextChild() const {
    return node_ ? wrap(node_->next) : XmlNode();
}

std::string_view XmlNode::valueText() const {
    // The view ends at the first NUL, since it is measured from the C string.
    return valueTextStart();
}

const char *XmlNode::valueTextStart() const {
    if (!node_)
        return "";
    // A text run, CDATA section or comment answers its own value.
    if (node_->kind != Kind::Element)
        return node_->value.c_str();
    const XmlTreeNode *first = node_->firstChild;
    // Only a leading text run counts. For <a>x<b/>y</a> the answer is "x", and for <a><b/>y</a> it
    // is "".
    return first && first->kind == Kind::Text ? first->value.c_str() : "";
}

XmlNode XmlNode::firstDescendant(std::string_view name) const {
    XmlNode found;
    // The search runs depth-first in document order, excludes this node, and stops at the first
    // match.
    walkElementsBelow(node_, [&](const XmlTreeNode *n) {
        if (!nameEquals(n->name, name))
            return true;
        found = wrap(n);
        return false;
    });
    return found;
}

std::vector<XmlNode> XmlNode::allDescendants(std::string_view name) const {
    std::vector<XmlNode> out;
    // Nested matches are included, in document order.
    walkElementsBelow(node_, [&](const XmlTreeNode *n) {
        if (nameEquals(n->name, name))
            out.push_back(wrap(n));
        return true;
    });
    return out;
}

// This works as a cursor: each call continues the walk from this node, including its descendants.
// With an empty top the walk runs on to the end of the whole tree.
XmlNode XmlNode::nextElementBelow(const XmlNode &top) const {
    if (!node_)
        return {};
    for (const XmlTreeNode *n = nextInWalk(node_, top.node_); n; n = nextInWalk(n, top.node_))
        if (n->kind == Kind::Element)
            return wrap(n);
    return {};
}

std::string_view XmlNode::attribute(std::string_view name) const {
    const auto *a = findAttribute(node_, name);
    // A missing attribute and an empty one both answer an empty view; only hasAttribute tells them
    // apart.
    return a ? std::string_view(a->second) : std::string_view();
}

bool XmlNode::hasAttribute(std::string_view name) const {
    return findAttribute(node_, name) != nullptr;
}

} // namespace velmoor::importers
