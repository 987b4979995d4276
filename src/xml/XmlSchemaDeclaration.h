#pragma once

#include "xml/XmlDocument.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace kivo {

class XmlSchema;

// The value facets of a simple type and its base types. Where a facet is given on several steps
// the most derived one counts; the patterns of every step apply.
struct XmlSchemaFacets {
    QString minInclusive; // null: none
    QString maxInclusive;
    int maxLength = -1;   // -1: none
    QStringList patterns;
    QStringList enumerations;
};

// One element or attribute declaration of a schema (an xs:element or xs:attribute of the schema
// document; a ref resolves to the global declaration). Keeps its schema alive.
class XmlSchemaDeclaration {
public:
    XmlSchemaDeclaration() = default;

    bool isNull() const { return m_decl == nullptr; }
    bool isAttribute() const;
    QString name() const;

    // The declared type followed by its base types, first base each time, ending with a built-in
    // type of the XML Schema namespace; anonymous types appear as empty names.
    QStringList typeChain() const;
    // The last entry of typeChain(): the built-in type every value of the declaration has.
    QString baseTypeName() const;
    XmlSchemaFacets facets() const;

    // The function that the declaration's ccps:SchemaExtension annotation names for a hook key;
    // a null string when there is none.
    QString hook(const QString& key) const;
    // Writes the declaration's annotation into doc (as its document element); false when the
    // declaration has no annotation.
    bool writeAnnotation(XmlDocument& doc) const;

    XmlSchemaDeclaration(std::shared_ptr<const XmlSchema> schema, void* decl)
        : m_schema(std::move(schema)), m_decl(decl) {}

private:
    std::shared_ptr<const XmlSchema> m_schema;
    void* m_decl = nullptr; // xmlNodePtr into the schema's index document
};

} // namespace kivo
