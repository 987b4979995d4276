/*
 * Checks the installed setting files against each other and against a table of the controls on
 * each page. The fixture loads four .stv files into m_docs before each test, and the
 * ProductCatalog built on those documents answers the lookups. The tests then resolve the
 * visibility rules for each page and kind of model, compare the help map with the page table, and
 * walk the button list, whose dependencies are looked up in a profile template. Control sets are
 * compared through difference, so a failure names the identifiers concerned.
 */
#include "TestSupport.h"
#include "settings/ProductCatalog.h"
#include "settings/SettingDocuments.h"
#include "settings/SettingFileReader.h"
#include "settings/VisibleSettingRules.h"
#include "xml/XmlNames.h"

#include <gtest/gtest.h>

#include <QSet>
#include <algorithm>

using namespace kivo;

namespace {

// Every control of every page (the pages' layout tables, which name each control once), with the
// controls this installation hides on purpose. A control missing from the rules would vanish.
struct Page {
    // Key for GetVisibleSettingNodes. It can differ from pageId, as RadioProfile and RadioInfo do.
    const char* ruleSet;
    // Names the page's element in the help map and, in lower case, its .htm file.
    const char* pageId;
    // Identifiers are unique only within a page: 1041, for one, stands on Settings, Buttons,
    // Frequency and Channels.
    QList<int> controls;
    // Whatever the lists of hidden controls name must be in controls too, because the visibility
    // test collects hidden identifiers from there only.
    QList<int> hiddenEverywhere;
    QList<int> hiddenOnNonDisplay; // repeaters are non-display models too
    // Expected to be hidden on display and non-display models alike. The default lets a row leave
    // it out.
    QList<int> repeaterOnly = {};
};

const QList<Page>& pages()
{
    // Built on the first call and handed out by reference, so the tests share one table.
    static const QList<Page> all = {
        {"RadioProfile", "RadioInfo",
         {1013, 1001, 1066, 1002, 1011, 1003, 1012, 1004, 1014, 1005, 1015, 1008, 1018, 1007, 1017, 1006, 1016},
         {}, {}, {1008, 1018, 1007, 1017}},
        {"Settings", "GeneralSettings",
         {1048, 1050, 1059, 1051, 1002, 1052, 1003, 1054, 1004, 1058, 1061, 1053, 1037, 1055, 1039, 1057, 1041, 1024,
          1040, 1056, 1060, 1062, 1005, 1066, 1006, 1064, 1063, 1065, 1038, 1016, 1026, 1018, 1028, 1049, 1019, 1029},
         {}, {}, {1054, 1004, 1058, 1061, 1062, 1005, 1066, 1006, 1064, 1063, 1065, 1038}},
        {"AudioSettings", "AudioSettings",
         {1019, 1020, 1025, 1021, 1026, 1022, 1027, 1023, 1028, 1029, 1030, 1024, 1017, 1014, 1018}, {}, {}},
        {"Buttons", "Buttons",
         {1075, 1054, 1038, 1058, 1004, 1009, 1001, 1010, 1002, 1011, 1003, 1012, 1005, 1013, 1006, 1041, 1016, 1017,
          1014, 1007, 1015, 1008, 1029, 1030},
         {}, {1011, 1003, 1012, 1005, 1013, 1006, 1014, 1007, 1015, 1008}},
        {"Frequency", "RFFrequency", {1069, 1041, 1065, 1066, 1067, 1070, 1073, 1071, 1063, 1072, 1064, 1074, 1068}, {}, {}},
        {"Channels", "Channels", {1061, 1041, 1068, 2408, 2416}, {}, {}},
        {"Channel", "Channel",
         {1058, 1009, 1085, 1010, 1032, 1111, 1114, 1003, 1016, 1004, 1018, 1086, 1031, 1028, 1008, 1019, 1113, 1115,
          1025, 1017, 1026, 1020, 1087, 1030, 1021, 1029, 1022, 1005, 1023, 1006, 1024, 1076, 1011, 1033, 1007, 1027},
         {}, {}},
        {"ScanList", "ScanList", {1035, 1036, 1047, 1033, 1034, 1037, 1048}, {}, {}},
        {"CustomizedPL", "CustomizedPL", {1077, 1078, 1084, 1079, 1085, 1080, 1086, 1081, 1087, 1082, 1088, 1083, 1089}, {}, {}},
        {"CustomizedDPL", "CustomizedDPL", {1090, 1091, 1092, 1093, 1094, 1095, 1096, 1097, 1098, 1099, 1100, 1101, 1102}, {}, {}},
    };
    return all;
}

QSet<int> setOf(const QList<int>& list) { return QSet<int>(list.begin(), list.end()); }

// "missing 1085; extra 1200" for two sets of control identifiers, empty when they are equal.
std::string difference(const QSet<int>& actual, const QSet<int>& expected)
{
    // A QSet has no fixed order, so the identifiers are sorted to keep the message the same from
    // run to run.
    const auto text = [](QSet<int> ids) {
        QList<int> sorted(ids.begin(), ids.end());
        std::sort(sorted.begin(), sorted.end());
        QStringList parts;
        for (int id : sorted)
            parts << QString::number(id);
        return parts.join(' ');
    };
    QStringList out;
    // The direction of the subtraction decides the word: actual {1, 3} against expected {1, 2}
    // gives "missing 2; extra 3".
    if (const QSet<int> missing = expected - actual; !missing.isEmpty())
        out << "missing " + text(missing);
    if (const QSet<int> extra = actual - expected; !extra.isEmpty())
        out << "extra " + text(extra);
    return out.join("; ").toStdString();
}

class InstalledSettingFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Collects the number of each message the loader reports; the check after the four loads
        // expects none.
        const MessageSink sink = [this](int number, const QString&) { m_messages << number; };
        // ASSERT_TRUE returns from this lambda only, so the remaining files are still loaded after
        // a failure, which is recorded all the same.
        const auto load = [&](const char* file, XmlDocument& into) {
            const QByteArray bytes = test::readAll(test::sourceDataDir() + "/lib/" + file);
            // 8-bit files are read in the local code page: anything beyond ASCII must be a reference
            const auto beyond = std::find_if(bytes.begin(), bytes.end(), [](char c) { return uchar(c) >= 0x80; });
            // The cast to uchar matters where char is signed, since bytes from 0x80 up would be
            // negative there. The offset in the message counts from 0.
            EXPECT_EQ(beyond, bytes.end()) << file << " holds a byte outside ASCII at " << (beyond - bytes.begin());
            auto doc = LoadSettingDoc(test::sourceDataDir(), file, true, sink);
            ASSERT_TRUE(doc.has_value()) << file;
            into = *doc;
        };
        load("Region.stv", m_docs.region);
        load("VisibleSetting.stv", m_docs.visibleSetting);
        load("HelpPanMap.stv", m_docs.helpPanMap);
        load("ButtonList.stv", m_docs.buttonList);
        EXPECT_TRUE(m_messages.isEmpty());
        // The XPath expressions of the tests contain regionName(), so it has to be set before a
        // test body runs.
        m_catalog.setRegionName(m_catalog.GetRegionName());
        ASSERT_EQ(m_catalog.regionName(), QStringLiteral("Europe"));
    }

    XmlNodeList buttonSection(const QString& section) const
    {
        // For Europe and COMMON this selects //dfns:Europe/dfns:COMMON/dfns:*, the child elements
        // of the section in document order.
        return m_docs.buttonList.selectNodes(QStringLiteral("//dfns:%1/dfns:%2/dfns:*").arg(m_catalog.regionName(), section));
    }

    // Has to stay above m_catalog: members are initialised in the order of their declaration, and
    // the catalog is built on m_docs.
    SettingDocuments m_docs;
    ProductCatalog m_catalog{m_docs};
    QList<int> m_messages;
};

} // namespace

