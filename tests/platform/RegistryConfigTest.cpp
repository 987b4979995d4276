/*
 * Exercises RegistryConfig on two ini-backed hives: a read-only machine hive with the installed
 * defaults and a writable user hive that starts out empty. Most tests build a Fixture, let
 * initializeRegistry() copy the defaults into the user hive, and then check the stored values, the
 * texts read back and the message numbers collected in shown. The later tests go on to
 * Languages::offered() and Languages::startUp(), which build on the same settings. Those start-up
 * tests change the process-wide string table and language, which their TearDown() puts back.
 */
#include "platform/RegistryConfig.h"

#include "platform/Hive.h"
#include "platform/Languages.h"
#include "platform/StringTable.h"

#include "TestSupport.h"

#include <QSettings>
#include <gtest/gtest.h>

namespace kivo {
namespace {

const QString kApp = RegistryConfig::applicationKey();
const QString kGermanKey = kApp + "\\Language\\German";

// Several tests depend on what this text leaves out: German has no DealerInfoRight, English has no
// GUIResource, and French has no section. The English section must stay last, because one test
// appends a line that is meant to land in it.
const QByteArray kMachine =
    "[Software\\Corvalle\\Kivo%20BR%20China%20Dealer%20CPS]\n"
    "DefaultLanguage=sz:German%00\n"
    "InstallPath=sz:install%00\n"
    "ShowContextHelp=dword:1\n"
    "[Software\\Corvalle\\Kivo%20BR%20China%20Dealer%20CPS\\Language\\German]\n"
    "GUIResource=sz:lang/German.strings%00\n"
    "HelpFileName=sz:help\\\\German.html%00\n"
    "DealerInfoLeft=multi:Shop%00Street%00%00\n"
    "DealerInfoMiddle=multi:%00\n"
    "[Software\\Corvalle\\Kivo%20BR%20China%20Dealer%20CPS\\Language\\English]\n"
    "HelpFileName=sz:help/English.html%00\n";

// Fresh hives in a temporary folder and a recorder of the messages shown.
struct Fixture {
    // The folder is declared first because user already needs its path while the members are
    // initialized; it is also destroyed last, after the hives and the config that work in it.
    test::TempFolder tmp;
    QList<int> shown;
    std::unique_ptr<Hive> machine;
    Hive user{tmp.file("user/user.ini"), Hive::Access::ReadWrite};
    std::unique_ptr<RegistryConfig> config;

