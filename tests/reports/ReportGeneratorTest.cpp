/*
 * Runs profiles through the report templates of a temporary installation and checks the handout,
 * the detailed report, their saving, pictures, mail attachments and page margins. The expected
 * channel names and frequencies are read from the same profile that is rendered, then searched for
 * in the text of the resulting HTML. Registry and generators add the numbers of their messages to
 * one shared list, so a test can prove both which messages came and that none did. Handout tests
 * store dealer texts first, because without them no handout is made.
 */
#include "reports/ReportGenerator.h"

#include "platform/Hive.h"
#include "platform/StringTable.h"
#include "reports/PageMargins.h"
#include "reports/ReportMail.h"
#include "reports/ReportPictures.h"
#include "settings/SettingFileReader.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <libxml/HTMLparser.h>

namespace kivo {
namespace {

// Reads a profile from the fixture folder set at build time. A failed read marks the test as
// failed but does not stop it, so the caller goes on with whatever text was read.
QString fixture(const QString& name)
{
    QString text;
    EXPECT_TRUE(SettingFileReader::readTextFile(QStringLiteral(KIVOCPS_REPORT_FIXTURES "/") + name, text));
    return text;
}

// Turns saved report bytes back into text. The two bytes of the byte order mark are skipped and
// the rest is halved, as a UTF-16 unit takes two bytes: 18 bytes give 8 units.
QString decodeReport(const QByteArray& bytes)
{
    EXPECT_TRUE(bytes.startsWith("\xFF\xFE"));
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
}

// The report parses as HTML without errors, and its text content (entities resolved).
QString htmlText(const QString& html)
{
    const QByteArray utf8 = html.toUtf8();
    // The flags keep libxml2 quiet and off the network. What fails the test here is a null
    // document, not a complaint about single tags.
    htmlDocPtr doc = htmlReadMemory(utf8.constData(), int(utf8.size()), nullptr, "UTF-8",
                                    HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
    EXPECT_NE(doc, nullptr);
    if (!doc)
        return {};
    // The string belongs to the caller and is released with xmlFree, after QString has made its
    // own copy.
    xmlChar* content = xmlNodeGetContent(xmlDocGetRootElement(doc));
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(content));
    xmlFree(content);
    xmlFreeDoc(doc);
    return text;
}

// Channel names and frequencies (MHz as the report writes them) of a profile.
struct ProfileFacts {
    // Names of the channels in use, in profile order.
    QStringList names;
    // All entries of the frequency list, whether or not a channel uses them.
    QStringList frequencies;
};

// Collects what a report on this profile has to mention. The separator must be the one given to
// the generator, or the frequencies will not be found in its text.
ProfileFacts factsOf(const QString& profileXml, const QString& separator)
{
    ProfileFacts facts;
    const XmlDocument copy = ReportGenerator::profileCopy(profileXml);
    const XmlNode setting = copy.selectSingleNode("/KivoProfile/setting");
    // A profile can list more channels than it uses, and the surplus ones are not expected in a
    // report. Without the attribute, 1000 serves as the bound, so in a shorter list every channel
    // counts.
    const int inUse = setting.hasAttribute("numberChannels") ? setting.getAttribute("numberChannels").toInt() : 1000;
    const XmlNodeList channels = copy.selectNodes("/KivoProfile/channels/channel");
    for (int i = 0; i < channels.length() && i < inUse; ++i)
        facts.names << channels.item(i).getAttribute("name");
    // The profile holds hertz: 450125000 / 1e6 with six decimals gives "450.125000", and with a
    // comma as separator "450,125000".
    for (const XmlNode& f : copy.selectNodes("/KivoProfile/frequencies/frequency"))
        facts.frequencies << QString::number(f.getAttribute("freq").toLongLong() / 1e6, 'f', 6).replace(".", separator);
    return facts;
}

// Gives each test its own installation, hives and registry. The order of the members matters: the
// hives need the installation's paths, and the registry needs both hives and the message list, so
// each is declared after what it uses.
class ReportGeneratorTest : public ::testing::Test {
protected:
    test::TestInstallation install;
    Hive machine{install.machineHive(), Hive::Access::ReadOnly};
    Hive user{install.userHive(), Hive::Access::ReadWrite};
    // Numbers of the messages shown, in order; registry and generators both append here.
    QList<int> shown;
    RegistryConfig registry{machine, user, [this](int n, const QString&) { shown << n; }};
    test::TempFolder cache;