TEST_F(InstalledSettingFiles, VisibilityRulesShowEachModelKindItsControls)
{
    struct Kind {
        const char* name;
        bool display, repeater;
    };
    for (const Page& page : pages()) {
        const XmlNodeList rules = m_catalog.GetVisibleSettingNodes(page.ruleSet);
        ASSERT_GT(rules.length(), 0) << page.ruleSet;
        for (const Kind kind : {Kind{"Display", true, false}, Kind{"NonDisplay", false, false}, Kind{"Repeater", false, true}}) {
            const auto r = VisibleSettingRules::resolve(rules, VisibleSettingRules::modelKinds(kind.display, kind.repeater));
            const std::string where = QStringLiteral("%1 (%2)").arg(page.ruleSet, kind.name).toStdString();
            // Catches the opposite of a forgotten control: a rule whose identifier is not on the
            // page. Such identifiers survive the subtraction and are reported as extra.
            EXPECT_EQ(difference(r.listed() - setOf(page.controls), {}), "") << "rules of no control in " << where;
            QSet<int> hidden;
            for (int id : page.controls)
                if (r.hides(id))
                    hidden << id;
            // Adds up what this kind must not see. Buttons expects nothing hidden on Display but
            // its ten hiddenOnNonDisplay controls on NonDisplay and Repeater; RadioProfile expects
            // its four repeaterOnly controls hidden on both kinds except Repeater.
            QSet<int> expected = setOf(page.hiddenEverywhere);
            if (!kind.display)
                expected += setOf(page.hiddenOnNonDisplay);
            if (!kind.repeater)
                expected += setOf(page.repeaterOnly);
            EXPECT_EQ(difference(hidden, expected), "") << "hidden in " << where;
        }
    }
}

