/*
 * Gives scripts access to an element's attributes by name, by position and by stepping through
 * them. Each call asks the element again, so changes show at once; the only state of its own is
 * the nextNode position.
 */
#include "vbscript/DomNamedNodeMap.h"

#include "vbscript/DomCall.h"
#include "vbscript/DomNode.h"
#include "vbscript/VariantOps.h"

namespace kivo::vbs {

Variant DomNamedNodeMap::get(const QString& member, std::span<const Variant> args)
{
    return domCall([&]() -> Variant {
        if (member == u"item")
            return getDefault(args);
        if (member == u"getnameditem") {
            argCount(args, 1);
            return wrapNode(m_element.getAttributeNode(toString(args[0])));
        }
        if (member == u"removenameditem") {
            argCount(args, 1);
            const QString name = toString(args[0]);
            // Fetched before the removal so that the removed attribute can be returned; a missing
            // name gives Nothing and no error.
            XmlNode attr = m_element.getAttributeNode(name);
            if (!attr.isNull())
                m_element.removeAttribute(name);
            return wrapNode(attr);
        }
        if (member == u"setnameditem") {
            argCount(args, 1);
            return wrapNode(m_element.setAttributeNode(unwrapNode(args[0])));
        }
        // One check serves all members below, which take no arguments.
        argCount(args, 0);
        if (member == u"length")
            return Variant::lng(m_element.attributes().length());
        if (member == u"nextnode")
            return wrapNode(m_element.attributes().item(m_next++));
        if (member == u"reset") {
            m_next = 0;
            return Variant();
        }
        raise(ErrNoSuchMember);
    });
}

Variant DomNamedNodeMap::getDefault(std::span<const Variant> args)
{
    argCount(args, 1);
    return domCall([&] { return wrapNode(m_element.attributes().item(toLong(args[0]))); });
}

std::vector<Variant> DomNamedNodeMap::enumerate()
{
    std::vector<Variant> items;
    // The attributes are wrapped into a separate list first, so the caller's loop walks a fixed
    // set even if its body changes the element.
    for (const XmlNode& n : domCall([&] { return m_element.attributes(); }))
        items.push_back(wrapNode(n));
    return items;
}

} // namespace kivo::vbs
