#include "settings/VisibleSettingRules.h"
#include "xml/XmlDocument.h"
#include "xml/XmlNames.h"

#include <gtest/gtest.h>

using namespace kivo;

namespace {

// The rule elements of a page, as the catalog selects them.
XmlNodeList rulesOf(XmlDocument& doc, const QString& body)
{
    doc.setSelectionNamespaces(dfnsSelectionNamespaces());
    EXPECT_TRUE(doc.loadXml(QStringLiteral("<V xmlns=\"%1\"><Europe><Page>%2</Page></Europe></V>").arg(ProfileNamespaceUri, body)));
    return doc.selectNodes(QStringLiteral("//dfns:Europe/dfns:Page/dfns:*"));
}

QList<int> hiddenOf(const VisibleSettingRules& rules, const QList<int>& controls)
{
    QList<int> hidden;
    for (int id : controls)
        if (rules.hides(id))
            hidden << id;
    return hidden;
}

} // namespace

TEST(VisibleSettingRules, BothPassesPerModelKind)
{
    XmlDocument doc;
    const XmlNodeList rules = rulesOf(doc,
        "<Control ID='1'/>"                      // common, shown
        "<Control ID='2' isVisible='0'/>"        // common, hidden
        "<Control ID='3' isVisible='true'/>"     // a true rule shows nothing the page hid, and hides nothing
        "<Control ID='4'/>"
        "<!-- a comment between rules -->"
        "<Display><Control ID='5'/><Other ID='9'/></Display>"
        "<NonDisplay><Control ID='4' isVisible='false'/><Control ID='6'/></NonDisplay>"
        "<Repeater><Control ID='7'/><Control ID='1' isVisible='0'/></Repeater>"
        "<Control ID='x'/>");
    const QList<int> controls = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    struct Case {
        bool display, repeater;
        QList<int> hidden;
    };
    const Case cases[] = {
        // 4 is listed common and hidden only in the other group: it stays; 9 is no "Control" rule
        {true, false, {2, 6, 7, 8, 9}},
        {false, false, {2, 4, 5, 7, 8, 9}},
        // a repeater is a non-display model with its own group on top
        {false, true, {1, 2, 4, 5, 8, 9}},
    };
    for (const Case& c : cases) {
        const auto resolved = VisibleSettingRules::resolve(rules, VisibleSettingRules::modelKinds(c.display, c.repeater));
        EXPECT_EQ(hiddenOf(resolved, controls), c.hidden) << c.display << c.repeater;
    }
}

TEST(VisibleSettingRules, EmptyRuleListHidesEveryControl)
{
    const auto resolved = VisibleSettingRules::resolve(XmlNodeList(), VisibleSettingRules::modelKinds(true, false));
    EXPECT_TRUE(resolved.hides(1013));
    EXPECT_EQ(VisibleSettingRules::modelKinds(false, true), QStringList({"NonDisplay", "Repeater"}));
}