    // A fatal failure here keeps the test body from running on a registry that was not set up.
    void SetUp() override { ASSERT_TRUE(registry.initializeRegistry()); }

    // Builds a new generator for a language and a decimal separator. Its callback holds this
    // fixture, so the generator must not outlive the test.
    ReportGenerator generator(const QString& language = "English", const QString& separator = ".") const
    {
        ReportSettings settings;
        settings.installPath = install.installPath();
        settings.languageKey = language;
        settings.decimalSeparator = separator;
        return ReportGenerator(settings, registry, [this](int n, const QString&) {
            // The method is const, so the list is const here as well; the fixture object itself is
            // not, which makes the cast and the append well defined.
            const_cast<QList<int>&>(shown) << n;
        });
    }
};

// The three dealer texts land in the left, centre and right cells. Markup characters are escaped,
// a line break becomes <BR>, and each cell ends with exactly one <BR>: the empty text gives just
// "<BR>", and "Call\r\n" gives "Call<BR>".
TEST_F(ReportGeneratorTest, HandoutCarriesTheDealerTextsLiterally)
{
    ASSERT_TRUE(registry.storeDealerTexts("English", {"Radio <Shop> & \"Sons\"\r\nHigh Street 1", "", "Call\r\n"}));
    const QString profile = fixture("display4.xml");
    const auto report = generator().genSpecReport(profile);
    ASSERT_TRUE(report);
    EXPECT_TRUE(report->contains(
        "<td width=\"33%\" class=\"ItemVal\" align=\"left\" valign=\"top\">"
        "Radio &lt;Shop&gt; &amp; &quot;Sons&quot;<BR>High Street 1<BR></td>"));
    EXPECT_TRUE(report->contains("align=\"center\" valign=\"top\"><BR></td>"));
    EXPECT_TRUE(report->contains("align=\"right\" valign=\"top\">Call<BR></td>")); // no second <BR>
    EXPECT_FALSE(report->contains(ReportGenerator::DealerPlaceholder));
    // Label keys in the templates start with "$#", so a leftover one means a label without a
    // translation.
    EXPECT_FALSE(report->contains("$#"));
    EXPECT_TRUE(report->contains("Scan/Nuisance Channel Delete (default)"));
    // Comparing the parsed text as well shows that a reader sees the dealer's original characters,
    // not the entities.
    const QString text = htmlText(*report);
    EXPECT_TRUE(text.contains("Radio <Shop> & \"Sons\""));
    for (const QString& name : factsOf(profile, ".").names)
        EXPECT_TRUE(text.contains(name)) << name.toStdString();
    EXPECT_TRUE(shown.isEmpty());
}

// Missing dealer texts end the handout quietly. This differs from a template that cannot be
// loaded, where the result is empty too but message 315 appears.
TEST_F(ReportGeneratorTest, NoDealerTextsNoHandoutAndNoMessage)
{
    // the user key of French does not exist
    EXPECT_FALSE(generator("French").genSpecReport(fixture("display4.xml")));
    EXPECT_TRUE(shown.isEmpty());
}

// The decimal comma has to reach numbers from three sources: code labels, fixed label texts such
// as "12,5 KHz", and values computed from the profile.
TEST_F(ReportGeneratorTest, DetailedReportWithCommaSeparator)
{
    const QString profile = fixture("display4.xml");
    const auto report = generator("German", ",").genOverviewReport(profile);
    ASSERT_TRUE(report);
    EXPECT_FALSE(report->contains("$#"));
    EXPECT_FALSE(report->contains(ReportGenerator::RowPlaceholder));
    EXPECT_TRUE(report->contains("<td>12 - 100,0 Hz</td>"));          // rx_code 12 through the code labels
    EXPECT_TRUE(report->contains("<td>No PL/DPL code</td>"));          // rx_code 0 stays the template's text
    EXPECT_TRUE(report->contains("<td>100,0</td>"));                   // customized PL 124 in tenths
    EXPECT_TRUE(report->contains("User selectable with 12,5 KHz as default"));
    EXPECT_TRUE(report->contains("450,000000 - 470,000000"));
    const QString text = htmlText(*report);
    const ProfileFacts facts = factsOf(profile, ",");
    for (const QString& name : facts.names)
        EXPECT_TRUE(text.contains(name)) << name.toStdString();
    for (const QString& mhz : facts.frequencies)
        EXPECT_TRUE(text.contains(mhz)) << mhz.toStdString();
    // The same frequency with a point would mean that one place in the report missed the
    // separator.
    EXPECT_FALSE(text.contains("450.125000"));
    EXPECT_TRUE(shown.isEmpty());
}

// Three ways for a template to fail, one message each: the file is gone, its XML breaks off, or it
// is well-formed XML but no stylesheet.
TEST_F(ReportGeneratorTest, TemplatesThatCannotBeLoadedShow315)
{
    // Empty dealer texts are enough, but they must be stored: without them the handout would end
    // before its template matters, and no 315 would show.
    ASSERT_TRUE(registry.storeDealerTexts("English", {}));
    install.removeFile("Report/Handout.xsl");
    install.writeFile("Report/Detailed.xsl", "<?xml version=\"1.0\"?><xsl:stylesheet");
    EXPECT_FALSE(generator().genSpecReport(fixture("display4.xml")));
    EXPECT_FALSE(generator().genOverviewReport(fixture("display4.xml")));
    // a template that parses but does not compile is an error of the XML services: 315 too
    install.writeFile("Report/Detailed.xsl", "<?xml version=\"1.0\"?><notxsl/>");
    EXPECT_FALSE(generator().genOverviewReport(fixture("display4.xml")));
    EXPECT_EQ(shown, (QList<int>{315, 315, 315}));
}

// The template asks for a file in another folder through XSLT's document(). The test accepts
// either outcome, no report at all or a report without the foreign text.
TEST_F(ReportGeneratorTest, TemplatesReadNothingOutsideTheReportFolder)
{
    test::TempFolder outside;
    outside.write("secret.xml", "<secret>hidden</secret>");
    install.writeFile("Report/Detailed.xsl",
                      QStringLiteral("<?xml version=\"1.0\"?><xsl:stylesheet version=\"1.0\" "
                                     "xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\"><xsl:template match=\"/\">"
                                     "<p><xsl:value-of select=\"document('%1')\"/></p></xsl:template></xsl:stylesheet>")
                          .arg(outside.file("secret.xml"))
                          .toUtf8());
    const auto report = generator().genOverviewReport(fixture("display4.xml"));
    EXPECT_FALSE(report && report->contains("hidden"));
}

// Saves twice under one name. The first text has letters outside Latin-1, and the second must
// replace it completely.
TEST_F(ReportGeneratorTest, SavedAsUtf16WithByteOrderMarkAndOverwritten)
{
    const auto gen = generator();
    ASSERT_TRUE(gen.save("Detailed Report.htm", QString::fromUtf8("first ąč"), cache.path()));
    const auto saved = gen.save("Detailed Report.htm", QString::fromUtf8("second é"), cache.path());
    ASSERT_TRUE(saved);
    // The report folder of the installation is the first choice; the third argument of save is the
    // fallback folder, which must stay empty as long as the first choice works.
    EXPECT_EQ(saved->folder, install.file("Report"));
    EXPECT_EQ(saved->path, install.file("Report/Detailed Report.htm"));
    const QByteArray bytes = test::readAll(saved->path);
    // The length is given because the bytes contain zeros, at which a plain literal would be cut
    // off. It is 2 bytes of mark plus 8 characters of 2 bytes, 18 in all.
    EXPECT_EQ(bytes, QByteArray("\xFF\xFEs\0e\0c\0o\0n\0d\0 \0\xE9\0", 18));
    EXPECT_EQ(decodeReport(bytes), QString::fromUtf8("second é"));
    EXPECT_TRUE(QDir(cache.path()).isEmpty());
}

// If the report cannot be written to the installation, report and pictures go to the fallback
// folder together, because the HTML names its pictures without a path. Only when that folder
// refuses too does a message appear.
TEST_F(ReportGeneratorTest, UnwritableReportFolderFallsBackWithEveryPicture)
{
    ASSERT_TRUE(registry.storeDealerTexts("English", {"Shop", "", ""}));
    // a folder in the report file's place: the file cannot be created there, even for root
    ASSERT_TRUE(QDir().mkpath(install.file("Report/Customer Handout.htm")));
    const QString fallback = cache.file("kivocps/Report");
    const auto saved = generator().produce(ReportGenerator::Kind::Handout, fixture("display4.xml"), fallback);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->folder, fallback);
    EXPECT_EQ(saved->path, fallback + "/Customer Handout.htm");
    EXPECT_TRUE(saved->hasPictures);
    EXPECT_TRUE(saved->displayModel);
    EXPECT_TRUE(decodeReport(test::readAll(saved->path)).contains("src=\"Display.jpg\""));
    // The pictures of both model kinds are copied, although this profile is a display model.
    for (bool display : {true, false})
        EXPECT_EQ(ReportPictures::found(fallback, display), ReportPictures::names(display));
    EXPECT_EQ(test::readAll(fallback + "/3.jpg"), test::readAll(install.file("Report/3.jpg")));

