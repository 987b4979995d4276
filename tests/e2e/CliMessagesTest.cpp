// What the command line says when something is wrong: the cause, the file, the field, the flag.

#include "CliRunner.h"

#include <QFile>
#include <gtest/gtest.h>

#include <unistd.h>

// gtest prints QStrings as text.
[[maybe_unused]] static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace kivo::test {
namespace {

const QString kTemplate = QStringLiteral("Q5 UHF Display 19 Channels");
const QString kRadios = QStringLiteral(KIVOCPS_TESTS_DIR "/codeplug/data/");

// Each test starts with a good profile made by the program itself, its XML text as show prints it,
// and the path of an installed demo radio for the simulated cable. The tests damage copies of the
// text or pass the wrong kind of file, and then check the exit code, the message and that no
// output appeared.
class CliMessagesTest : public ::testing::Test {
protected:
    // A failed ASSERT in SetUp keeps gtest from running the test body, so no test works with an
    // empty profile text.
    void SetUp() override
    {
        profile = folder.file("shop.rc9");
        ASSERT_EQ(run({"new", kTemplate, "-o", profile}).code, 0);
        const CliRun shown = run({"show", profile});
        ASSERT_EQ(shown.code, 0);
        xml = shown.out.toUtf8();
        demoRadio = install.file("demo/" + kTemplate + ".radio");
    }
    // The data and cache directories lie in the test's temporary folder, so runs leave those of
    // the user alone. Runs of the same test share them.
    CliRun run(const QStringList& args) const
    {
        return runCli(install, args, {.environment = {"XDG_DATA_HOME=" + folder.file("data"), "XDG_CACHE_HOME=" + folder.file("cache")}});
    }
    // The profile text with one change, as a file.
    QString broken(const char* name, const char* from, const char* to) const
    {
        QByteArray text = xml;
        // If the text to change is not in the profile, the copy would stay valid and the test
        // would fail later for a misleading reason; this check names the text that was not found.
        EXPECT_TRUE(text.contains(from)) << from;
        // replace() changes every occurrence, not only the first, so the pattern must be specific
        // enough to hit just the intended place.
        text.replace(from, to);
        return folder.write(QString::fromLatin1(name), text);
    }

    TestInstallation install;
    TempFolder folder;
    QString profile;
    QByteArray xml;
    QString demoRadio;
};

} // namespace

// Every command that opens a profile names the file, the reason, the line and the place; report
// too, instead of the missing-files message.
TEST_F(CliMessagesTest, AProfileThatDoesNotLoadSaysWhyInEveryCommand)
{
    struct Case {
        QString file;
        QStringList said;
    };
    // Three kinds of damage: XML that is not well formed because a tag is left open, an attribute
    // that is not allowed, and a known attribute with a value of the wrong type.
    const Case cases[] = {
        {broken("unclosed.xml", "<channels>", "<channels><channel"), {"Line: 2, Pos: ", "SRC: …"}},
        {broken("unknown.xml", "name=\"CHAN 1\"", "name=\"CHAN 1\" colour=\"red\""),
         {"attribute 'colour': The attribute 'colour' is not allowed.", "name=\"CHAN 1\" colour=\"red\""}},
        {broken("value.xml", "vox_level=\"3\"", "vox_level=\"abc\""), {"attribute 'vox_level': 'abc' is not a valid value"}},
    };
    for (const Case& c : cases) {
        for (const QStringList& args : {QStringList{"check", c.file}, QStringList{"show", c.file, "--table"},
                                        QStringList{"edit", c.file, "-o", folder.file("out.rc9"), "--add-channel"},
                                        QStringList{"report", c.file, "--kind", "detailed", "-o", folder.file("r.htm")},
                                        QStringList{"--cable", "sim:" + demoRadio, "write", c.file}}) {
            SCOPED_TRACE(args.join(' ').toStdString());
            const CliRun r = run(args);
            EXPECT_EQ(r.code, 1);
            // The message must be the very start of stderr, so a warning or progress output
            // printed before it would fail the test.
            EXPECT_TRUE(r.err.startsWith("Invalid profile.\nProfile Loading Error.\nFile: " + c.file + "\nDesc: ")) << r.err.toStdString();
            for (const QString& part : c.said)
                EXPECT_TRUE(r.err.contains(part)) << part.toStdString() << "\n" << r.err.toStdString();
            EXPECT_FALSE(r.err.contains("Some files needed")) << r.err.toStdString();
        }
    }
    // edit and report were given these paths in all three cases, so one look after the loops
    // covers every run.
    EXPECT_FALSE(QFile::exists(folder.file("out.rc9")));
    EXPECT_FALSE(QFile::exists(folder.file("r.htm")));
}

TEST_F(CliMessagesTest, ARadioFileAndAProfileAreToldApart)
{
    for (const QStringList& args : {QStringList{"check", demoRadio}, QStringList{"show", demoRadio},
                                    QStringList{"edit", demoRadio, "-o", folder.file("o.rc9"), "--add-channel"}}) {
        const CliRun r = run(args);
        EXPECT_EQ(r.code, 1) << args.join(' ').toStdString();
        EXPECT_TRUE(r.err.startsWith("\"" + demoRadio + "\" is a radio file (the memory of a radio), not a profile."))
            << r.err.toStdString();
    }
    // The profile stands in for the radio file here. In the xml2image call it is right as the
    // first argument and wrong only as the value of --radio.
    for (const QStringList& args : {QStringList{"image2xml", profile}, QStringList{"restore", profile},
                                    QStringList{"xml2image", profile, "--radio", profile, "-o", folder.file("o.radio")}}) {
        const CliRun r = run(QStringList{"--cable", "sim:" + demoRadio} + args);
        EXPECT_EQ(r.code, 1) << args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains("\"" + profile + "\" is a profile, not a radio file.")) << r.err.toStdString();
    }
}

