/*
 * Lets a script read and change an XML tree through DOM-style members. A member name is looked up
 * in one shared table, the call is charged to the script's budget, and the matching operation then
 * runs inside domCall, which turns the XML layer's exceptions into script run-time errors. Nodes
 * cross the border in two places: wrapNode turns a result into a script object, and unwrapNode
 * turns an argument back into a node. Reading and calling go through get, assignment through put;
 * both reject a name the table lacks, or one that does not suit the node's type, with
 * ErrNoSuchMember.
 */
#include "vbscript/DomNode.h"

#include "vbscript/DomCall.h"
#include "vbscript/DomNamedNodeMap.h"
#include "vbscript/DomNodeList.h"
#include "vbscript/ScriptBudget.h"
#include "vbscript/VariantOps.h"
#include "xml/XmlDocument.h"

#include <QHash>

namespace kivo::vbs {

namespace {

// One value per script-visible member, so that get and put can switch on it. A new member needs a
// value here, a row in the table and a case in get or put; with the case missing, the call ends in
// ErrNoSuchMember.
enum class M {
    NodeName, BaseName, NodeType, NamespaceUri, Prefix, NodeValue, Text, Xml, Attributes, GetAttribute,
    SetAttribute, RemoveAttribute, GetAttributeNode, SetAttributeNode, SelectSingleNode, SelectNodes,
    ChildNodes, FirstChild, LastChild, NextSibling, PreviousSibling, ParentNode, OwnerDocument,
    AppendChild, InsertBefore, RemoveChild, ReplaceChild, CloneNode, HasChildNodes, TagName, Name, Value,
    NodeTypedValue, DocumentElement, CreateNode, CreateElement, CreateAttribute, CreateTextNode
};

const QHash<QString, M>& members()
{
    // Built once, on the first lookup. The keys are lower case and compared exactly, so callers
    // must pass the member name already in lower case.
    static const QHash<QString, M> table = {
        {QStringLiteral("nodename"), M::NodeName}, {QStringLiteral("basename"), M::BaseName},
        {QStringLiteral("nodetype"), M::NodeType}, {QStringLiteral("namespaceuri"), M::NamespaceUri},
        {QStringLiteral("prefix"), M::Prefix}, {QStringLiteral("nodevalue"), M::NodeValue},
        {QStringLiteral("text"), M::Text}, {QStringLiteral("xml"), M::Xml},
        {QStringLiteral("attributes"), M::Attributes}, {QStringLiteral("getattribute"), M::GetAttribute},
        {QStringLiteral("setattribute"), M::SetAttribute}, {QStringLiteral("removeattribute"), M::RemoveAttribute},
        {QStringLiteral("getattributenode"), M::GetAttributeNode},
        {QStringLiteral("setattributenode"), M::SetAttributeNode},
        {QStringLiteral("selectsinglenode"), M::SelectSingleNode}, {QStringLiteral("selectnodes"), M::SelectNodes},
        {QStringLiteral("childnodes"), M::ChildNodes}, {QStringLiteral("firstchild"), M::FirstChild},
        {QStringLiteral("lastchild"), M::LastChild}, {QStringLiteral("nextsibling"), M::NextSibling},
        {QStringLiteral("previoussibling"), M::PreviousSibling}, {QStringLiteral("parentnode"), M::ParentNode},
        {QStringLiteral("ownerdocument"), M::OwnerDocument}, {QStringLiteral("appendchild"), M::AppendChild},
        {QStringLiteral("insertbefore"), M::InsertBefore}, {QStringLiteral("removechild"), M::RemoveChild},
        {QStringLiteral("replacechild"), M::ReplaceChild}, {QStringLiteral("clonenode"), M::CloneNode},
        {QStringLiteral("haschildnodes"), M::HasChildNodes}, {QStringLiteral("tagname"), M::TagName},
        {QStringLiteral("name"), M::Name}, {QStringLiteral("value"), M::Value},
        {QStringLiteral("nodetypedvalue"), M::NodeTypedValue},
        {QStringLiteral("documentelement"), M::DocumentElement}, {QStringLiteral("createnode"), M::CreateNode},
        {QStringLiteral("createelement"), M::CreateElement}, {QStringLiteral("createattribute"), M::CreateAttribute},
        {QStringLiteral("createtextnode"), M::CreateTextNode},
    };
    return table;
}

// Separates a null QString from an empty one: null becomes the script's Null, while "" stays a
// string. getAttribute relies on this to keep an absent value apart from an empty one.
Variant stringOrNull(const QString& s) { return s.isNull() ? Variant::null() : Variant::string(s); }

// The node types whose nodeValue reads as Null.
bool isContainer(XmlNodeType t)
{
    return t == XmlNodeType::Element || t == XmlNodeType::Document || t == XmlNodeType::DocumentFragment;
}

// Takes the node type of createNode as a name, in any letter case, or as a number. An unknown name
// raises ErrInvalidCall here.
XmlNodeType nodeTypeArg(const Variant& v)
{
    if (v.isString()) {
        const QString s = v.stringValue().toLower();
        if (s == u"element") return XmlNodeType::Element;
        if (s == u"attribute") return XmlNodeType::Attribute;
        if (s == u"text") return XmlNodeType::Text;
        raise(ErrInvalidCall);
    }
    // The number is cast without a range check; createNode's switch rejects the types it does not
    // handle.
    return XmlNodeType(toLong(v));
}

} // namespace

// A null node becomes Nothing, which is how a script sees a missing child, sibling or search
// result. Each call makes a new DomNode, so two results for the same node are different script
// objects.
Variant wrapNode(const XmlNode& node)
{
    return node.isNull() ? Variant::nothing() : Variant::object(std::make_shared<DomNode>(node));
}

// Nothing gives a null node if allowNothing is set, else ErrObjectRequired. A value that is no
// object, or an object other than a DomNode, raises ErrTypeMismatch.
XmlNode unwrapNode(const Variant& v, bool allowNothing)
{
    if (v.isObject()) {
        if (!v.objectValue()) {
            if (allowNothing)
                return XmlNode();
            raise(ErrObjectRequired);
        }
        if (auto* n = dynamic_cast<DomNode*>(v.objectValue().get()))
            return n->node();
    }
    raise(ErrTypeMismatch);
}

QString DomNode::typeName() const
{
    switch (m_node.nodeType()) {
    case XmlNodeType::Element: return QStringLiteral("DOMElement");
    case XmlNodeType::Attribute: return QStringLiteral("DOMAttribute");
    case XmlNodeType::Text: return QStringLiteral("DOMText");
    case XmlNodeType::CData: return QStringLiteral("DOMCDATASection");
    case XmlNodeType::Comment: return QStringLiteral("DOMComment");
    case XmlNodeType::ProcessingInstruction: return QStringLiteral("DOMProcessingInstruction");
    case XmlNodeType::Document: return QStringLiteral("DOMDocument");
    case XmlNodeType::DocumentFragment: return QStringLiteral("DOMDocumentFragment");
    default: return QStringLiteral("DOMNode");
    }
}

namespace {

// What a node costs the script's memory budget, about: libxml2's record and its names.
constexpr qint64 NodeBytes = 128;

// Nodes and attributes of the subtree, walked without recursion: a script can build any depth.
qint64 subtreeNodes(const XmlNode& top)
{
    // Depth-first walk that needs no stack of its own, as the parent links lead back up. An
    // element with two attributes that holds a text node and an empty element counts 3 + 1 + 1 =
    // 5.
    qint64 count = 0;
    XmlNode n = top;
    for (;;) {
        // Attributes are not reached through firstChild or nextSibling, so they are added at their
        // element.
        count += 1 + (n.nodeType() == XmlNodeType::Element ? n.attributes().length() : 0);
        if (const XmlNode child = n.firstChild(); !child.isNull()) {
            n = child;
            continue;
        }
        // Climbs until a node with a next sibling is found. The test against top comes first, so
        // the walk never strays to the siblings of top itself, and a top without children ends at
        // once.
        while (!(n == top) && n.nextSibling().isNull())
            n = n.parentNode();
        if (n == top)
            return count;
        n = n.nextSibling();
    }
}

// Whatever text a call stores or returns, and the nodes it makes, count against the budget; what a
// call that makes nodes or stores text adds stays in the document.
void spendOnCall(M member, std::span<const Variant> args)
{
    // A flat node cost plus two bytes per UTF-16 unit of each string argument:
    // createElement("item") is charged 128 + 4 * 2 = 136 bytes.
    qint64 bytes = NodeBytes;
    for (const Variant& a : args)
        if (a.isString())
            bytes += qint64(a.stringValue().size()) * 2;
    switch (member) {
    // Calls that create nodes or store text are charged as kept memory. appendChild and the other
    // moves take the default branch, since they place nodes that exist already.
    case M::SetAttribute: case M::SetAttributeNode: case M::CloneNode: case M::CreateNode: case M::CreateElement:
    case M::CreateAttribute: case M::CreateTextNode:
        spendKeptMemory(bytes);
        return;
    default:
        spendMemory(bytes);
    }
}

} // namespace

Variant DomNode::get(const QString& member, std::span<const Variant> args)
{
    auto it = members().constFind(member);
    if (it == members().cend())
        raise(ErrNoSuchMember);
    XmlNode n = m_node;
    const XmlNodeType type = n.nodeType();
    const bool isDocument = type == XmlNodeType::Document;
    spendOnCall(*it, args);
    // A deep clone pays for the whole subtree before it is copied, on top of the flat charge
    // above: four nodes and attributes cost 128 + 4 * 128 = 640 bytes. The argument count is
    // tested here because argCount runs only later, inside the switch, and args[0] must exist.
    if (*it == M::CloneNode && args.size() == 1 && toBool(args[0]))
        spendKeptMemory(subtreeNodes(n) * NodeBytes);
    Variant result = domCall([&]() -> Variant {
        // Each case calls argCount before it touches args, which keeps the indexing within the
        // span.
        switch (*it) {
        case M::NodeName: argCount(args, 0); return Variant::string(n.nodeName());
        case M::BaseName: argCount(args, 0); return Variant::string(n.baseName());
        case M::NodeType: argCount(args, 0); return Variant::lng(int(type));
        // Unlike getAttribute, an absent namespace or prefix reads as an empty string, not as
        // Null.
        case M::NamespaceUri: argCount(args, 0); return Variant::string(n.namespaceURI().isNull() ? QStringLiteral("") : n.namespaceURI());
        case M::Prefix: argCount(args, 0); return Variant::string(n.prefix().isNull() ? QStringLiteral("") : n.prefix());
        case M::NodeValue:
            argCount(args, 0);
            return isContainer(type) ? Variant::null() : Variant::string(n.nodeValue());
        case M::Text: case M::NodeTypedValue: argCount(args, 0); return Variant::string(n.text());
        case M::Xml: argCount(args, 0); return Variant::string(isDocument ? n.ownerDocument().xml() : n.xml());
        case M::Attributes:
            argCount(args, 0);
            if (type != XmlNodeType::Element)
                return Variant::nothing();
            return Variant::object(std::make_shared<DomNamedNodeMap>(n));
        case M::GetAttribute: argCount(args, 1); return stringOrNull(n.getAttribute(toString(args[0])));
        case M::SetAttribute:
            argCount(args, 2);
            // Null is passed on as a null QString instead of going through toString.
            n.setAttribute(toString(args[0]), args[1].isNull() ? QString() : toString(args[1]));
            return Variant();
        case M::RemoveAttribute: argCount(args, 1); n.removeAttribute(toString(args[0])); return Variant();
        case M::GetAttributeNode: argCount(args, 1); return wrapNode(n.getAttributeNode(toString(args[0])));
        case M::SetAttributeNode: argCount(args, 1); return wrapNode(n.setAttributeNode(unwrapNode(args[0])));
        case M::SelectSingleNode: argCount(args, 1); return wrapNode(n.selectSingleNode(toString(args[0])));
        case M::SelectNodes:
            argCount(args, 1);
            return Variant::object(DomNodeList::selection(n.selectNodes(toString(args[0]))));
        case M::ChildNodes: argCount(args, 0); return Variant::object(DomNodeList::children(n));
        case M::FirstChild: argCount(args, 0); return wrapNode(n.firstChild());
        case M::LastChild: argCount(args, 0); return wrapNode(n.lastChild());
        case M::NextSibling: argCount(args, 0); return wrapNode(n.nextSibling());
        case M::PreviousSibling: argCount(args, 0); return wrapNode(n.previousSibling());
        case M::ParentNode: argCount(args, 0); return wrapNode(n.parentNode());
        case M::OwnerDocument:
            argCount(args, 0);
            return isDocument ? Variant::nothing() : wrapNode(n.ownerDocument().asNode());
        case M::AppendChild: argCount(args, 1); return wrapNode(n.appendChild(unwrapNode(args[0])));
        case M::InsertBefore: {
            argCount(args, 1, 2);
            // A reference that is omitted, Empty, Null or Nothing leaves ref null, and the new
            // node is then appended as the last child.
            const XmlNode ref = args.size() > 1 && !args[1].isEmpty() && !args[1].isNull() ? unwrapNode(args[1], true) : XmlNode();
            return wrapNode(ref.isNull() ? n.appendChild(unwrapNode(args[0])) : n.insertBefore(unwrapNode(args[0]), ref));
        }
        case M::RemoveChild: argCount(args, 1); return wrapNode(n.removeChild(unwrapNode(args[0])));
        case M::ReplaceChild: argCount(args, 2); return wrapNode(n.replaceChild(unwrapNode(args[0]), unwrapNode(args[1])));
        case M::CloneNode: argCount(args, 1); return wrapNode(n.cloneNode(toBool(args[0])));
        case M::HasChildNodes: argCount(args, 0); return Variant::boolean(n.hasChildNodes());
        case M::TagName:
            argCount(args, 0);
            // The table knows the name for all node types, so the type is checked here; name and
            // value below are limited to attributes in the same way.
            if (type != XmlNodeType::Element)
                raise(ErrNoSuchMember);
            return Variant::string(n.tagName());
        case M::Name:
            argCount(args, 0);
            if (type != XmlNodeType::Attribute)
                raise(ErrNoSuchMember);
            return Variant::string(n.nodeName());
        case M::Value:
            argCount(args, 0);
            if (type != XmlNodeType::Attribute)
                raise(ErrNoSuchMember);
            return Variant::string(n.nodeValue());
        default:
            break;
        }
        // Document members.
        if (!isDocument)
            raise(ErrNoSuchMember);
        // Only document nodes get this far; the members shared by other nodes have returned above.
        XmlDocument doc = n.ownerDocument();
        switch (*it) {
        case M::DocumentElement: argCount(args, 0); return wrapNode(doc.documentElement());
        case M::CreateNode: {
            argCount(args, 2, 3);
            const QString name = toString(args[1]);
            const QString uri = args.size() > 2 && !args[2].isNull() ? toString(args[2]) : QString();
            switch (nodeTypeArg(args[0])) {
            case XmlNodeType::Element: return wrapNode(doc.createElement(name, uri));
            case XmlNodeType::Attribute: return wrapNode(doc.createAttribute(name, uri));
            // The name is converted but not used for a text node, which starts out empty.
            case XmlNodeType::Text: return wrapNode(doc.createTextNode(QString()));
            default: raise(ErrInvalidCall);
            }
        }
        case M::CreateElement: argCount(args, 1); return wrapNode(doc.createElement(toString(args[0])));
        case M::CreateAttribute: argCount(args, 1); return wrapNode(doc.createAttribute(toString(args[0])));
        case M::CreateTextNode: argCount(args, 1); return wrapNode(doc.createTextNode(toString(args[0])));
        default: raise(ErrNoSuchMember);
        }
    });
    // The length of a returned text is known only after the call, so it is charged here, in
    // addition to the arguments.
    if (result.isString())
        spendMemory(qint64(result.stringValue().size()) * 2);
    return result;
}

void DomNode::put(const QString& member, std::span<const Variant> args, const Variant& value, bool isSet)
{
    auto it = members().constFind(member);
    if (it == members().cend())
        raise(ErrNoSuchMember);
    // Assignable members take no index arguments and no Set; either one raises ErrWrongArgCount.
    if (!args.empty() || isSet)
        raise(ErrWrongArgCount);
    // Null is stored as a null QString. The conversion and the charge both come before the tree is
    // changed.
    const QString text = value.isNull() ? QString() : toString(value);
    spendKeptMemory(NodeBytes + qint64(text.size()) * 2);
    domCall([&] {
        switch (*it) {
        case M::NodeValue:
            m_node.setNodeValue(text);
            return;
        case M::Value:
            if (m_node.nodeType() != XmlNodeType::Attribute)
                raise(ErrNoSuchMember);
            m_node.setNodeValue(text);
            return;
        case M::Text: case M::NodeTypedValue:
            m_node.setText(text);
            return;
        // Names that get can read but that cannot be assigned, such as nodeName or xml, end here.
        default:
            raise(ErrNoSuchMember);
        }
    });
}

} // namespace kivo::vbs
