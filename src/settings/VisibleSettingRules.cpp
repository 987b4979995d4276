/*
 * Resolves a page's visibility rules for one model into two sets of control IDs: those an
 * applicable rule lists and those a rule hides. resolve walks the top-level elements, applies
 * ungrouped ones at once and opens a group only when its name is among the given model kinds;
 * apply then records each rule in the sets. Because hides() also reports an unlisted control as
 * hidden, a rule skipped here leaves its control hidden unless another applicable rule lists it.
 */
#include "settings/VisibleSettingRules.h"

namespace kivo {

namespace {

const QString kDisplay = QStringLiteral("Display");
const QString kNonDisplay = QStringLiteral("NonDisplay");
const QString kRepeater = QStringLiteral("Repeater");
const QString kControl = QStringLiteral("Control");

// isVisible converted as a boolean: numbers are true when non-zero, "true"/"false" in any case;
// anything else leaves the control as it is.
bool hidesControl(const XmlNode& rule)
{
    if (!rule.hasAttribute(QStringLiteral("isVisible")))
        return false;
    const QString text = rule.getAttribute(QStringLiteral("isVisible")).trimmed();
    bool isNumber = false;
    const double number = text.toDouble(&isNumber);
    if (isNumber)
        return number == 0;
    return text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0;
}

} // namespace

QStringList VisibleSettingRules::modelKinds(bool displayModel, bool repeaterModel)
{
    QStringList kinds{displayModel ? kDisplay : kNonDisplay};
    if (repeaterModel)
        kinds << kRepeater;
    return kinds;
}

bool VisibleSettingRules::isGroupName(const QString& name)
{
    return name == kDisplay || name == kNonDisplay || name == kRepeater;
}

VisibleSettingRules VisibleSettingRules::resolve(const XmlNodeList& rules, const QStringList& modelKinds)
{
    VisibleSettingRules resolved;
    for (int i = 0; i < rules.length(); ++i) {
        const XmlNode node = rules.item(i);
        if (node.nodeType() != XmlNodeType::Element)
            continue;
        const QString name = node.baseName();
        // Any element that is not a group counts as a rule itself, whatever its name; inside a
        // group only direct children named "Control" do.
        if (!isGroupName(name)) {
            resolved.apply(node);
            continue;
        }
        if (!modelKinds.contains(name))
            continue;
        for (XmlNode child = node.firstChild(); child; child = child.nextSibling())
            if (child.nodeType() == XmlNodeType::Element && child.baseName() == kControl)
                resolved.apply(child);
    }
    return resolved;
}

void VisibleSettingRules::apply(const XmlNode& rule)
{
    bool ok = false;
    const uint id = rule.getAttribute(QStringLiteral("ID")).trimmed().toUInt(&ok);
    if (!ok)
        return;
    // A hidden ID is also a listed one, and neither set ever shrinks, so one hiding rule wins
    // whatever the order of the rules.
    m_listed << int(id);
    if (hidesControl(rule))
        m_hidden << int(id);
}

} // namespace kivo
