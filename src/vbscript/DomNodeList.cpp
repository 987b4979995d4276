/*
 * Gives scripts one list object over two kinds of source, told apart by whether a parent node is
 * set: children are fetched from the parent again at each access, while a selection is stored
 * once. Indexing, length, nextNode and For Each all read through current(), so they agree on the
 * source.
 */
#include "vbscript/DomNodeList.h"

#include "vbscript/DomCall.h"
#include "vbscript/DomNode.h"
#include "vbscript/VariantOps.h"

namespace kivo::vbs {

std::shared_ptr<DomNodeList> DomNodeList::children(XmlNode parent)
{
    auto list = std::make_shared<DomNodeList>();
    list->m_parent = std::move(parent);
    return list;
}

std::shared_ptr<DomNodeList> DomNodeList::selection(XmlNodeList nodes)
{
    auto list = std::make_shared<DomNodeList>();
    list->m_nodes = std::move(nodes);
    return list;
}

QString DomNodeList::typeName() const
{
    return m_parent.isNull() ? QStringLiteral("DOMSelection") : QStringLiteral("DOMNodeList");
}

XmlNodeList DomNodeList::current() const
{
    return m_parent.isNull() ? m_nodes : domCall([&] { return m_parent.childNodes(); });
}

Variant DomNodeList::get(const QString& member, std::span<const Variant> args)
{
    if (member == u"item")
        return getDefault(args);
    argCount(args, 0);
    if (member == u"length")
        return Variant::lng(current().length());
    // The position moves on even when it is past the end; reset takes it back to 0.
    if (member == u"nextnode")
        return wrapNode(current().item(m_next++));
    if (member == u"reset") {
        m_next = 0;
        return Variant();
    }
    raise(ErrNoSuchMember);
}

Variant DomNodeList::getDefault(std::span<const Variant> args)
{
    argCount(args, 1);
    return wrapNode(current().item(toLong(args[0])));
}

std::vector<Variant> DomNodeList::enumerate()
{
    // The nodes are collected up front, so a loop that removes children does not shift the ones
    // still to come.
    std::vector<Variant> items;
    for (const XmlNode& n : current())
        items.push_back(wrapNode(n));
    return items;
}

} // namespace kivo::vbs
