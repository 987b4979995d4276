/*
 * Starts the application environment on throw-away installations and checks what it offers, or
 * with which message it refuses. A test first damages files or machine settings of its
 * installation where it needs to, then passes the hives and a message sink as options, mostly
 * through start(). A null environment pointer means that the start was refused, and the collected
 * numbers tell why.
 */
#include "TestSupport.h"
#include "platform/StringTable.h"
#include "settings/AppEnvironment.h"

#include <gtest/gtest.h>

using namespace kivo;

namespace {

struct Started {
    std::unique_ptr<AppEnvironment> env;
    QList<int> messages;
};

Started start(const test::TestInstallation& install, std::function<bool()> check = {})
{
    Started s;
    AppEnvironment::Options options;
    options.machineHiveOption = install.machineHive();
    options.userHiveOption = install.userHive();
    options.sink = [&s](int number, const QString&) { s.messages << number; };
    options.scriptEngineCheck = std::move(check);
    s.env = AppEnvironment::start(options);
    return s;
}

} // namespace

TEST(AppEnvironment, StartsOnTheInstalledTree)
{
    test::TestInstallation install;
    Started s = start(install);
    ASSERT_TRUE(s.env) << "messages: " << s.messages.size();
    EXPECT_TRUE(s.messages.isEmpty());
    EXPECT_EQ(s.env->regionName(), QStringLiteral("Europe"));
    EXPECT_EQ(s.env->languageKey(), QStringLiteral("English"));
    EXPECT_EQ(s.env->decimalSeparator(), QStringLiteral("."));
    EXPECT_FALSE(s.env->modelRegions().isEmpty());
}

TEST(AppEnvironment, EveryMissingOrBrokenFileEndsWith315)
{
    const char* cases[] = {"lib/VisibleSetting.stv", "lib/ButtonList.stv", "lib/Region.stv", "lib/HelpPanMap.stv",
                           "lib/UpDownGradeSetting.stv", "profiletemplate/DataProfile.vbs", "profiletemplate/DataProfile.xsd"};
    // Five lib files are tried both missing and malformed, the two profiletemplate files only
    // missing, which makes 12 starts.
    for (const char* file : cases) {
        for (bool malformed : {false, true}) {
            if (malformed && QString(file).startsWith("profiletemplate"))
                continue; // only their presence is checked at start-up
            // A fresh installation for each case keeps the damage to one file.
            test::TestInstallation install;
            if (malformed)
                install.writeFile(file, "<?xml version=\"1.0\"?><unclosed>");
            else
                install.removeFile(file);
            Started s = start(install);
            EXPECT_FALSE(s.env) << file;
            // The whole list is compared, so a second message after 315 would fail too.
            EXPECT_EQ(s.messages, QList<int>{315}) << file << (malformed ? " malformed" : " missing");
        }
    }
}

TEST(AppEnvironment, EmptyInstallPathAndMissingEngine)
{
    test::TestInstallation install;
    install.setMachineString("InstallPath", "");
    EXPECT_EQ(start(install).messages, QList<int>{315});

    test::TestInstallation other;
    QString text;
    AppEnvironment::Options options;
    options.machineHiveOption = other.machineHive();
    options.userHiveOption = other.userHive();
    // This start is written out because start() keeps only message numbers, and here the text
    // matters.
    options.sink = [&](int, const QString& t) { text = t; };
    options.scriptEngineCheck = [] { return false; };
    EXPECT_FALSE(AppEnvironment::start(options));
    EXPECT_EQ(text, StringTable::Process().Format(381, {QStringLiteral("Q5 & Q7 CPS")}));
    EXPECT_TRUE(text.contains("Q5 & Q7 CPS"));
}

TEST(AppEnvironment, MissingLanguageFileFallsBackToEnglishOnce)
{
    test::TestInstallation install;
    install.setMachineString("DefaultLanguage", "German");
    install.removeFile("lang/German.strings");
    Started first = start(install);
    ASSERT_TRUE(first.env);
    EXPECT_EQ(first.messages, QList<int>{325});
    EXPECT_EQ(first.env->languageKey(), QStringLiteral("English"));
    // The installation is the same and the file is still missing, so the silence shows that the
    // fallback outlasts the first start.
    Started second = start(install);
    EXPECT_TRUE(second.messages.isEmpty());
}

TEST(AppEnvironment, ASettingFileThatCannotBeReadEndsWithItsMessage)
{
    test::TestInstallation install;
    install.removeFile("lib/Region.stv");
    // The link needs the old file gone. Its target exists and opens, but a read at offset 0 fails
    // even for root, which removed permissions would not achieve. So the file counts as unreadable
    // (131), not as missing (315).
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), install.file("lib/Region.stv")));
    Started s = start(install);
    EXPECT_FALSE(s.env);
    EXPECT_EQ(s.messages, QList<int>{131});
}
