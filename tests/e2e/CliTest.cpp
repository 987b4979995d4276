/*
 * Runs the command line program as a user would and checks its exit code, output and error text.
 * Each test builds its own installation, damages or reads its files where needed, and passes it to
 * the helper with the arguments. Three exit codes are expected: 0 for success, 1 for a file that
 * is absent or unusable, 2 for a call that is itself wrong.
 */
#include "CliRunner.h"
#include "settings/SettingFileReader.h"

#include <gtest/gtest.h>

#include <functional>

using namespace kivo;

using test::CliRun;

namespace {
CliRun cli(const test::TestInstallation& install, const QStringList& args) { return test::runCli(install, args); }
} // namespace

TEST(Cli, CatalogPrintsTheInstallation)
{
    test::TestInstallation install;
    const CliRun r = cli(install, {"catalog"});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    for (const char* line : {"Region: Europe", "Codeplug version: 3", "Supported region codes: 07, 12", "  German        Deutsch"})
        EXPECT_TRUE(r.out.contains(QString::fromUtf8(line))) << line << "\n" << r.out.toStdString();
}

TEST(Cli, MissingOrMalformedSettingFileFailsWith315)
{
    const std::function<void(const test::TestInstallation&)> breakages[] = {
        [](const test::TestInstallation& i) { i.removeFile("lib/HelpPanMap.stv"); },
        [](const test::TestInstallation& i) { i.writeFile("lib/HelpPanMap.stv", "<?xml version=\"1.0\"?><a>"); },
        // a codeplug version that is no number would refuse every profile as too new
        [](const test::TestInstallation& i) {
            // The replacement works on the exact text, so the region file has to hold version 3
            // for this case to break anything.
            QByteArray region = test::readAll(i.file("lib/Region.stv"));
            region.replace("<CPVersion>3</CPVersion>", "<CPVersion>three</CPVersion>");
            i.writeFile("lib/Region.stv", region);
        },
    };
    for (const auto& breakage : breakages) {
        // A new installation for each breakage keeps the damage of one case out of the next; the
        // two commands below share it.
        test::TestInstallation install;
        breakage(install);
        for (const QStringList& args : {QStringList{"catalog"}, QStringList{"new", "Q5 UHF Display 19 Channels", "-o", install.file("n.rc9")}}) {
            const CliRun r = cli(install, args);
            EXPECT_EQ(r.code, 1) << args.join(' ').toStdString();
            EXPECT_EQ(r.err.trimmed(), QStringLiteral("Some files needed by CPS are not available.\nPlease reinstall CPS."));
            EXPECT_TRUE(r.out.isEmpty());
        }
    }
}

TEST(Cli, TextPrintsALanguageFileAsItStands)
{
    test::TestInstallation install;
    const QByteArray german = test::readAll(install.file("lang/German.strings"));
    // Without this start the test would not exercise the misleading case, so it stops here.
    ASSERT_TRUE(german.startsWith("# ")); // what the reader of installed files takes for scrambled
    const CliRun r = cli(install, {"text", install.file("lang/German.strings")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.toUtf8(), german);
}

TEST(Cli, ScrambleAndTextRoundTrip)
{
    test::TestInstallation install;
    test::TempFolder tmp;
    const QString plain = tmp.write("plain.xml", "<?xml version=\"1.0\"?>\n<a b=\"\xC3\xA9\"/>\n");
    // an 8-bit input is read in the code page; write a UTF-16 one to keep the é exact
    QByteArray utf16("\xFF\xFE", 2);
    // Each UTF-16 unit goes out low byte first, as the FF FE mark announces: é is U+00E9 and
    // becomes E9 00.
    for (QChar c : QString::fromUtf8("<?xml version=\"1.0\"?>\n<a b=\"é\"/>\n"))
        utf16.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    const QString input = tmp.write("in.xml", utf16);
    const QString output = tmp.file("out.rc9");
    EXPECT_EQ(cli(install, {"scramble", input, output}).code, 0);
    const QByteArray bytes = test::readAll(output);
    EXPECT_TRUE(bytes.startsWith("\xFF\xFE"));
    // The length is given because the zero bytes would end the literal after the x. Finding these
    // five bytes would mean that "xml" is still readable in the output.
    EXPECT_FALSE(bytes.contains(QByteArrayView("x\0m\0l", 5)));
    const CliRun r = cli(install, {"text", output});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, QString::fromUtf8("<?xml version=\"1.0\"?>\n<a b=\"é\"/>\n"));
    EXPECT_EQ(cli(install, {"text", tmp.file("absent")}).code, 1);
    // The output name is left out here, which is a wrong call (2), unlike the absent file above
    // (1).
    EXPECT_EQ(cli(install, {"scramble", plain}).code, 2);
    EXPECT_EQ(cli(install, {"no-such-command"}).code, 2);
}
