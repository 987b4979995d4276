#pragma once

#include "xml/XmlDocument.h"
#include "xml/XmlSchemaDeclaration.h"

#include <QString>
#include <memory>

namespace kivo {

namespace detail {
class XmlSchemaIndex;
}

// A compiled schema together with our own index of its declarations: the library validates but
// keeps no schema information on the nodes it validated, so finding a node's declaration, its
// type chain and its annotation is done here, through the schema's own structure.
class XmlSchema : public std::enable_shared_from_this<XmlSchema> {
public:
    // Parses and compiles a schema text whose target namespace must be targetNamespace.
    // Throws XmlException when the text is not a usable schema.
    static std::shared_ptr<const XmlSchema> fromText(const QString& schemaText, const QString& targetNamespace);
    // fromText on this thread answers schema for the same text and namespace. Call it once the
    // thread that compiled schema no longer uses it: a schema is used by one thread at a time.
    static void adopt(const QString& schemaText, const QString& targetNamespace, std::shared_ptr<const XmlSchema> schema);
    ~XmlSchema();

    QString targetNamespace() const;

    // Parses text into doc and validates it; an invalid text fails like a malformed one, with
    // doc.parseError() holding the reason, line, position and source line.
    bool loadValidated(XmlDocument& doc, const QString& text) const;

    // The declaration of an element or attribute node of a document valid against this schema;
    // null when the schema declares nothing for it.
    XmlSchemaDeclaration declarationOf(const XmlNode& node) const;

    struct Index;
    const detail::XmlSchemaIndex& declarations() const; // for XmlSchemaDeclaration

private:
    XmlSchema();
    static std::shared_ptr<const XmlSchema> compile(const QString& schemaText, const QString& targetNamespace);
    std::unique_ptr<Index> m_index;
};

} // namespace kivo
