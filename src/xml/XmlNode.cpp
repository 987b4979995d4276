/*
 * Reads and edits a libxml2 tree through small handles, each pairing a raw node pointer with a
 * shared reference to the document's state, so the tree lives as long as any handle to it. Child
 * nodes and attributes taken out of the tree are unlinked and passed to XmlDocImpl::adopt, not
 * freed, which keeps other handles to them usable. Insertions are linked by hand after checks that
 * throw XmlException before the tree changes. Reading from a null handle gives an empty or null
 * result.
 */
#include "xml/XmlNode.h"

#include "xml/XmlDocImpl.h"
#include "xml/XmlDocument.h"
#include "xml/XmlException.h"

#include <libxml/xmlsave.h>

namespace kivo {

using detail::fromXml;
using detail::toXml;
using detail::xc;

namespace {

inline xmlNodePtr N(void* p) { return static_cast<xmlNodePtr>(p); }

bool isAttr(xmlNodePtr n) { return n && n->type == XML_ATTRIBUTE_NODE; }
bool isDoc(xmlNodePtr n) { return n && (n->type == XML_DOCUMENT_NODE || n->type == XML_HTML_DOCUMENT_NODE); }
// Lets insertBefore compare owners in one way, whether the parent is an element or the document
// itself.
xmlDocPtr docOf(xmlNodePtr n) { return isDoc(n) ? reinterpret_cast<xmlDocPtr>(n) : n->doc; }
// Text, comments and the like hold no children: libxml2 frees any they have when their value changes.
bool takesChildren(xmlNodePtr n) { return n->type == XML_ELEMENT_NODE || n->type == XML_DOCUMENT_FRAG_NODE || isDoc(n); }

QString qualifiedName(const xmlChar* name, xmlNsPtr ns)
{
    if (ns && ns->prefix)
        return fromXml(ns->prefix) + QLatin1Char(':') + fromXml(name);
    return fromXml(name);
}

// Compares the name as written, prefix included, and not the namespace URI. An attribute created
// by setAttribute with a colon in its name has the whole string in a->name, so the same string
// finds it again.
xmlAttrPtr findAttr(xmlNodePtr element, const QString& name)
{
    if (!element || element->type != XML_ELEMENT_NODE)
        return nullptr;
    for (xmlAttrPtr a = element->properties; a; a = a->next)
        if (qualifiedName(a->name, a->ns) == name)
            return a;
    return nullptr;
}

// Replaces the text children of an attribute without entity parsing.
void setAttrText(xmlAttrPtr attr, const QString& value)
{
    // The old text is freed at once, unlike removed child nodes: firstChild and childNodes give no
    // handles to the text of an attribute.
    if (attr->children)
        xmlFreeNodeList(attr->children);
    attr->children = attr->last = nullptr;
    const QByteArray v = toXml(value);
    xmlNodePtr text = xmlNewDocText(attr->doc, xc(v));
    text->parent = reinterpret_cast<xmlNodePtr>(attr);
    attr->children = attr->last = text;
}

// Links without libxml2's merging of adjacent text nodes, which would free a node a handle holds.
void linkBefore(xmlNodePtr parent, xmlNodePtr child, xmlNodePtr reference)
{
    // The child must already be unlinked, or its former neighbours would go on pointing at it.
    // Both ends of the list, children and last, have to stay correct, as libxml2 relies on them.
    child->parent = parent;
    if (!reference) {
        child->prev = parent->last;
        child->next = nullptr;
        if (parent->last)
            parent->last->next = child;
        else
            parent->children = child;
        parent->last = child;
    } else {
        // With children one and three, inserting two before three sets two's next to three and its
        // prev to one, then one's next and three's prev to two.
        child->next = reference;
        child->prev = reference->prev;
        if (reference->prev)
            reference->prev->next = child;
        else
            parent->children = child;
        reference->prev = child;
    }
}

// Moves a whole subtree from one declaration to another. Declarations are compared by address, so
// nodes using a different declaration of the same URI are left alone.
void redirectNs(xmlNodePtr node, xmlNsPtr from, xmlNsPtr to)
{
    if (node->ns == from)
        node->ns = to;
    if (node->type == XML_ELEMENT_NODE) {
        for (xmlAttrPtr a = node->properties; a; a = a->next)
            if (a->ns == from)
                a->ns = to;
        for (xmlNodePtr c = node->children; c; c = c->next)
            redirectNs(c, from, to);
    }
}

// A node made by createElement declares its own namespace; once attached where the same
// binding is in scope, the declaration is redundant and would show up in the saved text.
void dropRedundantNamespaces(detail::XmlDocImpl& impl, xmlNodePtr node)
{
    // Directly below the document there is no outer element whose declarations could be in scope.
    if (node->type != XML_ELEMENT_NODE || !node->parent || isDoc(node->parent))
        return;
    // Points at the link that leads to the current declaration, so the first entry and later ones
    // are taken out alike. It advances only past declarations that stay.
    xmlNsPtr* link = &node->nsDef;
    while (*link) {
        xmlNsPtr ns = *link;
        // Starts at the parent, because a search from the node would find its own declaration. If
        // the parent binds the prefix to another URI, the declaration is needed and stays.
        xmlNsPtr inScope = xmlSearchNs(node->doc, node->parent, ns->prefix);
        if (inScope && xmlStrEqual(inScope->href, ns->href)) {
            // Must cover the subtree too, as descendants may use the declaration that is about to
            // leave the element.
            redirectNs(node, ns, inScope);
            *link = ns->next;
            // Kept, not freed: nodes removed from this subtree earlier still point at it.
            ns->next = impl.droppedNs;
            impl.droppedNs = ns;
        } else {
            link = &ns->next;
        }
    }
}

} // namespace

// A null node drops the document as well, so a null handle does not keep a tree alive and its
// ownerDocument is null.
XmlNode::XmlNode(std::shared_ptr<detail::XmlDocImpl> doc, void* node) : m_doc(node ? std::move(doc) : nullptr), m_node(node) {}

XmlNodeType XmlNode::nodeType() const
{
    if (!m_node)
        return XmlNodeType::Invalid;
    switch (N(m_node)->type) {
    case XML_ELEMENT_NODE: return XmlNodeType::Element;
    case XML_ATTRIBUTE_NODE: return XmlNodeType::Attribute;
    case XML_TEXT_NODE: return XmlNodeType::Text;
    case XML_CDATA_SECTION_NODE: return XmlNodeType::CData;
    case XML_ENTITY_REF_NODE: return XmlNodeType::EntityReference;
    case XML_PI_NODE: return XmlNodeType::ProcessingInstruction;
    case XML_COMMENT_NODE: return XmlNodeType::Comment;
    case XML_DOCUMENT_NODE:
    case XML_HTML_DOCUMENT_NODE: return XmlNodeType::Document;
    case XML_DOCUMENT_TYPE_NODE:
    case XML_DTD_NODE: return XmlNodeType::DocumentType;
    case XML_DOCUMENT_FRAG_NODE: return XmlNodeType::DocumentFragment;
    // Kinds without a counterpart, such as entity declarations, look the same as a null handle.
    default: return XmlNodeType::Invalid;
    }
}

QString XmlNode::nodeName() const
{
    if (!m_node)
        return {};
    xmlNodePtr n = N(m_node);
    switch (n->type) {
    case XML_ELEMENT_NODE: return qualifiedName(n->name, n->ns);
    case XML_ATTRIBUTE_NODE: return qualifiedName(n->name, reinterpret_cast<xmlAttrPtr>(n)->ns);
    case XML_TEXT_NODE: return QStringLiteral("#text");
    case XML_CDATA_SECTION_NODE: return QStringLiteral("#cdata-section");
    case XML_COMMENT_NODE: return QStringLiteral("#comment");
    case XML_DOCUMENT_NODE:
    case XML_HTML_DOCUMENT_NODE: return QStringLiteral("#document");
    case XML_DOCUMENT_FRAG_NODE: return QStringLiteral("#document-fragment");
    // For a processing instruction this is its target.
    default: return fromXml(n->name);
    }
}

QString XmlNode::baseName() const
{
    if (!m_node)
        return {};
    xmlNodePtr n = N(m_node);
    if (n->type == XML_ELEMENT_NODE || n->type == XML_ATTRIBUTE_NODE || n->type == XML_PI_NODE)
        return fromXml(n->name);
    return {};
}

// Empty for an element created with a colon in its name but no URI: there the prefix is part of
// n->name and no namespace is set.
QString XmlNode::prefix() const
{
    xmlNodePtr n = N(m_node);
    if (n && (n->type == XML_ELEMENT_NODE || n->type == XML_ATTRIBUTE_NODE) && n->ns && n->ns->prefix)
        return fromXml(n->ns->prefix);
    return {};
}

QString XmlNode::namespaceURI() const
{
    xmlNodePtr n = N(m_node);
    if (n && (n->type == XML_ELEMENT_NODE || n->type == XML_ATTRIBUTE_NODE) && n->ns)
        return fromXml(n->ns->href);
    return {};
}

// Kinds that have a value return at least an empty string, the others a null one, so isNull()
// tells "no value" from "empty value".
QString XmlNode::nodeValue() const
{
    xmlNodePtr n = N(m_node);
    if (!n)
        return {};
    switch (n->type) {
    case XML_ATTRIBUTE_NODE:
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE: {
        // Returns an allocated copy, which the caller has to release with xmlFree.
        xmlChar* content = xmlNodeGetContent(n);
        QString value = fromXml(content);
        xmlFree(content);
        return value.isNull() ? QString(QLatin1String("")) : value;
    }
    default:
        return {};
    }
}

void XmlNode::setNodeValue(const QString& value)
{
    xmlNodePtr n = N(m_node);
    if (!n)
        return;
    if (n->type == XML_ATTRIBUTE_NODE) {
        // Goes through setAttrText so that a value such as a&b is stored literally, not parsed for
        // entities.
        setAttrText(reinterpret_cast<xmlAttrPtr>(n), value);
    } else if (n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE || n->type == XML_COMMENT_NODE
               || n->type == XML_PI_NODE) {
        const QByteArray v = toXml(value);
        xmlNodeSetContent(n, xc(v)); // plain string copy for these kinds
    } else {
        throw XmlException(QStringLiteral("This node has no value"), nodeName(), QStringLiteral("nodeValue"));
    }
}

// Joins the text of all descendants: an element holding "a" and then a child holding "b" gives
// "ab".
QString XmlNode::text() const
{
    xmlNodePtr n = N(m_node);
    if (!n)
        return {};
    // The document answers with its root's text. Without a root the inner handle is null, and so
    // is the string.
    if (isDoc(n))
        return XmlNode(m_doc, xmlDocGetRootElement(reinterpret_cast<xmlDocPtr>(n))).text();
    xmlChar* content = xmlNodeGetContent(n);
    QString value = fromXml(content);
    xmlFree(content);
    return value.isNull() ? QString(QLatin1String("")) : value;
}

void XmlNode::setText(const QString& text)
{
    xmlNodePtr n = N(m_node);
    if (!n)
        return;
    if (n->type != XML_ELEMENT_NODE) {
        setNodeValue(text);
        return;
    }
    // xmlUnlinkNode moves n->children on to the next child, which is what ends this loop. The old
    // children are adopted because handles may still refer to them.
    while (xmlNodePtr c = n->children) {
        xmlUnlinkNode(c);
        m_doc->adopt(c);
    }
    const QByteArray t = toXml(text);
    // Empty text adds no node, so the element is saved as an empty tag. The new node needs no
    // adopt while it is attached; removeChild or a later setText does that.
    if (!t.isEmpty())
        linkBefore(n, xmlNewDocText(n->doc, xc(t)), nullptr);
}

QString XmlNode::xml() const
{
    xmlNodePtr n = N(m_node);
    if (!n)
        return {};
    // Taken from XmlDocument, which also writes the XML declaration.
    if (isDoc(n))
        return ownerDocument().xml();
    xmlBufferPtr buffer = xmlBufferCreate();
    if (n->type == XML_ATTRIBUTE_NODE) {
        // Written by hand as name="value", with '&', '<', '>' and the double quote escaped.
        const QString v = nodeValue().toHtmlEscaped();
        xmlBufferFree(buffer);
        return nodeName() + QStringLiteral("=\"") + v + QLatin1Char('"');
    }
    // The two zeros are the indent level and the format flag: no white space is added to what the
    // tree holds.
    xmlNodeDump(buffer, n->doc, n, 0, 0);
    QString out = fromXml(xmlBufferContent(buffer));
    xmlBufferFree(buffer);
    return out;
}

QString XmlNode::getAttribute(const QString& name) const
{
    xmlAttrPtr a = findAttr(N(m_node), name);
    // A missing attribute gives a null string, an empty one a string that is empty but not null.
    return a ? XmlNode(m_doc, a).nodeValue() : QString();
}

bool XmlNode::hasAttribute(const QString& name) const { return findAttr(N(m_node), name) != nullptr; }

void XmlNode::setAttribute(const QString& name, const QString& value)
{
    xmlNodePtr n = N(m_node);
    if (!n || n->type != XML_ELEMENT_NODE)
        throw XmlException(QStringLiteral("Attributes exist only on elements"), name, QStringLiteral("setAttribute"));
    // An existing attribute keeps its node, so handles to it see the new value.
    if (xmlAttrPtr a = findAttr(n, name)) {
        setAttrText(a, value);
        return;
    }
    const QByteArray qn = toXml(name);
    xmlAttrPtr a = xmlNewDocProp(n->doc, xc(qn), nullptr);
    setAttrText(a, value);
    XmlNode attr(m_doc, a);
    // Adopted before it is linked: should setAttributeNode throw, the node is still freed with the
    // document. Once linked it has a parent, and the destructor of XmlDocImpl passes over it.
    m_doc->adopt(reinterpret_cast<xmlNodePtr>(a));
    setAttributeNode(attr);
}

void XmlNode::removeAttribute(const QString& name)
{
    if (xmlAttrPtr a = findAttr(N(m_node), name)) {
        // Unlinked, not freed: a script may still hold the attribute node.
        xmlUnlinkNode(reinterpret_cast<xmlNodePtr>(a));
        m_doc->adopt(reinterpret_cast<xmlNodePtr>(a));
    }
}

XmlNode XmlNode::getAttributeNode(const QString& name) const
{
    return XmlNode(m_doc, findAttr(N(m_node), name));
}

// Returns the attribute passed in, not the one it replaces.
XmlNode XmlNode::setAttributeNode(const XmlNode& attribute)
{
    xmlNodePtr n = N(m_node);
    xmlNodePtr a = N(attribute.raw());
    if (!n || n->type != XML_ELEMENT_NODE || !isAttr(a))
        throw XmlException(QStringLiteral("Invalid attribute operation"), attribute.nodeName(), QStringLiteral("setAttributeNode"));
    if (a->parent == n)
        return attribute;
    // The second test matters after a reload: an attribute created earlier shares the same
    // XmlDocImpl but belongs to a retired tree.
    if (attribute.docImpl() != m_doc || a->doc != n->doc)
        throw XmlException(QStringLiteral("The attribute belongs to another document"), attribute.nodeName(), QStringLiteral("setAttributeNode"));
    if (a->parent)
        throw XmlException(QStringLiteral("The attribute is in use by another element"), attribute.nodeName(), QStringLiteral("setAttributeNode"));
    // Keeps names unique on the element. The replaced attribute stays usable through its handles,
    // and the new one goes to the end of the list, not to the old place.
    if (xmlAttrPtr old = findAttr(n, attribute.nodeName())) {
        xmlUnlinkNode(reinterpret_cast<xmlNodePtr>(old));
        m_doc->adopt(reinterpret_cast<xmlNodePtr>(old));
    }
    auto* attr = reinterpret_cast<xmlAttrPtr>(a);
    attr->parent = n;
    attr->next = nullptr;
    attr->prev = nullptr;
    if (!n->properties) {
        n->properties = attr;
    } else {
        xmlAttrPtr last = n->properties;
        while (last->next)
            last = last->next;
        last->next = attr;
        attr->prev = last;
    }
    return attribute;
}

// A snapshot: attributes added or removed later do not change the returned list.
XmlNodeList XmlNode::attributes() const
{
    QVector<XmlNode> list;
    xmlNodePtr n = N(m_node);
    if (n && n->type == XML_ELEMENT_NODE)
        for (xmlAttrPtr a = n->properties; a; a = a->next)
            list.append(XmlNode(m_doc, a));
    return XmlNodeList(std::move(list));
}

// libxml2 links an attribute to its element through parent, but the DOM gives attributes no
// parent, so the result is null for them.
XmlNode XmlNode::parentNode() const
{
    xmlNodePtr n = N(m_node);
    if (!n || isAttr(n))
        return {};
    return XmlNode(m_doc, n->parent);
}

XmlNode XmlNode::firstChild() const
{
    xmlNodePtr n = N(m_node);
    return n && !isAttr(n) ? XmlNode(m_doc, n->children) : XmlNode();
}

XmlNode XmlNode::lastChild() const
{
    xmlNodePtr n = N(m_node);
    return n && !isAttr(n) ? XmlNode(m_doc, n->last) : XmlNode();
}

// The next field of an attribute leads to the element's next attribute, which is not a sibling in
// the DOM sense.
XmlNode XmlNode::nextSibling() const
{
    xmlNodePtr n = N(m_node);
    return n && !isAttr(n) && !isDoc(n) ? XmlNode(m_doc, n->next) : XmlNode();
}

XmlNode XmlNode::previousSibling() const
{
    xmlNodePtr n = N(m_node);
    return n && !isAttr(n) && !isDoc(n) ? XmlNode(m_doc, n->prev) : XmlNode();
}

XmlNodeList XmlNode::childNodes() const
{
    QVector<XmlNode> list;
    xmlNodePtr n = N(m_node);
    if (n && !isAttr(n))
        for (xmlNodePtr c = n->children; c; c = c->next)
            if (c->type != XML_DTD_NODE)
                list.append(XmlNode(m_doc, c));
    return XmlNodeList(std::move(list));
}

// Walks the list from the start, so a loop over all indexes takes quadratic time; childNodes
// collects them in one pass.
XmlNode XmlNode::childAt(int index) const
{
    xmlNodePtr n = N(m_node);
    if (!n || isAttr(n) || index < 0)
        return XmlNode();
    // The index drops just for nodes that count, which keeps it in step with childNodes. For index
    // 1 the first child lowers it to 0 and the second is returned.
    for (xmlNodePtr c = n->children; c; c = c->next)
        if (c->type != XML_DTD_NODE && index-- == 0)
            return XmlNode(m_doc, c);
    return XmlNode();
}

bool XmlNode::hasChildNodes() const
{
    xmlNodePtr n = N(m_node);
    return n && !isAttr(n) && n->children;
}

XmlDocument XmlNode::ownerDocument() const { return XmlDocument(m_doc); }

XmlNode XmlNode::appendChild(const XmlNode& child) { return insertBefore(child, XmlNode()); }

// Moves a child that already sits elsewhere in the same document. All checks come before the
// unlinking, so a refused insertion leaves the tree as it was. A null reference appends.
XmlNode XmlNode::insertBefore(const XmlNode& child, const XmlNode& reference)
{
    xmlNodePtr parent = N(m_node);
    xmlNodePtr c = N(child.raw());
    xmlNodePtr ref = N(reference.raw());
    const auto fail = [&](const char* why) {
        throw XmlException(QString::fromUtf8(why), child.nodeName(), QStringLiteral("insertBefore"));
    };
    // Has to come first, as the tests below read through both pointers.
    if (!parent || !c)
        fail("Node required");
    if (isAttr(c) || isDoc(c) || !takesChildren(parent))
        fail("This node cannot be inserted here");
    if (ref && ref->parent != parent)
        fail("The reference node is not a child of this node");
    // Also the text held before the last load: its names live in that text's dictionary.
    if (child.docImpl() != m_doc || c->doc != docOf(parent))
        fail("The node belongs to another document");
    // Walks from the parent up to the top. Meeting the child on the way means it contains the
    // parent, and linking it would close the tree into a loop.
    for (xmlNodePtr p = parent; p; p = p->parent)
        if (p == c)
            fail("A node cannot be inserted below itself");
    // The present root itself may pass, so it can be moved before or after a top-level comment.
    if (isDoc(parent) && c->type == XML_ELEMENT_NODE && xmlDocGetRootElement(reinterpret_cast<xmlDocPtr>(parent))
        && xmlDocGetRootElement(reinterpret_cast<xmlDocPtr>(parent)) != c)
        fail("Only one top level element is allowed in an XML document");
    // Already in place. Going on would link the node to itself as its own neighbour.
    if (c == ref)
        return child;
    xmlUnlinkNode(c);
    linkBefore(parent, c, ref);
    // Needs the new parent link, from which the search for declarations starts.
    dropRedundantNamespaces(*m_doc, c);
    return child;
}

// An attribute also has this element as its parent in libxml2, hence the separate test;
// removeAttribute takes those out.
XmlNode XmlNode::removeChild(const XmlNode& child)
{
    xmlNodePtr c = N(child.raw());
    if (!c || c->parent != N(m_node) || isAttr(c))
        throw XmlException(QStringLiteral("The node is not a child of this node"), child.nodeName(), QStringLiteral("removeChild"));
    xmlUnlinkNode(c);
    m_doc->adopt(c);
    return child;
}

XmlNode XmlNode::replaceChild(const XmlNode& newChild, const XmlNode& oldChild)
{
    xmlNodePtr o = N(oldChild.raw());
    if (!o || o->parent != N(m_node))
        throw XmlException(QStringLiteral("The node is not a child of this node"), oldChild.nodeName(), QStringLiteral("replaceChild"));
    if (newChild == oldChild)
        return oldChild;
    xmlNodePtr parent = N(m_node);
    xmlNodePtr c = N(newChild.raw());
    // insertBefore would refuse the new root while the old one is still there, so this case links
    // directly.
    if (isDoc(parent) && c && c->type == XML_ELEMENT_NODE && o->type == XML_ELEMENT_NODE) {
        // The document's single element is being swapped, in its place.
        if (newChild.docImpl() != m_doc || c->doc != docOf(parent))
            throw XmlException(QStringLiteral("The node belongs to another document"), newChild.nodeName(), QStringLiteral("replaceChild"));
        xmlUnlinkNode(c);
        // The old root marks the position and is therefore unlinked only afterwards. Comments
        // before and after it keep their places.
        linkBefore(parent, c, o);
        xmlUnlinkNode(o);
        m_doc->adopt(o);
        return oldChild;
    }
    // Inserting first means that a refused new child throws while the old one is still in the
    // tree.
    insertBefore(newChild, oldChild);
    return removeChild(oldChild);
}

// The copy is detached and belongs to the same document; the caller inserts it. A document cannot
// be cloned and gives a null handle.
XmlNode XmlNode::cloneNode(bool deep) const
{
    xmlNodePtr n = N(m_node);
    if (!n || isDoc(n))
        return {};
    // For xmlDocCopyNode, 1 copies the whole subtree and 2 the element with its attributes and
    // namespaces but without children.
    xmlNodePtr copy = isAttr(n) ? reinterpret_cast<xmlNodePtr>(xmlCopyProp(nullptr, reinterpret_cast<xmlAttrPtr>(n)))
                                : xmlDocCopyNode(n, n->doc, deep ? 1 : 2);
    if (!copy)
        return {};
    if (isAttr(copy)) {
        // Copied without a target element, which drops the namespace and the owner document.
        reinterpret_cast<xmlAttrPtr>(copy)->ns = reinterpret_cast<xmlAttrPtr>(n)->ns;
        // Without an owner the copy would fail the same-document test in setAttributeNode.
        xmlSetTreeDoc(copy, n->doc);
    }
    m_doc->adopt(copy);
    return XmlNode(m_doc, copy);
}

XmlNodeList XmlNode::selectNodes(const QString& xpath) const
{
    if (!m_node)
        return {};
    QVector<XmlNode> list;
    for (xmlNodePtr n : m_doc->select(N(m_node), xpath, false))
        list.append(XmlNode(m_doc, n));
    return XmlNodeList(std::move(list));
}

XmlNode XmlNode::selectSingleNode(const QString& xpath) const
{
    if (!m_node)
        return {};
    // No match is not an error and gives a null handle, while an invalid path throws from select.
    const auto nodes = m_doc->select(N(m_node), xpath, true);
    return nodes.isEmpty() ? XmlNode() : XmlNode(m_doc, nodes.first());
}

// Names are compared with their prefix, and the first match in list order wins.
XmlNode XmlNodeList::getNamedItem(const QString& name) const
{
    for (const auto& n : m_nodes)
        if (n.nodeName() == name)
            return n;
    return {};
}

} // namespace kivo