TEST_F(InstalledSettingFiles, HelpMapNamesOneTopicPerMappedControl)
{
    for (const Page& page : pages()) {
        const QString pageId = page.pageId;
        const XmlNodeList maps = m_docs.helpPanMap.selectNodes(QStringLiteral("//dfns:%1/dfns:map").arg(pageId));
        ASSERT_GT(maps.length(), 0) << page.pageId;
        QSet<QString> ids;
        for (const XmlNode& map : maps) {
            const QString id = map.getAttribute("id");
            const QString where = pageId + "/" + id;
            // An identifier that is no number becomes 0, which is in no page's list, so it fails
            // here too. A control without a help topic is allowed.
            EXPECT_TRUE(page.controls.contains(id.toInt())) << where.toStdString() << " is no control of the page";
            EXPECT_FALSE(ids.contains(id)) << where.toStdString() << " mapped twice";
            ids << id;
            // Starts empty for each map, so a lookup that sets nothing fails the checks below.
            QString topic;
            m_catalog.GetHelpPageName(pageId, id, topic);
            EXPECT_EQ(topic, map.getAttribute("pageName"));
            // "<page identifier in lower case>.htm#<anchor>", no blanks
            EXPECT_TRUE(topic.startsWith(pageId.toLower() + ".htm#")) << topic.toStdString();
            // ".htm#" has five characters, so at least one must be left for the anchor: for
            // Channel the topic needs 13 or more.
            EXPECT_GT(topic.size(), pageId.size() + 5) << topic.toStdString();
            EXPECT_FALSE(topic.contains(' ')) << topic.toStdString();
        }
    }
}

