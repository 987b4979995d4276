#pragma once

#include <QString>
#include <QVector>
#include <memory>

namespace kivo {

namespace detail {
struct XmlDocImpl;
}

class XmlDocument;
class XmlNodeList;

// Node kinds, numbered as DOM nodeType.
enum class XmlNodeType {
    Invalid = 0, Element = 1, Attribute = 2, Text = 3, CData = 4, EntityReference = 5,
    ProcessingInstruction = 7, Comment = 8, Document = 9, DocumentType = 10, DocumentFragment = 11
};

// A handle on one node. It keeps its document alive, so a node stays usable as long as it is held,
// even after it was removed from the tree; removed nodes are freed with their document, once.
class XmlNode {
public:
    XmlNode() = default;

    bool isNull() const { return m_node == nullptr; }
    explicit operator bool() const { return !isNull(); }
    bool operator==(const XmlNode& o) const { return m_node == o.m_node; }
    bool operator!=(const XmlNode& o) const { return m_node != o.m_node; }

    XmlNodeType nodeType() const;
    QString nodeName() const;      // qualified name; "#text", "#comment", "#document" for those kinds
    QString baseName() const;      // local name
    QString prefix() const;
    QString namespaceURI() const;
    QString tagName() const { return nodeName(); }

    // Attribute or text value; for elements and documents an empty string.
    QString nodeValue() const;
    void setNodeValue(const QString& value);
    // Concatenated text of the node and its descendants; setting it replaces the children by one text.
    QString text() const;
    void setText(const QString& text);
    // The node serialised as text.
    QString xml() const;

    // Element attributes (absent gives a null string).
    QString getAttribute(const QString& name) const;
    bool hasAttribute(const QString& name) const;
    void setAttribute(const QString& name, const QString& value);
    void removeAttribute(const QString& name);
    XmlNode getAttributeNode(const QString& name) const;
    // Attaches an attribute node made by createAttribute, replacing one of the same name; returns it.
    XmlNode setAttributeNode(const XmlNode& attribute);
    XmlNodeList attributes() const;

    XmlNode parentNode() const;
    XmlNode firstChild() const;
    XmlNode lastChild() const;
    XmlNode nextSibling() const;
    XmlNode previousSibling() const;
    XmlNodeList childNodes() const;
    // childNodes().item(index), without making the list.
    XmlNode childAt(int index) const;
    bool hasChildNodes() const;
    XmlDocument ownerDocument() const;

    // Tree changes, with DOM semantics: a node is unlinked from its old place first.
    XmlNode appendChild(const XmlNode& child);
    XmlNode insertBefore(const XmlNode& child, const XmlNode& reference);
    XmlNode removeChild(const XmlNode& child);
    XmlNode replaceChild(const XmlNode& newChild, const XmlNode& oldChild);
    XmlNode cloneNode(bool deep) const;

    // XPath relative to this node ("//" searches from the root), with the document's selection namespaces.
    XmlNodeList selectNodes(const QString& xpath) const;
    XmlNode selectSingleNode(const QString& xpath) const;

    // For the other classes of this layer.
    void* raw() const { return m_node; }
    std::shared_ptr<detail::XmlDocImpl> docImpl() const { return m_doc; }
    XmlNode(std::shared_ptr<detail::XmlDocImpl> doc, void* node);

private:
    std::shared_ptr<detail::XmlDocImpl> m_doc;
    void* m_node = nullptr; // xmlNodePtr (or xmlAttrPtr, xmlDocPtr)
};

// A snapshot list of nodes (selection results, child lists, attribute maps).
class XmlNodeList {
public:
    XmlNodeList() = default;
    explicit XmlNodeList(QVector<XmlNode> nodes) : m_nodes(std::move(nodes)) {}
    int length() const { return int(m_nodes.size()); }
    XmlNode item(int index) const { return index >= 0 && index < m_nodes.size() ? m_nodes[index] : XmlNode(); }
    // By qualified name (for attribute maps).
    XmlNode getNamedItem(const QString& name) const;
    auto begin() const { return m_nodes.begin(); }
    auto end() const { return m_nodes.end(); }

private:
    QVector<XmlNode> m_nodes;
};

} // namespace kivo
