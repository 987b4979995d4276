#pragma once

// Internal to the XML layer: the declarations of one schema document, indexed by name and
// resolved through the schema's own structure (global and local declarations, named and
// anonymous types, refs, groups, derivation).

#include "xml/XmlDocument.h"
#include "xml/XmlSchemaDeclaration.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <libxml/tree.h>

namespace kivo::detail {

class XmlSchemaIndex {
public:
    // Indexes a parsed schema document; throws XmlException when its element is not xs:schema.
    explicit XmlSchemaIndex(XmlDocument schemaDocument);

    const XmlDocument& document() const { return m_doc; }
    QString targetNamespace() const { return QString::fromUtf8(m_tns); }

    // The declaration of an element or attribute node of an instance document, or null.
    xmlNodePtr declarationOf(xmlNodePtr instanceNode) const;
    QStringList typeChain(xmlNodePtr declaration) const;
    XmlSchemaFacets facets(xmlNodePtr declaration) const;
    // The attributes of the ccps:SchemaExtension element of the declaration's annotation.
    const QHash<QString, QString>& hooks(xmlNodePtr declaration) const;
    xmlNodePtr annotation(xmlNodePtr declaration) const;

private:
    struct Members {
        QHash<QByteArray, xmlNodePtr> elements;   // by local name
        QHash<QByteArray, xmlNodePtr> attributes; // by local name
    };
    struct QName {
        QByteArray ns;
        QByteArray local;
    };

    void indexGlobals(xmlNodePtr schemaElement);
    // Calls visit with each type of the chain from the declared one: its name and its derivation
    // (xs:restriction or xs:extension), null for a built-in type or one without base.
    void walkTypeChain(xmlNodePtr declaration, const std::function<void(const QString&, xmlNodePtr)>& visit) const;
    QName resolveQName(xmlNodePtr context, const QByteArray& qname) const;
    xmlNodePtr globalByRef(const QHash<QByteArray, xmlNodePtr>& table, xmlNodePtr context,
                           const QByteArray& ref) const;
    xmlNodePtr elementTypeNode(xmlNodePtr elementDecl) const;
    const Members& membersOf(xmlNodePtr typeNode) const;
    void collectType(xmlNodePtr typeNode, Members& into, int depth) const;
    void collectParticles(xmlNodePtr group, Members& into, int depth) const;
    void collectAttributes(xmlNodePtr holder, Members& into, int depth) const;
    bool isQualifiedLocal(xmlNodePtr decl, bool attribute) const;
    xmlNodePtr childDeclaration(xmlNodePtr parentDecl, xmlNodePtr instanceNode, bool attribute) const;

    XmlDocument m_doc;
    QByteArray m_tns;
    bool m_elementsQualified = false;
    bool m_attributesQualified = false;
    QHash<QByteArray, xmlNodePtr> m_elements, m_attributes, m_complexTypes, m_simpleTypes, m_groups,
        m_attributeGroups;
    mutable QHash<xmlNodePtr, Members> m_members;
    mutable QHash<xmlNodePtr, QHash<QString, QString>> m_hooks;
};

} // namespace kivo::detail
