/*
 * Finds the schema declaration that governs an instance node and reports its base types, facets,
 * annotation and hooks. The constructor sorts the global declarations into tables by name;
 * declarationOf then works from the document element down, matching each node against the members
 * of its parent's type. A single walk over the derivation steps serves both typeChain and facets.
 * The nodes handed out point into the tree of the schema document held here, so they are valid
 * only as long as that tree. Type members and hooks are worked out on first use and kept in
 * mutable caches, which const calls therefore modify.
 */
#include "xml/XmlSchemaIndex.h"

#include "xml/XmlException.h"
#include "xml/XmlNames.h"

#include <cstring>

namespace kivo::detail {

namespace {

// Guards the recursive walks against cyclic refs and derivations in a broken schema.
constexpr int MaxDepth = 64;

// Kept as UTF-8 because isXsd compares it with libxml's own bytes for every node it looks at.
const QByteArray& xsdNs()
{
    static const QByteArray ns = XmlSchemaNamespaceUri.toUtf8();
    return ns;
}

// Compares the namespace URI, not the prefix, so xs:element and xsd:element are the same. Without
// a local name any XML Schema element passes. A null node gives false, which the facet walk relies
// on for types without a derivation.
bool isXsd(xmlNodePtr node, const char* local = nullptr)
{
    if (!node || node->type != XML_ELEMENT_NODE || !node->ns || !node->ns->href)
        return false;
    if (xsdNs() != reinterpret_cast<const char*>(node->ns->href))
        return false;
    return !local || std::strcmp(reinterpret_cast<const char*>(node->name), local) == 0;
}

// A missing attribute and an empty one both come back as isEmpty(); callers that must tell them
// apart use hasProp.
QByteArray prop(xmlNodePtr node, const char* name)
{
    xmlChar* value = xmlGetNoNsProp(node, reinterpret_cast<const xmlChar*>(name));
    if (!value)
        return QByteArray();
    QByteArray result(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return result;
}

bool hasProp(xmlNodePtr node, const char* name)
{
    return xmlHasNsProp(node, reinterpret_cast<const xmlChar*>(name), nullptr) != nullptr;
}

// Looks at direct children only and takes the first in document order; a null parent simply has
// none.
xmlNodePtr firstXsdChild(xmlNodePtr node, const char* local)
{
    for (xmlNodePtr c = node ? node->children : nullptr; c; c = c->next)
        if (isXsd(c, local))
            return c;
    return nullptr;
}

QByteArray localName(xmlNodePtr node) { return QByteArray(reinterpret_cast<const char*>(node->name)); }

// An empty result means no namespace and equals the empty m_tns of a schema without
// targetNamespace.
QByteArray nsOf(xmlNodePtr node)
{
    return node->ns && node->ns->href ? QByteArray(reinterpret_cast<const char*>(node->ns->href)) : QByteArray();
}

} // namespace

XmlSchemaIndex::XmlSchemaIndex(XmlDocument schemaDocument) : m_doc(std::move(schemaDocument))
{
    auto root = static_cast<xmlNodePtr>(m_doc.documentElement().raw());
    if (!isXsd(root, "schema"))
        throw XmlException(QStringLiteral("The schema document is not an XML Schema."),
                           QStringLiteral("document element is not xs:schema"), QStringLiteral("schema"));
    m_tns = prop(root, "targetNamespace");
    // A missing attribute compares unequal, so local declarations count as unqualified unless the
    // schema says otherwise.
    m_elementsQualified = prop(root, "elementFormDefault") == "qualified";
    m_attributesQualified = prop(root, "attributeFormDefault") == "qualified";
    indexGlobals(root);
}

// Each kind has its own table because an element, a type and a group may share a name. Children
// without a name, such as xs:annotation, are skipped. If a name occurs twice within one kind, the
// later node replaces the earlier one.
void XmlSchemaIndex::indexGlobals(xmlNodePtr schemaElement)
{
    for (xmlNodePtr c = schemaElement->children; c; c = c->next) {
        if (!isXsd(c))
            continue;
        const QByteArray name = prop(c, "name");
        if (name.isEmpty())
            continue;
        const char* kind = reinterpret_cast<const char*>(c->name);
        if (!std::strcmp(kind, "element"))
            m_elements.insert(name, c);
        else if (!std::strcmp(kind, "attribute"))
            m_attributes.insert(name, c);
        else if (!std::strcmp(kind, "complexType"))
            m_complexTypes.insert(name, c);
        else if (!std::strcmp(kind, "simpleType"))
            m_simpleTypes.insert(name, c);
        else if (!std::strcmp(kind, "group"))
            m_groups.insert(name, c);
        else if (!std::strcmp(kind, "attributeGroup"))
            m_attributeGroups.insert(name, c);
    }
}

// Splits a name such as "t:Speed" into prefix "t" and local name "Speed" and looks the prefix up
// from the context node outwards. The context must be the node that carries the name, since
// prefixes can be declared on any level.
XmlSchemaIndex::QName XmlSchemaIndex::resolveQName(xmlNodePtr context, const QByteArray& qname) const
{
    const int colon = qname.indexOf(':');
    const QByteArray prefix = colon < 0 ? QByteArray() : qname.left(colon);
    QName result;
    result.local = colon < 0 ? qname : qname.mid(colon + 1);
    // A null prefix asks libxml for the default namespace. If nothing is bound, ns stays empty,
    // which matches only a schema without target namespace.
    xmlNsPtr ns = xmlSearchNs(context->doc, context,
                              prefix.isEmpty() ? nullptr : reinterpret_cast<const xmlChar*>(prefix.constData()));
    if (ns && ns->href)
        result.ns = QByteArray(reinterpret_cast<const char*>(ns->href));
    return result;
}

// Only names in the target namespace can be found; for others the result is null and the
// collectors pass over the reference.
xmlNodePtr XmlSchemaIndex::globalByRef(const QHash<QByteArray, xmlNodePtr>& table, xmlNodePtr context,
                                       const QByteArray& ref) const
{
    const QName q = resolveQName(context, ref);
    return q.ns == m_tns ? table.value(q.local, nullptr) : nullptr;
}

// A type attribute decides alone: if its name is in neither table the result is null, and inline
// types are not considered. Without the attribute, the anonymous type inside the declaration is
// used.
xmlNodePtr XmlSchemaIndex::elementTypeNode(xmlNodePtr elementDecl) const
{
    if (hasProp(elementDecl, "type")) {
        const QName q = resolveQName(elementDecl, prop(elementDecl, "type"));
        if (q.ns != m_tns)
            return nullptr; // a built-in type has no members
        xmlNodePtr t = m_complexTypes.value(q.local, nullptr);
        return t ? t : m_simpleTypes.value(q.local, nullptr);
    }
    if (xmlNodePtr t = firstXsdChild(elementDecl, "complexType"))
        return t;
    return firstXsdChild(elementDecl, "simpleType");
}

// The result is completed in a local variable and then stored under the type node, so each type is
// collected once. The reference points into the cache; use it before asking for another type,
// because inserting may move the entries.
const XmlSchemaIndex::Members& XmlSchemaIndex::membersOf(xmlNodePtr typeNode) const
{
    auto it = m_members.find(typeNode);
    if (it != m_members.end())
        return *it;
    Members members;
    collectType(typeNode, members, 0);
    return *m_members.insert(typeNode, std::move(members));
}

// Gathers inherited members first and the type's own afterwards, so that on equal names the own
// declaration replaces the inherited one. If a base has elements A and B, an extension adding C
// ends with A, B and C, while a restriction restating A ends with A alone; both keep the base's
// attributes. A simple type adds nothing.
void XmlSchemaIndex::collectType(xmlNodePtr typeNode, Members& into, int depth) const
{
    if (!isXsd(typeNode, "complexType") || depth > MaxDepth)
        return;
    for (xmlNodePtr c = typeNode->children; c; c = c->next) {
        if (isXsd(c, "complexContent") || isXsd(c, "simpleContent")) {
            xmlNodePtr derivation = firstXsdChild(c, "extension");
            const bool extension = derivation != nullptr;
            if (!derivation)
                derivation = firstXsdChild(c, "restriction");
            if (!derivation)
                continue;
            // Null for a base that is built-in or not a complex type, as is common with
            // simpleContent; then only the members written in the derivation count.
            if (xmlNodePtr base = globalByRef(m_complexTypes, derivation, prop(derivation, "base"))) {
                // Collected apart from the result so that the elements can be left out for a
                // restriction.
                Members inherited;
                collectType(base, inherited, depth + 1);
                // A restriction restates its content model but inherits the attributes.
                if (extension)
                    into.elements.insert(inherited.elements);
                into.attributes.insert(inherited.attributes);
            }
            collectParticles(derivation, into, depth + 1);
            collectAttributes(derivation, into, depth + 1);
        }
    }
    // Covers types that list their content directly. For a derived type this finds no particles,
    // since those sit inside complexContent.
    collectParticles(typeNode, into, depth + 1);
    collectAttributes(typeNode, into, depth + 1);
}

// Flattens nested particles into one table: a sequence of A and a choice of B or C yields A, B and
// C. Order and occurrence limits are not kept, as the table serves only to look up a declaration
// by name. A ref is replaced by the global declaration it points to, stored under that
// declaration's own name without the prefix.
void XmlSchemaIndex::collectParticles(xmlNodePtr group, Members& into, int depth) const
{
    // Every nested call passes depth + 1, so a group that refers to itself ends here instead of
    // recursing forever.
    if (depth > MaxDepth)
        return;
    for (xmlNodePtr c = group->children; c; c = c->next) {
        if (isXsd(c, "element")) {
            if (hasProp(c, "ref")) {
                if (xmlNodePtr global = globalByRef(m_elements, c, prop(c, "ref")))
                    into.elements.insert(prop(global, "name"), global);
            } else {
                into.elements.insert(prop(c, "name"), c);
            }
        } else if (isXsd(c, "sequence") || isXsd(c, "choice") || isXsd(c, "all")) {
            collectParticles(c, into, depth + 1);
        } else if (isXsd(c, "group") && hasProp(c, "ref")) {
            if (xmlNodePtr def = globalByRef(m_groups, c, prop(c, "ref")))
                collectParticles(def, into, depth + 1);
        } else if (isXsd(c, "group")) {
            collectParticles(c, into, depth + 1);
        }
    }
}

// Works like collectParticles, but follows only attributes and references to attribute groups,
// which may refer to further groups.
void XmlSchemaIndex::collectAttributes(xmlNodePtr holder, Members& into, int depth) const
{
    if (depth > MaxDepth)
        return;
    for (xmlNodePtr c = holder->children; c; c = c->next) {
        if (isXsd(c, "attribute")) {
            if (hasProp(c, "ref")) {
                if (xmlNodePtr global = globalByRef(m_attributes, c, prop(c, "ref")))
                    into.attributes.insert(prop(global, "name"), global);
            } else {
                into.attributes.insert(prop(c, "name"), c);
            }
        } else if (isXsd(c, "attributeGroup") && hasProp(c, "ref")) {
            if (xmlNodePtr def = globalByRef(m_attributeGroups, c, prop(c, "ref")))
                collectAttributes(def, into, depth + 1);
        }
    }
}

// Since refs were replaced by their global declarations during collection, a referenced element or
// attribute passes the first test here. For local ones their own form attribute takes precedence
// over the schema-wide default.
bool XmlSchemaIndex::isQualifiedLocal(xmlNodePtr decl, bool attribute) const
{
    if (decl->parent && isXsd(decl->parent, "schema"))
        return true; // global declarations are always in the target namespace
    if (hasProp(decl, "form"))
        return prop(decl, "form") == "qualified";
    return attribute ? m_attributesQualified : m_elementsQualified;
}

// Finds the candidate by local name and then checks the namespace. With unqualified local
// elements, a child without namespace matches, and one of the same name in the target namespace
// does not.
xmlNodePtr XmlSchemaIndex::childDeclaration(xmlNodePtr parentDecl, xmlNodePtr instanceNode, bool attribute) const
{
    xmlNodePtr type = elementTypeNode(parentDecl);
    if (!type)
        return nullptr;
    const Members& members = membersOf(type);
    xmlNodePtr decl = (attribute ? members.attributes : members.elements).value(localName(instanceNode), nullptr);
    if (!decl)
        return nullptr;
    const QByteArray expectedNs = isQualifiedLocal(decl, attribute) ? m_tns : QByteArray();
    return nsOf(instanceNode) == expectedNs ? decl : nullptr;
}

// Recurses up to the document element, then resolves downwards as the calls return. For an
// attribute c on b inside a, it looks up a among the global elements, b among the members of a's
// type and c among the attributes of b's type. One ancestor without a declaration makes everything
// below it null.
xmlNodePtr XmlSchemaIndex::declarationOf(xmlNodePtr node) const
{
    if (!node)
        return nullptr;
    if (node->type == XML_ATTRIBUTE_NODE) {
        xmlNodePtr parentDecl = declarationOf(node->parent);
        return parentDecl ? childDeclaration(parentDecl, node, true) : nullptr;
    }
    if (node->type != XML_ELEMENT_NODE)
        return nullptr;
    // The document element, or an element without a parent, can only match a global declaration.
    if (!node->parent || node->parent->type != XML_ELEMENT_NODE) {
        if (nsOf(node) != m_tns)
            return nullptr;
        return m_elements.value(localName(node), nullptr);
    }
    xmlNodePtr parentDecl = declarationOf(node->parent);
    return parentDecl ? childDeclaration(parentDecl, node, false) : nullptr;
}

// Follows the derivation from the declared type to its last base. Each round starts with either a
// type node or a name to be resolved in context. For a type Speed that restricts Short, which
// restricts xs:int, it visits Speed, Short and int, the last with a null derivation.
void XmlSchemaIndex::walkTypeChain(xmlNodePtr decl, const std::function<void(const QString&, xmlNodePtr)>& visit) const
{
    if (!decl)
        return;
    const bool attribute = isXsd(decl, "attribute");
    // Either a QName (named or built-in type) or an anonymous type node.
    xmlNodePtr context = decl;
    QByteArray qname = prop(decl, "type");
    xmlNodePtr typeNode = nullptr;
    if (qname.isEmpty()) {
        typeNode = firstXsdChild(decl, "simpleType");
        if (!typeNode && !attribute)
            typeNode = firstXsdChild(decl, "complexType");
        // A declaration that states no type gets the most general one XML Schema defines for its
        // kind.
        if (!typeNode)
            return visit(attribute ? QStringLiteral("anySimpleType") : QStringLiteral("anyType"), nullptr);
    }
    // The bound ends the walk for types derived from each other in a circle; the visits made until
    // then stand.
    for (int depth = 0; depth <= MaxDepth; ++depth) {
        if (!typeNode) {
            const QName q = resolveQName(context, qname);
            // Names outside the target namespace cannot be followed further. The first comparison
            // matters when the schema's target namespace is the XML Schema namespace itself.
            if (q.ns == xsdNs() || q.ns != m_tns) {
                return visit(QString::fromUtf8(q.local), nullptr);
            }
            typeNode = m_simpleTypes.value(q.local, nullptr);
            if (!typeNode)
                typeNode = m_complexTypes.value(q.local, nullptr);
            if (!typeNode) {
                return visit(QString::fromUtf8(q.local), nullptr); // undeclared: report the name, no base
            }
        }
        const QString name = QString::fromUtf8(prop(typeNode, "name"));
        xmlNodePtr derivation = nullptr;
        if (isXsd(typeNode, "simpleType")) {
            derivation = firstXsdChild(typeNode, "restriction");
        } else {
            xmlNodePtr content = firstXsdChild(typeNode, "simpleContent");
            if (!content)
                content = firstXsdChild(typeNode, "complexContent");
            if (content) {
                derivation = firstXsdChild(content, "restriction");
                if (!derivation)
                    derivation = firstXsdChild(content, "extension");
            }
        }
        visit(name, derivation);
        if (!derivation)
            return; // list, union or a type derived from anyType: no base type
        // The next name is written on the derivation element, so its prefix has to be resolved
        // from there.
        context = derivation;
        qname = prop(derivation, "base");
        // A restriction may hold its base as an inline simpleType instead of naming it. Otherwise
        // the null node makes the next round look up the name.
        typeNode = qname.isEmpty() ? firstXsdChild(derivation, "simpleType") : nullptr;
        if (qname.isEmpty() && !typeNode)
            return;
    }
}

QStringList XmlSchemaIndex::typeChain(xmlNodePtr decl) const
{
    QStringList chain;
    walkTypeChain(decl, [&](const QString& name, xmlNodePtr) { chain << name; });
    return chain;
}

// The walk runs from the most derived type to its bases, so a single-valued facet is taken only
// while still unset. With maxInclusive 50 on the type and 100 on its base, the result is 50.
// Patterns are appended from every step.
XmlSchemaFacets XmlSchemaIndex::facets(xmlNodePtr decl) const
{
    XmlSchemaFacets facets;
    walkTypeChain(decl, [&](const QString&, xmlNodePtr derivation) {
        if (!isXsd(derivation, "restriction"))
            return;
        // Collected per step and adopted as a whole below. If the type lists A and B and its base
        // lists A, B and C, the result is A and B, not a mixture.
        QStringList enumerations;
        for (xmlNodePtr c = derivation->children; c; c = c->next) {
            if (!isXsd(c))
                continue;
            const QString value = QString::fromUtf8(prop(c, "value"));
            const QByteArray facet = localName(c);
            if (facet == "minInclusive" && facets.minInclusive.isNull())
                facets.minInclusive = value;
            else if (facet == "maxInclusive" && facets.maxInclusive.isNull())
                facets.maxInclusive = value;
            else if (facet == "maxLength" && facets.maxLength < 0)
                facets.maxLength = value.toInt();
            else if (facet == "pattern")
                facets.patterns << value;
            else if (facet == "enumeration")
                enumerations << value;
        }
        if (facets.enumerations.isEmpty())
            facets.enumerations = enumerations;
    });
    return facets;
}

xmlNodePtr XmlSchemaIndex::annotation(xmlNodePtr decl) const
{
    return decl ? firstXsdChild(decl, "annotation") : nullptr;
}

// An empty result is cached as well, so a declaration without hooks is searched only once. The
// returned reference points into the cache and should be used before hooks of another declaration
// are requested.
const QHash<QString, QString>& XmlSchemaIndex::hooks(xmlNodePtr decl) const
{
    auto it = m_hooks.find(decl);
    if (it != m_hooks.end())
        return *it;
    QHash<QString, QString> found;
    static const QByteArray extensionNs = SchemaExtensionNamespaceUri.toUtf8();
    // Depth-first over the annotation; the first SchemaExtension element counts.
    xmlNodePtr root = annotation(decl);
    xmlNodePtr n = root ? root->children : nullptr;
    while (n) {
        if (n->type == XML_ELEMENT_NODE && nsOf(n) == extensionNs && localName(n) == "SchemaExtension") {
            // Hooks are keyed by the attribute's local name. Namespace declarations do not show
            // up, because libxml keeps them apart from the properties.
            for (xmlAttrPtr a = n->properties; a; a = a->next) {
                xmlChar* value = xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(a));
                found.insert(QString::fromUtf8(reinterpret_cast<const char*>(a->name)),
                             QString::fromUtf8(value ? reinterpret_cast<const char*>(value) : ""));
                xmlFree(value);
            }
            break;
        }
        // Enters elements only. An entity reference also has children in libxml, but they belong
        // to the entity's declaration, from where the way up does not lead back to root.
        if (n->children && n->type == XML_ELEMENT_NODE) {
            n = n->children;
            continue;
        }
        // Climbs to the nearest ancestor with a following sibling, but not past the children of
        // root. Without that stop the search would run on into the declarations after the
        // annotation.
        while (n && !n->next && n->parent != root)
            n = n->parent;
        n = n ? n->next : nullptr;
    }
    return *m_hooks.insert(decl, std::move(found));
}

} // namespace kivo::detail
