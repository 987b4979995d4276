#pragma once

#include "vbscript/HostObject.h"
#include "xml/XmlNode.h"

namespace kivo::vbs {

// A document node as scripts see it (element, attribute, text, document …). Holding it keeps
// the document alive, so a removed node stays usable.
class DomNode : public HostObject {
public:
    explicit DomNode(XmlNode node) : m_node(std::move(node)) {}
    const XmlNode& node() const { return m_node; }

    QString typeName() const override;
    Variant get(const QString& member, std::span<const Variant> args) override;
    void put(const QString& member, std::span<const Variant> args, const Variant& value, bool isSet) override;
    const void* identity() const override { return m_node.raw(); }

private:
    XmlNode m_node;
};

// Nothing for a null node.
Variant wrapNode(const XmlNode& node);
// The node of a script value; raises "Type mismatch" for anything else (Nothing gives a null node
// when allowed).
XmlNode unwrapNode(const Variant& v, bool allowNothing = false);
} // namespace kivo::vbs