    // neither folder takes it: message 420
    ASSERT_TRUE(QFile::remove(saved->path));
    // Blocks the fallback in the same way, with a folder where the file should go.
    ASSERT_TRUE(QDir().mkpath(saved->path));
    EXPECT_FALSE(generator().produce(ReportGenerator::Kind::Handout, fixture("display4.xml"), fallback));
    // A single 420 also proves that the earlier, successful fallback told the user nothing.
    EXPECT_EQ(shown, QList<int>{420});
}

// Checks the picture lists and how a model number picks one. The sizes agree with three named
// pictures followed by numbered ones, up to 15.jpg for display models: 3 + 15 = 18.
TEST(ReportPicturesTest, ListsAndModelKind)
{
    EXPECT_EQ(ReportPictures::names(true).size(), 18);
    EXPECT_EQ(ReportPictures::names(false).size(), 14);
    EXPECT_EQ(ReportPictures::names(false).mid(0, 4),
              (QStringList{"HandoutHeader.jpg", "HandoutFooter.jpg", "Rotary.jpg", "1.jpg"}));
    EXPECT_EQ(ReportPictures::names(true).last(), "15.jpg");
    EXPECT_TRUE(ReportPictures::isDisplayModel("QUD41907"));
    // The third character decides, in either case. A number too short to have one, such as "QU",
    // counts as no display model.
    EXPECT_TRUE(ReportPictures::isDisplayModel("QUd41907"));
    EXPECT_FALSE(ReportPictures::isDisplayModel("QUR41907"));
    EXPECT_FALSE(ReportPictures::isDisplayModel("QU"));
    // every picture of both lists is installed
    for (bool display : {true, false})
        EXPECT_EQ(ReportPictures::found(test::sourceDataDir() + "/Report", display), ReportPictures::names(display));
}

// Covers which files go into a mail and how they are handed to xdg-email. Two pictures are left
// out on purpose, to show that missing ones are skipped rather than listed.
TEST(ReportMailTest, AttachmentsAndMailProgramArguments)
{
    test::TempFolder folder;
    for (const QString& name : ReportPictures::names(true))
        if (name != "12.jpg" && name != "13.jpg")
            folder.write(name, "jpg");
    const QString report = folder.file("Customer Handout.htm");
    // With the picture flag false the report goes alone, even though the pictures lie in the same
    // folder. The report file itself is never written here, so its existence is not checked.
    EXPECT_EQ(ReportMail::attachments(folder.file("Detailed Report.htm"), folder.path(), false, true),
              QStringList{folder.file("Detailed Report.htm")});
    const auto handout = ReportMail::attachments(report, folder.path(), true, true);
    ASSERT_TRUE(handout);
    // The report plus 16 of the 18 pictures.
    ASSERT_EQ(handout->size(), 17);
    EXPECT_EQ(handout->first(), report);
    EXPECT_EQ(handout->at(1), folder.file("HandoutHeader.jpg"));
    EXPECT_FALSE(handout->contains(folder.file("12.jpg")));
    test::TempFolder empty;
    // A handout with none of its pictures present gives no list at all, not a list with just the
    // report.
    EXPECT_FALSE(ReportMail::attachments(empty.file("Customer Handout.htm"), empty.path(), true, false));

    const QStringList args = ReportMail::xdgEmailArguments({"/r/Customer Handout.htm", "/r/1.jpg"});
    // Each file gets its own --attach, and a path with blanks stays one argument without quoting.
    EXPECT_EQ(args, (QStringList{"--utf8", "--attach", "/r/Customer Handout.htm", "--attach", "/r/1.jpg"}));
}

// The margins lie in the user's page setup values. Setting the report's margins returns the old
// values as a list, and handing that list to restore puts them back.
TEST(PageMarginsTest, SetAndRestoreOnTheUserHive)
{
    test::TempFolder tmp;
    Hive user(tmp.file("user.ini"), Hive::Access::ReadWrite);
    const QString key = PageMargins::pageSetupKey();
    // no values before: afterwards all four exist as empty strings
    const QStringList previous = PageMargins::setReportMargins(user);
    // A value that does not exist reads as an empty string, so restore cannot tell the two apart
    // and writes "" for each.
    EXPECT_EQ(previous, QStringList(4, QString()));
    EXPECT_EQ(user.readString(key, "margin_left"), "0.23667");
    EXPECT_EQ(user.readString(key, "margin_bottom"), "0.16667");
    PageMargins::restore(user, previous);
    for (const QString& name : PageMargins::valueNames())
        EXPECT_EQ(user.queryValue(key, name), RegValue::sz(""));

    ASSERT_TRUE(user.setValue(key, "margin_top", RegValue::sz("0.75")));
    const QStringList held = PageMargins::setReportMargins(user);
    // The list has a fixed order with the top margin third. The other three are the empty strings
    // left by the first restore.
    EXPECT_EQ(held, (QStringList{"", "", "0.75", ""}));
    EXPECT_EQ(user.readString(key, "margin_top"), "0.16667");
    PageMargins::restore(user, held);
    EXPECT_EQ(user.readString(key, "margin_top"), "0.75");
}

} // namespace
} // namespace kivo