TEST_F(InstalledSettingFiles, ButtonListHoldsConsistentFeatureLists)
{
    const XmlNode region = m_docs.buttonList.selectSingleNode("//dfns:" + m_catalog.regionName());
    ASSERT_FALSE(region.isNull());
    QStringList sections;
    // Child nodes can also be comments or white space, which are no sections.
    for (const XmlNode& child : region.childNodes())
        if (child.nodeType() == XmlNodeType::Element)
            sections << child.baseName();
    // Compares lists, so the order of the sections counts as well.
    EXPECT_EQ(sections, QStringList({"COMMON", "DISPLAY", "NONDISPLAY", "PREBUTTON", "IMAGE"}));

    // The limit flags a feature may depend on, from a current-version template.
    QString templateText;
    ASSERT_TRUE(SettingFileReader::readTextFile(
        test::sourceDataDir() + "/profiletemplate/Q5 UHF Display 19 Channels.rc9", templateText));
    XmlDocument profile;
    // The prefix has to be known before the query for //dfns:limit can resolve it.
    profile.setSelectionNamespaces(dfnsSelectionNamespaces());
    ASSERT_TRUE(profile.loadXml(templateText));
    const XmlNode limit = profile.selectSingleNode("//dfns:limit");
    ASSERT_FALSE(limit.isNull());

    QMap<int, QString> meaning; // one name per function code, across sections
    QMap<QString, QMap<int, QString>> bySection;
    for (const QString section : {"COMMON", "DISPLAY", "NONDISPLAY", "PREBUTTON"}) {
        const XmlNodeList features = buttonSection(section);
        ASSERT_GT(features.length(), 0) << section.toStdString();
        for (const XmlNode& f : features) {
            const QString name = f.getAttribute("Name");
            const QString where = section + "/" + name;
            // toInt gives 0 for unreadable text as well, and 0 is a valid code here, so only the
            // flag tells them apart.
            bool ok = false;
            const int value = f.getAttribute("Value").toInt(&ok);
            ASSERT_TRUE(ok) << where.toStdString();
            EXPECT_TRUE(value >= 0 && value <= 15) << where.toStdString();
            EXPECT_FALSE(name.isEmpty()) << where.toStdString();
            // Within one section a value may occur once; across sections it may recur, but only
            // under the same name.
            EXPECT_FALSE(bySection[section].contains(value)) << where.toStdString() << " repeats value " << value;
            bySection[section].insert(value, name);
            // For a value not seen before, the default makes the name equal to itself; later
            // sections are compared with the first name stored.
            EXPECT_EQ(meaning.value(value, name), name) << "value " << value << " means two features";
            meaning.insert(value, name);

            const QString depend = f.getAttribute("DependName");
            // "none" stands for no dependency. Any other text must be an attribute of the limit
            // element, whatever its value.
            if (depend != "none") {
                EXPECT_TRUE(limit.hasAttribute(depend)) << where.toStdString() << ": " << depend.toStdString() << " is no limit flag";
            }
            EXPECT_TRUE(QStringList({"0", "1"}).contains(f.getAttribute("DependType"))) << where.toStdString();
        }
    }

    const XmlNodeList common = buttonSection("COMMON");
    // Together with the check of value 0 below, this makes No Operation the last entry of the
    // common list. The loop has already made sure that the list is not empty.
    EXPECT_EQ(common.item(common.length() - 1).getAttribute("Value"), QStringLiteral("0"));
    // The values the pages give a meaning of their own, and the defaults: 7 and 4 on the side
    // buttons (common list only), 11 on button C of display models.
    EXPECT_EQ(bySection["COMMON"].value(3), QStringLiteral("Call Tone"));
    // A missing value yields an empty string from value(), so it fails the comparison.
    EXPECT_EQ(bySection["COMMON"].value(12), QStringLiteral("Scramble"));
    EXPECT_EQ(bySection["COMMON"].value(0), QStringLiteral("No Operation"));
    EXPECT_EQ(bySection["PREBUTTON"].value(9), QStringLiteral("Preset 1"));
    EXPECT_EQ(bySection["PREBUTTON"].value(10), QStringLiteral("Preset 2"));
    EXPECT_TRUE(bySection["COMMON"].contains(4) && bySection["COMMON"].contains(7));
    EXPECT_TRUE(bySection["DISPLAY"].contains(11));
    // Preset 1 heads its list: the page offers only the first maxPresetButtons entries.
    EXPECT_EQ(buttonSection("PREBUTTON").item(0).getAttribute("Value"), QStringLiteral("9"));

    // IMAGE stays out of the loop above because its entry is checked for Display and NonDisplay
    // instead of a name and a value.
    const XmlNode picture = buttonSection("IMAGE").item(0);
    ASSERT_FALSE(picture.isNull());
    EXPECT_FALSE(picture.getAttribute("Display").isEmpty());
    EXPECT_FALSE(picture.getAttribute("NonDisplay").isEmpty());
}