// A value a field cannot take or a rule refuses names the field, the value and what it takes; a
// question nobody answered names the flags that answer it. Nothing is saved in any of these.
TEST_F(CliMessagesTest, RefusalsNameTheFieldTheValueAndWhatAnswers)
{
    struct Case {
        QStringList ops;
        int exit;
        QStringList said;
    };
    // Exit 3 goes with a "refused:" message: the field exists, but its value or the change breaks
    // a rule, as with the 11 characters of ABCDEFGHIJK in a name that holds 8. Exit 2 means that
    // the request could not be carried out as given: an unknown field or channel, a value that
    // cannot be read as one of the field, such as the tone 12.3 below 67.0, or a question without
    // an answer. The last two cases delete the same channel: without a flag the question stays
    // open and gives 2, with --no it gives 3.
    const Case cases[] = {
        {{"--set", "channel[1]@name=ABCDEFGHIJK"}, 3,
         {"refused: 222: ", "channel 1 \"CHAN 1\" name: \"ABCDEFGHIJK\" is too long; it holds at most 8 characters."}},
        {{"--set", "setting@vox_level=12"}, 3,
         {"refused: 261: Invalid Value.", "setting vox_level: \"12\" was not accepted; the field takes one of 0 (Low), 1 (Medium), 2 (High), 3 (OFF)."}},
        {{"--set", "setting@side1_but=mon"}, 3,
         {"refused: 281: One feature can not be assigned to multiple buttons.", "setting side1_but: \"mon\""}},
        {{"--set", "channel[1]@colour=red"}, 2, {"channel 1 \"CHAN 1\" has no field \"colour\". Its fields: rx_freq_ndx, rx_code,"}},
        {{"--set", "channel[1]@rx_code=12.3"}, 2,
         {"channel 1 \"CHAN 1\" rx_code: \"12.3\" is not a value of this field; it takes none, a tone (67.0 to 250.3), "
          "a DPL code (D023N, or D023I inverted), CPL1 to CPL6, CDPL1 to CDPL6, or a code number up to 219."}},
        {{"--set", "frequency[2]@bandwidth=wide"}, 2, {"takes one of 12.5, 25, 12.5/25, 25/12.5."}},
        {{"--set", "setting@PLcode124=sixty"}, 2, {"it takes a tone in hertz with at most one decimal (67.0)."}},
        {{"--set", "setting@PLcode214=D089"}, 2, {"it takes a DPL code as three octal digits (023 or D023)."}},
        {{"--set", "channel[2]@rx_freq_ndx=446.5"}, 2, {"no entry of the frequency table holds 446.500000 MHz"}},
        {{"--set", "channel[BOAT]@name=X"}, 2, {"There is no channel BOAT (the profile has 19)."}},
        {{"--delete-channel", "1"}, 2, {"Question: This channel is assigned to a Preset Channel button.", "Not answered: give --yes or --no."}},
        {{"--no", "--delete-channel", "1"}, 3, {"refused: 401: "}},
    };
    const QString out = folder.file("out.rc9");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ops.join(' ').toStdString());
        // Each case edits the same source profile and must leave no output, so no case depends on
        // the one before it.
        const CliRun r = run(QStringList{"edit", profile, "-o", out} + c.ops);
        EXPECT_EQ(r.code, c.exit);
        for (const QString& part : c.said)
            EXPECT_TRUE(r.err.contains(part)) << part.toStdString() << "\n" << r.err.toStdString();
        // The missing first letter lets this match both "Error: Error" and "error: Error", a
        // prefix printed twice.
        EXPECT_FALSE(r.err.contains("rror: Error")) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(out));
    }
}