namespace kivo {
namespace {

// Renders both reports for each installed model template, so a model whose profile differs from
// the fixture is covered too. Without templates the test is skipped rather than passed.
TEST_F(ReportGeneratorTest, BothReportsOfEveryModelTemplate)
{
    const QStringList templates = QDir(install.file("profiletemplate")).entryList({"*.rc9"}, QDir::Files);
    if (templates.isEmpty())
        GTEST_SKIP() << "no model templates installed yet";
    ASSERT_TRUE(registry.storeDealerTexts("English", {"Shop", "Notes", "Phone"}));
    for (const QString& name : templates) {
        QString profile;
        ASSERT_TRUE(SettingFileReader::readTextFile(install.file("profiletemplate/" + name), profile));
        const ProfileFacts facts = factsOf(profile, ",");
        const auto handout = generator("English", ",").genSpecReport(profile);
        const auto detailed = generator("English", ",").genOverviewReport(profile);
        // The file name goes into the failure text, as the loop would otherwise hide which model
        // broke.
        ASSERT_TRUE(handout && detailed) << name.toStdString();
        const QString handoutText = htmlText(*handout);
        const QString detailedText = htmlText(*detailed);
        for (const QString& channel : facts.names) {
            EXPECT_TRUE(handoutText.contains(channel)) << name.toStdString() << ": " << channel.toStdString();
            EXPECT_TRUE(detailedText.contains(channel)) << name.toStdString() << ": " << channel.toStdString();
        }
        // Frequencies are looked for in the detailed report alone; channel names are expected in
        // both.
        for (const QString& mhz : facts.frequencies)
            EXPECT_TRUE(detailedText.contains(mhz)) << name.toStdString() << ": " << mhz.toStdString();
    }
    EXPECT_TRUE(shown.isEmpty());
}

} // namespace
} // namespace kivo
