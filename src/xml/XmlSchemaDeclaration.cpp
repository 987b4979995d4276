/*
 * Answers questions about one schema declaration by handing its node to the index of the schema it
 * belongs to. The node is stored as a void pointer and becomes a libxml node again only here. With
 * a null node the queries return false, an empty result or a null string and leave the schema
 * untouched.
 */
#include "xml/XmlSchemaDeclaration.h"

#include "xml/XmlDocImpl.h"
#include "xml/XmlSchema.h"
#include "xml/XmlSchemaIndex.h"

#include <libxml/tree.h>

namespace kivo {

namespace {
xmlNodePtr asNode(void* p) { return static_cast<xmlNodePtr>(p); }
} // namespace

bool XmlSchemaDeclaration::isAttribute() const
{
    return m_decl && xmlStrEqual(asNode(m_decl)->name, BAD_CAST "attribute");
}

QString XmlSchemaDeclaration::name() const
{
    if (!m_decl)
        return QString();
    // libxml returns a fresh copy of the attribute value, so it has to be released with xmlFree
    // once converted.
    xmlChar* value = xmlGetNoNsProp(asNode(m_decl), BAD_CAST "name");
    QString result = detail::fromXml(value);
    xmlFree(value);
    return result;
}

QStringList XmlSchemaDeclaration::typeChain() const
{
    return m_decl ? m_schema->declarations().typeChain(asNode(m_decl)) : QStringList();
}

QString XmlSchemaDeclaration::baseTypeName() const
{
    const QStringList chain = typeChain();
    return chain.isEmpty() ? QString() : chain.last();
}

XmlSchemaFacets XmlSchemaDeclaration::facets() const
{
    return m_decl ? m_schema->declarations().facets(asNode(m_decl)) : XmlSchemaFacets();
}

QString XmlSchemaDeclaration::hook(const QString& key) const
{
    // Must come before the index is asked: a default-constructed declaration has no schema to
    // dereference either.
    if (!m_decl)
        return QString();
    const auto& hooks = m_schema->declarations().hooks(asNode(m_decl));
    auto it = hooks.find(key);
    return it == hooks.end() ? QString() : *it;
}

bool XmlSchemaDeclaration::writeAnnotation(XmlDocument& doc) const
{
    xmlNodePtr annotation = m_decl ? m_schema->declarations().annotation(asNode(m_decl)) : nullptr;
    if (!annotation)
        return false;
    // Copying into a document of its own declares the namespaces the annotation borrows from
    // the schema element, so its text parses on its own.
    xmlDocPtr holder = xmlNewDoc(BAD_CAST "1.0");
    // The copied tree belongs to holder from here on, so xmlFreeDoc releases both together.
    xmlDocSetRootElement(holder, xmlDocCopyNode(annotation, holder, 1));
    xmlChar* text = nullptr;
    int size = 0;
    xmlDocDumpMemoryEnc(holder, &text, &size, "UTF-8");
    const QString xml = QString::fromUtf8(reinterpret_cast<const char*>(text), size);
    xmlFree(text);
    xmlFreeDoc(holder);
    return doc.loadXml(xml);
}

} // namespace kivo