// An existing file is replaced only with --force; the file stays as it was and the message says so.
TEST_F(CliMessagesTest, NothingIsReplacedWithoutForce)
{
    const QString target = folder.write("existing", "keep");
    const QString sim = "sim:" + demoRadio;
    // One command for each way of writing a file, all aimed at the same target. report appears
    // twice because -o and --pdf are separate outputs.
    const QList<QStringList> writers = {
        {"new", kTemplate, "-o", target},
        {"report", profile, "--kind", "detailed", "-o", target},
        {"report", profile, "--kind", "detailed", "--pdf", target},
        {"image2xml", demoRadio, "-o", target},
        {"xml2image", profile, "--radio", demoRadio, "-o", target},
        {"demo-radio", kTemplate, "-o", target},
        {"--cable", sim, "read", "-o", target},
        {"--cable", sim, "dump", "-o", target},
    };
    for (const QStringList& args : writers) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const CliRun refused = run(args);
        EXPECT_EQ(refused.code, 1);
        EXPECT_TRUE(refused.err.contains("\"" + target + "\" already exists; give --force to replace it.")) << refused.err.toStdString();
        EXPECT_EQ(readAll(target), "keep");
        // Only --force is added to the refused command, so its success shows that the existing
        // file was the only obstacle.
        const CliRun forced = run(args + QStringList{"--force"});
        EXPECT_EQ(forced.code, 0) << forced.err.toStdString();
        EXPECT_NE(readAll(target), "keep");
        // The forced run has overwritten the target. Without "keep" put back, the next command
        // would fail the check that the file is unchanged.
        folder.write("existing", "keep");
    }
}

} // namespace kivo::test

namespace kivo::test {

// A cable that cannot be used says why, once and at once; the communication error stays for a
// radio that stopped answering.
TEST_F(CliMessagesTest, ACableThatCannotBeUsedSaysWhy)
{
    const QString locked = folder.write("locked-tty", "");
    // The empty set takes away every permission, the owner's too: the file exists but cannot be
    // opened, which must read differently from a missing cable.
    QFile::setPermissions(locked, {});
    struct Case {
        QString cable;
        QString said;
        // False only for the locked file, since permission bits do not stop root; that case is
        // skipped when the tests run as root.
        bool asRootToo = true;
    };
    // All cases but the last fail before any exchange with a radio: an unknown kind of cable, a
    // missing or locked device, a missing radio file, a wrong option or value, an unknown demo
    // radio. With bad-checksum=all the simulated radio does start and the exchange itself goes
    // wrong, so only there is "Communication Error" the right message.
    const Case cases[] = {
        {"serial", "Unknown cable \"serial\": use ftdi, ftdi:SERIAL, tty:PATH, sim:RADIOFILE or sim:demo:TEMPLATE."},
        {"tty:/nonexistent/cable", "No programming cable was found (/nonexistent/cable). Connect the cable"},
        {locked, "This user may not open the cable " + locked + ". Ask to be added to its group", false},
        {"sim:" + folder.file("absent.radio"), "The simulated radio of \"" + folder.file("absent.radio") + "\" cannot start: "},
        {"sim:" + demoRadio + ",wobble=3",
         "The simulated radio knows no option \"wobble=3\". Its options: timing, drop-byte=N, change-byte=N,"},
        {"sim:" + demoRadio + ",drop-byte=soon", "The simulated radio's option \"drop-byte=soon\" has a value it cannot take."},
        {"sim:demo:Q9 Marine", "There is no demo radio \"Q9 Marine\". The installed demo radios: Q5 Lite UHF 8 Channels, "},
        {"sim:" + demoRadio + ",bad-checksum=all", "Error: Communication Error."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cable.toStdString());
        if (!c.asRootToo && geteuid() == 0)
            continue; // root opens any file
        // Only the locked file is listed as a bare path, so only it gets the tty: prefix here.
        const QString cable = c.cable.startsWith("/") ? "tty:" + c.cable : c.cable;
        for (const QStringList& args : {QStringList{"identify"}, QStringList{"write", profile, "--yes"}}) {
            const CliRun r = run(QStringList{"--cable", cable} + args);
            EXPECT_EQ(r.code, 1);
            // The count must be exactly 1: a message repeated by a retry or by an outer error
            // would fail, as would a missing one.
            EXPECT_EQ(r.err.count(c.said), 1) << r.err.toStdString();
            // The last case expects the communication error, so it is left out of this check.
            if (!c.said.contains("Communication")) {
                EXPECT_FALSE(r.err.contains("Communication Error")) << r.err.toStdString();
            }
            EXPECT_FALSE(r.err.contains("rror: Error")) << r.err.toStdString();
        }
    }
}

} // namespace kivo::test
