/*
 * Declares the script object for an element's attributes, which holds the element itself and a
 * reading position.
 */
#pragma once

#include "vbscript/HostObject.h"
#include "xml/XmlNode.h"

namespace kivo::vbs {

// The attributes of an element, live.
class DomNamedNodeMap : public HostObject {
public:
    explicit DomNamedNodeMap(XmlNode element) : m_element(std::move(element)) {}

    QString typeName() const override { return QStringLiteral("DOMNamedNodeMap"); }
    Variant get(const QString& member, std::span<const Variant> args) override;
    Variant getDefault(std::span<const Variant> args) override;
    std::vector<Variant> enumerate() override;

private:
    XmlNode m_element;
    // Position for nextNode, counted from 0; reset sets it back.
    int m_next = 0;
};

} // namespace kivo::vbs
