#pragma once

#include "vbscript/HostObject.h"
#include "xml/XmlNode.h"

namespace kivo::vbs {

// A node list: the live child list of a node, or the fixed result of a selection.
class DomNodeList : public HostObject {
public:
    static std::shared_ptr<DomNodeList> children(XmlNode parent);
    static std::shared_ptr<DomNodeList> selection(XmlNodeList nodes);

    QString typeName() const override;
    Variant get(const QString& member, std::span<const Variant> args) override;
    Variant getDefault(std::span<const Variant> args) override;
    std::vector<Variant> enumerate() override;

private:
    XmlNodeList current() const;

    XmlNode m_parent; // set for a child list
    XmlNodeList m_nodes;
    int m_next = 0;   // position of nextNode
};

} // namespace kivo::vbs
