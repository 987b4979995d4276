#pragma once

#include "xml/XmlNode.h"

#include <QString>
#include <memory>

namespace kivo {

// Where and why a load failed; code 0 means the last load succeeded.
struct XmlParseError {
    int code = 0;
    QString reason;
    int line = 0;
    int linepos = 0;
    QString srcText; // the source line the error is on
};

// One XML document. Copies share the same document (like a reference-counted interface pointer).
// Every load runs with network access off, no entity substitution, no DTD loading, and refuses
// documents with a document type declaration; nothing outside the text is ever read.
class XmlDocument {
public:
    XmlDocument();                    // an empty document
    static XmlDocument create() { return XmlDocument(); }

    // Replaces the content with the parsed text; false with parseError() filled on failure. An
    // element with more than MaxAttributes attributes is refused before the parse.
    bool loadXml(const QString& text);
    static constexpr int MaxAttributes = 256;
    const XmlParseError& parseError() const;

    // Prefix bindings used by selectNodes/selectSingleNode of every node of this document,
    // in the form "xmlns:dfns='uri' xmlns:ms='uri2'" (single or double quotes).
    void setSelectionNamespaces(const QString& bindings);
    QString selectionNamespaces() const;
    // Off (the default): blank text between elements is dropped on load, as setting files expect.
    void setPreserveWhiteSpace(bool preserve);

    // Whole document as text: the XML declaration (if the document had one), then the content.
    QString xml() const;

    XmlNode documentElement() const;
    // Replaces (or sets) the document element.
    void setDocumentElement(const XmlNode& element);
    XmlNode asNode() const; // the document node itself

    // New nodes owned by this document, not yet in the tree.
    XmlNode createElement(const QString& qualifiedName, const QString& namespaceUri = QString());
    XmlNode createAttribute(const QString& qualifiedName, const QString& namespaceUri = QString());
    XmlNode createTextNode(const QString& text);

    XmlNodeList selectNodes(const QString& xpath) const;
    XmlNode selectSingleNode(const QString& xpath) const;

    bool isNull() const { return !m_impl; }
    bool operator==(const XmlDocument& other) const { return m_impl == other.m_impl; }

    // For the other classes of this layer (schema, XSLT).
    std::shared_ptr<detail::XmlDocImpl> impl() const { return m_impl; }
    explicit XmlDocument(std::shared_ptr<detail::XmlDocImpl> impl) : m_impl(std::move(impl)) {}

private:
    std::shared_ptr<detail::XmlDocImpl> m_impl;
};

} // namespace kivo
