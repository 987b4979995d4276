#pragma once

#include "codeplug/ModelCode.h"
#include "profile/CScriptObject.h"
#include "xml/XmlNode.h"

#include <QString>
#include <QVariant>
#include <memory>

namespace kivo {

// A handle on one element of a loaded profile: every read, and every change under the rule
// script, goes through it. Copies share the node. Raises CKivoCPSException.
class CDataItem {
public:
    CDataItem() = default;
    CDataItem(XmlNode element, std::shared_ptr<const CScriptObject> script)
        : m_element(std::move(element)), m_script(std::move(script)) {}

    const XmlNode& element() const { return m_element; }
    bool isNull() const { return m_element.isNull(); }
    const std::shared_ptr<const CScriptObject>& scriptObject() const { return m_script; }

    CDataItem& GetChildByName(const QString& name, CDataItem& item) const;
    // Typed by the attribute's schema type: "long" gives qint32, "unsignedLong" quint32,
    // "boolean" bool (and the other integer and number types their natural type; text otherwise).
    QVariant GetAttributeValue(const QString& name) const;
    // A flag attribute: true for boolean true or a non-zero number.
    bool flagValue(const QString& name) const;
    int GetChildCount() const;
    CDataItem& GetChildByIndex(int index, CDataItem& item) const;
    bool GetScriptHandler(const XmlNode& node, const QString& hookKey, QString& functionName) const;

    // Results: 0 accepted, 1 refused with the message number in outA, other values refused silently.
    int SetAttributeValue(const QString& name, const QVariant& value, int& outA, int confirm, int& outB);
    bool CanAddChild() const;
    // The item filled with the child the rule script added, or null.
    CDataItem* AddNewChild(CDataItem& item);
    int RemoveChildByIndex(int index, int& outA, int confirm, int& outB);
    bool CanDeleteChild() const;
    bool AddFrequency(quint32 value1, quint32 value2, quint32 value3, quint32 value4, int& outA, int& outB);
    bool CanDeleteFrequency(quint32 index) const;
    int SetFreqAttributeValue(const QVariant& value1, const QVariant& value2, const QVariant& value3,
                              const QVariant& value4, const QVariant& value5, int& outA, int& outB, int confirm);

    // Checks and fix-ups over a whole profile, given its root item.
    static int GetEnabledChannelCount(const CDataItem& root);
    static bool AreChannelFrequenciesInBand(const CDataItem& root);
    static bool AreChannelCodesWithin(const CDataItem& root, quint32 maxCode);
    static void SetNarrowbandCompander(const CDataItem& root);
    // The model of factory_setting.
    static ModelCode modelCodeOf(const CDataItem& root);
    static bool IsDisplayModel(const CDataItem& root);
    static bool IsRepeaterModel(const CDataItem& root);
    static void CopyReceiveToTransmit(const CDataItem& root);
    static void ClearSubRegion(const CDataItem& root);
    // Names every unnamed channel of a profile text "CHAN n" with the lowest free n, in order.
    static bool ProcessChannelName(QString& profileText);

private:
    XmlNode m_element;
    std::shared_ptr<const CScriptObject> m_script;
};

} // namespace kivo
