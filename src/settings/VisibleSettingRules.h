#pragma once

#include "xml/XmlNode.h"

#include <QSet>
#include <QStringList>

namespace kivo {

// The visibility rules of one page (the rule elements of VisibleSetting.stv), resolved for one
// model. A rule element names a control by its ID and may hide it (isVisible false); no rule ever
// shows a control. A group element applies its "Control" children only to the models it names:
// "Display" or "NonDisplay" by the model's type letter, and "Repeater" for repeater models, which
// are non-display models too. A control that no applicable rule lists is hidden.
class VisibleSettingRules {
public:
    // The group names that apply to a model.
    static QStringList modelKinds(bool displayModel, bool repeaterModel);
    static bool isGroupName(const QString& name);

    // The first pass: every control an applicable rule lists, and those a rule hides.
    static VisibleSettingRules resolve(const XmlNodeList& rules, const QStringList& modelKinds);

    // Both passes: whether the page hides the control.
    bool hides(int controlId) const { return m_hidden.contains(controlId) || !m_listed.contains(controlId); }
    const QSet<int>& listed() const { return m_listed; }
    const QSet<int>& hiddenByRule() const { return m_hidden; }

private:
    void apply(const XmlNode& rule);

    QSet<int> m_listed;
    QSet<int> m_hidden;
};

} // namespace kivo
