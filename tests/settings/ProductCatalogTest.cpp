/*
 * Checks what ProductCatalog answers from the region and help-map documents it is given. Two tests
 * feed it small XML bodies, wrapped by docsWithRegion, to pin down edge cases such as comments
 * between elements, duplicate codes and empty names. The last test loads the Region.stv of the
 * source tree and mostly asks for minimum contents, so that file can grow without breaking it.
 */
#include "TestSupport.h"
#include "platform/Languages.h"
#include "platform/StringTable.h"
#include "settings/ProductCatalog.h"
#include "settings/SettingDocuments.h"
#include "xml/XmlNames.h"

#include <gtest/gtest.h>

using namespace kivo;

namespace {

// Wraps both bodies in a root element whose default namespace is ProfileNamespaceUri, so the test
// bodies can use plain element names and still land in the profile namespace. Without a helpMap
// the help document is still loaded, as a bare root.
SettingDocuments docsWithRegion(const QString& body, const QString& helpMap = QString())
{
    SettingDocuments docs;
    const auto load = [](XmlDocument& doc, const QString& inner) {
        doc.setSelectionNamespaces(dfnsSelectionNamespaces());
        // The two-argument arg() fills %1 and %2 in one pass, so a percent sign inside inner is
        // not taken for a placeholder.
        EXPECT_TRUE(doc.loadXml(QStringLiteral("<?xml version=\"1.0\"?><R xmlns=\"%1\">%2</R>").arg(ProfileNamespaceUri, inner)));
    };
    load(docs.region, body);
    load(docs.helpPanMap, helpMap);
    return docs;
}

} // namespace

TEST(ProductCatalog, VersionsAndSupportedRegions)
{
    const SettingDocuments docs = docsWithRegion(
        "<Region name='Europe'/><ProductVersion value='R1'/><Support><C num='07'/><!-- x --><C num='12'/></Support>");
    const ProductCatalog catalog(docs);
    EXPECT_EQ(catalog.GetRegionName(), QStringLiteral("Europe"));
    EXPECT_EQ(catalog.GetProductVersion(), QStringLiteral("R1"));
    // The codes stay text with their leading zero, and the comment between them adds no entry.
    EXPECT_EQ(catalog.GetSupportList(), QStringList({"07", "12"}));
    EXPECT_TRUE(catalog.IsRegionSupported("07"));
    // The match is on text, not on number: "7" is not "07".
    EXPECT_FALSE(catalog.IsRegionSupported("7"));
    // no CPVersion: the installation writes version 1
    EXPECT_EQ(catalog.GetCPVersion(), 1);
    EXPECT_FALSE(catalog.IsCPVersionAccepted('A', 2));
    EXPECT_TRUE(catalog.IsCPVersionAccepted('D', 2));
    EXPECT_TRUE(catalog.IsCPVersionAccepted('A', 1));

    // Blanks around the number are ignored.
    const SettingDocuments v3 = docsWithRegion("<CPVersion> 3 </CPVersion>");
    EXPECT_EQ(ProductCatalog(v3).GetCPVersion(), 3);
}

TEST(ProductCatalog, ModelRegionsLanguagesAndHelpPages)
{
    const SettingDocuments docs = docsWithRegion(
        "<ModelRegions><M code='5' name='First'/><!-- between --><M code='05' name='Second'/><M code='3' name='Asia'/></ModelRegions>"
        "<SupportLanguages><language name='English' displayName='English'/><!-- c --><language name='German' displayName=''/></SupportLanguages>",
        "<Buttons><map id='1001' pageName='buttons.htm'/></Buttons>");
    const ProductCatalog catalog(docs);
    QMap<int, QString> table;
    ASSERT_TRUE(catalog.GetModelRegions(table));
    // Three elements give two entries: '5' and '05' are both key 5, and the later one, "Second",
    // wins.
    EXPECT_EQ(table.size(), 2);
    EXPECT_EQ(table.value(5), QStringLiteral("Second"));
    EXPECT_EQ(catalog.GetSupportLanguages(), QStringList({"English", "German"}));
    // An empty displayName and a language that is not listed both give one blank, not an empty
    // string.
    EXPECT_EQ(catalog.GetLanguageDisplayName("German"), QStringLiteral(" "));
    EXPECT_EQ(catalog.GetLanguageDisplayName("Polish"), QStringLiteral(" "));
    EXPECT_EQ(catalog.GetLanguageDisplayName("English"), QStringLiteral("English"));

    QString page;
    catalog.GetHelpPageName("Buttons", "1002", page);
    EXPECT_TRUE(page.isEmpty());
    catalog.GetHelpPageName("Buttons", "1001", page);
    EXPECT_EQ(page, QStringLiteral("buttons.htm"));

    QStringList shown;
    const MessageSink sink = [&](int, const QString& text) { shown << text; };
    // Region 3 is in the table, so its name is added as a hint; 9 is not, so message 310 stands
    // alone.
    ProductCatalog::ReportUnsupportedRegion(3, table, sink);
    ProductCatalog::ReportUnsupportedRegion(9, table, sink);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0], StringTable::Process().LoadString(310) + " Please use the \"Asia\".");
    EXPECT_EQ(shown[1], StringTable::Process().LoadString(310));
}

TEST(ProductCatalog, InstalledRegionFileAnswersEveryQuery)
{
    SettingDocuments docs;
    const auto region = LoadSettingDoc(test::sourceDataDir(), "Region.stv", true, {});
    ASSERT_TRUE(region.has_value());
    docs.region = *region;
    const ProductCatalog catalog(docs);
    EXPECT_FALSE(catalog.GetRegionName().isEmpty());
    EXPECT_FALSE(catalog.GetProductVersion().isEmpty());
    EXPECT_EQ(catalog.GetCPVersion(), 3);
    EXPECT_FALSE(catalog.GetSupportList().isEmpty());
    QMap<int, QString> table;
    catalog.GetModelRegions(table);
    // A lower bound, so model regions can be added to the data.
    EXPECT_GE(table.size(), 5);
    EXPECT_TRUE(catalog.GetSupportLanguages().contains("English"));
    EXPECT_TRUE(catalog.GetSupportLanguages().contains("German"));
    EXPECT_EQ(catalog.GetLanguageDisplayName("German"), QString::fromUtf8("Deutsch"));
    // every language of the program, named in its own letters
    for (const QString& key : Languages::keys())
        EXPECT_TRUE(catalog.GetSupportLanguages().contains(key)) << key.toStdString();
    EXPECT_EQ(catalog.GetLanguageDisplayName("French"), QString::fromUtf8("Français"));
    EXPECT_EQ(catalog.GetLanguageDisplayName("Russian"), QString::fromUtf8("Русский"));
    EXPECT_EQ(catalog.GetLanguageDisplayName("Chinese"), QString::fromUtf8("简体中文"));
}