    explicit Fixture(const QByteArray& machineText = kMachine)
    {
        machine = std::make_unique<Hive>(tmp.write("etc/machine.ini", machineText), Hive::Access::ReadOnly);
        // The callback captures this, so a Fixture has to stay where it was built. It also
        // compares each text with the string table, so the tests below only need to compare
        // numbers.
        config = std::make_unique<RegistryConfig>(*machine, user, [this](int n, const QString& text) {
            EXPECT_EQ(text, StringTable::Process().LoadString(n));
            shown << n;
        });
    }
};

TEST(RegistryConfigTest, FirstStartOfANewUser)
{
    Fixture f;
    ASSERT_TRUE(f.config->initializeRegistry());
    EXPECT_TRUE(f.shown.isEmpty());
    for (const QString& key : QStringList{"Software\\Corvalle", kApp, kApp + "\\Language"})
        EXPECT_TRUE(f.user.keyExists(key)) << key.toStdString();
    EXPECT_EQ(f.config->readUserLanguage(), "German");
    // The user's language was not set by anyone: it is the machine's DefaultLanguage, copied into
    // CurrentLanguage.
    EXPECT_EQ(f.user.queryValue(kApp, "CurrentLanguage"), RegValue::sz("German"));
    EXPECT_EQ(f.config->readUserHelpPanePreference(), 1u);
    EXPECT_TRUE(f.config->helpPanePreferred());
    // dealer defaults: zero-separated strings become lines; an absent default an empty text
    EXPECT_EQ(f.user.queryValue(kGermanKey, "DealerInfoLeft"), RegValue::multiSz("Shop\r\nStreet\r\n"));
    EXPECT_EQ(f.user.valueSize(kGermanKey, "DealerInfoMiddle"), 0);
    EXPECT_EQ(f.user.valueSize(kGermanKey, "DealerInfoRight"), 0);
    // a second start changes nothing
    const QByteArray before = test::readAll(f.user.fileName());
    // Comparing the bytes of the file also catches a second start that rewrites equal values in
    // another order or form.
    ASSERT_TRUE(f.config->initializeRegistry());
    EXPECT_EQ(test::readAll(f.user.fileName()), before);
}

TEST(RegistryConfigTest, MachineHelpPreferenceOtherThanOneGivesZero)
{
    QByteArray machine = kMachine;
    // The user value is not a plain copy of the machine's: 1 stays 1, while the 2 set here arrives
    // as 0.
    machine.replace("ShowContextHelp=dword:1", "ShowContextHelp=dword:2");
    Fixture f(machine);
    ASSERT_TRUE(f.config->initializeRegistry());
    EXPECT_EQ(f.config->readUserHelpPanePreference(), 0u);
    EXPECT_FALSE(f.config->helpPanePreferred());
}

TEST(RegistryConfigTest, MissingMachineDefaultsFailWithMessage130OnlyForANewUser)
{
    // Each turn takes away one of the two defaults from an otherwise complete machine hive, which
    // shows that either one missing is enough to fail, and that message 130 comes once.
    for (const QByteArray& removed : {QByteArray("DefaultLanguage=sz:German%00\n"), QByteArray("ShowContextHelp=dword:1\n")}) {
        QByteArray machine = kMachine;
        machine.replace(removed, "");
        Fixture f(machine);
        EXPECT_FALSE(f.config->initializeRegistry()) << removed.constData();
        EXPECT_EQ(f.shown, QList<int>{130});
    }
    // an existing user starts without any machine values
    Fixture f("");
    ASSERT_TRUE(f.user.createKey(kApp));
    // With the language and the help preference already stored, nothing has to come from the empty
    // machine hive. The start still has work to do: it creates the key Language\French.
    ASSERT_TRUE(f.config->storeUserLanguage("French"));
    ASSERT_TRUE(f.config->storeHelpPanePreference(true));
    EXPECT_TRUE(f.config->initializeRegistry());
    EXPECT_TRUE(f.shown.isEmpty());
    EXPECT_TRUE(f.user.keyExists(kApp + "\\Language\\French"));
}

TEST(RegistryConfigTest, UnwritableUserHiveFailsWithMessage130)
{
    Fixture f;
    // The config of the Fixture is bound to its writable hive, so a second one is built over a
    // read-only hive at the same path. The user keys do not exist yet and cannot be created there,
    // which makes the start fail.
    Hive readOnlyUser(f.tmp.file("user/user.ini"), Hive::Access::ReadOnly);
    RegistryConfig config(*f.machine, readOnlyUser, [&](int n, const QString&) { f.shown << n; });
    EXPECT_FALSE(config.initializeRegistry());
    EXPECT_EQ(f.shown, QList<int>{130});
}

TEST(RegistryConfigTest, DealerDefaultsNeverOverwriteTheUsersTexts)
{
    Fixture f;
    ASSERT_TRUE(f.user.createKey(kGermanKey));
    // copyDealerDefaults() takes no language, so the user's current one has to be in the hive
    // before the call.
    ASSERT_TRUE(f.user.setValue(kApp, "CurrentLanguage", RegValue::sz("German")));
    ASSERT_TRUE(f.user.setValue(kGermanKey, "DealerInfoLeft", RegValue::multiSz(""))); // empty, yet the user's
    f.config->copyDealerDefaults();
    // The machine default for this value is "Shop" and "Street", so a size of 0 proves that the
    // existing value was kept. Whether a value exists decides, not whether it has text; the absent
    // DealerInfoRight is filled in by the same call.
    EXPECT_EQ(f.user.valueSize(kGermanKey, "DealerInfoLeft"), 0);
    EXPECT_TRUE(f.user.queryValue(kGermanKey, "DealerInfoRight"));
}

TEST(RegistryConfigTest, ConvertingADefault)
{
    const QChar z(u'\0');
    // One zero at the very end is dropped as the terminator and each other zero becomes CR LF.
    // With two zeros after Street one line end remains, with a single one none does, and a lone
    // zero leaves an empty text.
    EXPECT_EQ(RegistryConfig::convertDealerDefault(QString("Shop") + z + "Street" + z + z), "Shop\r\nStreet\r\n");
    EXPECT_EQ(RegistryConfig::convertDealerDefault(QString("Shop") + z + "Street" + z), "Shop\r\nStreet");
    EXPECT_EQ(RegistryConfig::convertDealerDefault("no zero"), "no zero");
    EXPECT_EQ(RegistryConfig::convertDealerDefault(QString(z)), "");
    EXPECT_EQ(RegistryConfig::convertDealerDefault(QString()), "");
}

TEST(RegistryConfigTest, DealerDialogRoundTripAndLimits)
{
    Fixture f;
    ASSERT_TRUE(f.config->initializeRegistry());
    // 250 characters take 500 bytes as UTF-16, the size checked below. The bare line feed in the
    // second text is stored as CR LF and comes back that way, so stored differs from texts in that
    // one place.
    const DealerTexts texts{QString(250, u'x'), "Note 1\nNote 2", ""};
    ASSERT_TRUE(f.config->storeDealerTexts("German", texts));
    EXPECT_EQ(f.user.valueSize(kGermanKey, "DealerInfoLeft"), 500);
    EXPECT_EQ(f.user.queryValue(kGermanKey, "DealerInfoMiddle"), RegValue::multiSz("Note 1\r\nNote 2"));
    EXPECT_EQ(f.user.valueSize(kGermanKey, "DealerInfoRight"), 0);
    const DealerTexts stored{texts.left, "Note 1\r\nNote 2", ""};
    EXPECT_EQ(f.config->readDealerTextsForDialog("German"), stored);
    EXPECT_EQ(f.config->readDealerTextsForReport("German"), stored);

    // 502 bytes still open (and no unit beyond the value is read); 503 are refused with 375
    ASSERT_TRUE(f.user.setValue(kGermanKey, "DealerInfoRight", RegValue::multiSz(QString(251, u'y'))));
    EXPECT_EQ(f.config->readDealerTextsForDialog("German")->right, QString(251, u'y'));
    // The same 251 characters fall on the other side of the limit as sz: that type counts its
    // terminating zero, so 251 * 2 + 2 = 504 bytes, while multiSz above gives 502.
    ASSERT_TRUE(f.user.setValue(kGermanKey, "DealerInfoRight", RegValue::sz(QString(251, u'y')))); // 504 bytes
    EXPECT_FALSE(f.config->readDealerTextsForDialog("German"));
    EXPECT_EQ(f.shown, QList<int>{375});
    EXPECT_EQ(f.config->readDealerTextsForReport("German")->right, QString(251, u'y')); // no limit there
    EXPECT_TRUE(f.shown.size() == 1);
}

TEST(RegistryConfigTest, DealerDialogFailures)
{
    Fixture f;
    ASSERT_TRUE(f.config->initializeRegistry());
    EXPECT_FALSE(f.config->readDealerTextsForDialog(""));
    EXPECT_FALSE(f.config->readDealerTextsForDialog("French")); // no user key
    EXPECT_FALSE(f.config->storeDealerTexts("French", {}));
    // An empty language gives 264; a language without a user key gives 373, both when reading and
    // when storing. Storing therefore does not create the key.
    EXPECT_EQ(f.shown, (QList<int>{264, 373, 373}));
    EXPECT_FALSE(f.config->readDealerTextsForReport("French"));

    // a value deleted by hand: the dialog and the report fail until the next start copies it again
    QSettings s(f.user.fileName(), QSettings::IniFormat);
    const QString middleKey = "Software/Corvalle/Kivo BR China Dealer CPS/Language/German/DealerInfoMiddle";
    // QSettings addresses the value with slashes where the hive uses backslashes. Without this
    // check a wrong path would make remove() do nothing, and the failure expected below would be
    // blamed on the wrong thing.
    ASSERT_TRUE(s.contains(middleKey));
    s.remove(middleKey);
    // The removal has to be on disk before the next read, since f.user is a separate object that
    // is already open and must notice the change through the file.
    s.sync();
    f.shown.clear();
    EXPECT_FALSE(f.config->readDealerTextsForDialog("German"));
    EXPECT_EQ(f.shown, QList<int>{263});
    EXPECT_FALSE(f.config->readDealerTextsForReport("German"));
    ASSERT_TRUE(f.config->initializeRegistry());
    EXPECT_TRUE(f.config->readDealerTextsForDialog("German"));

    // a store into a read-only hive shows 374
    Hive readOnlyUser(f.user.fileName(), Hive::Access::ReadOnly);
    RegistryConfig config(*f.machine, readOnlyUser, [&](int n, const QString&) { f.shown << n; });
    f.shown.clear();
    EXPECT_FALSE(config.storeDealerTexts("German", {}));
    EXPECT_EQ(f.shown, QList<int>{374});
}

TEST(RegistryConfigTest, InstalledFilePaths)
{
    Fixture f;
    ASSERT_TRUE(f.config->initializeRegistry());
    // InstallPath holds just "install", which is resolved against the folder of machine.ini, that
    // is etc. The backslash in the German HelpFileName becomes a slash in the path below.
    const QString install = f.tmp.path() + "/etc/install"; // relative to the machine hive's folder
    EXPECT_EQ(f.config->readInstallPath(), install);
    EXPECT_EQ(f.config->helpFilePath("German"), install + "/help/German.html");
    EXPECT_EQ(f.config->helpFilePath("English"), install + "/help/English.html");
    EXPECT_EQ(f.config->helpFilePath("French"), "");
    EXPECT_EQ(f.config->helpFilePath(""), "");
    EXPECT_EQ(f.config->resourceLibraryPath(), install + "/lang/German.strings");
    ASSERT_TRUE(f.config->storeUserLanguage("English"));
    EXPECT_EQ(f.config->resourceLibraryPath(), ""); // English has no GUIResource

    QByteArray absolute = kMachine;
    // The trailing slash is there on purpose: the path read back is /opt/kivo without it, and an
    // absolute path is not joined to the folder of the hive.
    absolute.replace("InstallPath=sz:install%00", "InstallPath=sz:/opt/kivo/%00");
    EXPECT_EQ(Fixture(absolute).config->readInstallPath(), "/opt/kivo");
    QByteArray empty = kMachine;
    empty.replace("InstallPath=sz:install%00", "InstallPath=sz:%00");
    Fixture e(empty);
    EXPECT_EQ(e.config->readInstallPath(), "");
    EXPECT_EQ(e.config->helpFilePath("German"), ""); // nothing installed is reachable
}

// A catalog language without an installed resource file is not offered: choosing it would only
// bring the missing-file message at the next start.
TEST(RegistryConfigTest, OnlyLanguagesWithTheirResourceFileAreOffered)
{
    QByteArray machine = kMachine;
    machine += "[Software\\Corvalle\\Kivo%20BR%20China%20Dealer%20CPS\\Language\\Dutch]\n"
               "GUIResource=sz:lang/Dutch.strings%00\n";
    Fixture f(machine);
    // German names a resource file that has not been written yet, and French and Dutch have none
    // to load either. English needs no GUIResource to be offered.
    EXPECT_EQ(Languages::offered({"English", "German", "French", "Dutch"}, *f.config), QStringList{"English"});
    f.tmp.write("etc/install/lang/German.strings", "130\tRegistrierungsfehler\n");
    // An empty file is enough for Dutch to be offered, so the offer depends on the file being
    // there and not on its content. The result comes back sorted, not in the order of the catalog.
    f.tmp.write("etc/install/lang/Dutch.strings", "");
    EXPECT_EQ(Languages::offered({"English", "German", "French", "Dutch"}, *f.config), (QStringList{"Dutch", "English", "German"}));
    EXPECT_EQ(Languages::offered({"German"}, *f.config), (QStringList{"English", "German"})) << "English is always there";
}

// Start-up steps 6 and 7: the language resource file of the user's language.
struct LanguageStartUp : ::testing::Test {
    // Both settings belong to the process and outlive a test; without the reset, German texts and
    // the German separator would reach the tests that run afterwards.
    void TearDown() override
    {
        StringTable::Process().resetToEnglish();
        Languages::setProcessLanguage(QString());
    }
};

TEST_F(LanguageStartUp, LoadsTheLanguageFileAndFixesTheSeparator)
{
    Fixture f;
    f.tmp.write("etc/install/lang/German.strings", "130\tRegistrierungsfehler\n");
    ASSERT_TRUE(f.config->initializeRegistry());
    // startUp() must follow initializeRegistry(), which has just stored German as the user's
    // language; the file to load and the comma as separator both follow from it.
    Languages::startUp(*f.config, [&](int n, const QString&) { f.shown << n; });
    EXPECT_TRUE(f.shown.isEmpty());
    EXPECT_EQ(StringTable::Process().LoadString(130), "Registrierungsfehler");
    EXPECT_EQ(Languages::processLanguage(), "German");
    EXPECT_EQ(Languages::decimalSeparator(), ",");
}

TEST_F(LanguageStartUp, MissingFileFallsBackToEnglishWithMessage325)
{
    Fixture f; // GUIResource names a file that is not there
    ASSERT_TRUE(f.config->initializeRegistry());
    QString text;
    Languages::startUp(*f.config, [&](int n, const QString& t) { f.shown << n; text = t; });
    EXPECT_EQ(f.shown, QList<int>{325});
    EXPECT_EQ(text, "The language resource file is missing. The CPS will start with English language version.");
    // The fallback is written to the user hive, not just used for this run. That is why the second
    // startUp() below finds English and shows nothing.
    EXPECT_EQ(f.config->readUserLanguage(), "English");
    EXPECT_EQ(Languages::processLanguage(), "English");
    EXPECT_EQ(Languages::decimalSeparator(), ".");
    EXPECT_TRUE(StringTable::Process().isEnglish());
    // the next start stays English and quiet
    f.shown.clear();
    Languages::startUp(*f.config, [&](int n, const QString&) { f.shown << n; });
    EXPECT_TRUE(f.shown.isEmpty());
}

TEST_F(LanguageStartUp, EnglishNeverLoadsAFile)
{
    QByteArray machine = kMachine;
    machine.replace("DefaultLanguage=sz:German%00", "DefaultLanguage=sz:English%00");
    // Appended text continues the last section of kMachine, the English one. English thus names a
    // resource file that really exists, and the table staying English shows that it is not loaded.
    machine += "GUIResource=sz:lang/German.strings%00\n"; // under Language\English
    Fixture f(machine);
    f.tmp.write("etc/install/lang/German.strings", "130\tRegistrierungsfehler\n");
    ASSERT_TRUE(f.config->initializeRegistry());
    Languages::startUp(*f.config, {});
    EXPECT_TRUE(StringTable::Process().isEnglish());
    EXPECT_EQ(Languages::processLanguage(), "English");
}

} // namespace
} // namespace kivo
