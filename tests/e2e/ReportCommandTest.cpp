/*
 * Drives the command line program through its dealer and report commands and checks exit codes,
 * printed text and the files that appear. The tests work on a temporary installation, most of them
 * with their own cache folder, and a later command relies on what an earlier one stored. The codes
 * expected are 0 for done, 1 for a file that cannot be read or written, 2 for wrong arguments and
 * 3 for a refused value. Helpers turn a report, a PDF or a profile back into text, so that the
 * tests compare content and not only the presence of a file.
 */
#include "CliRunner.h"
#include "reports/ReportGenerator.h"
#include "settings/SettingFileReader.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace kivo {
namespace {

using test::CliRun;

// XDG_CACHE_HOME points at the test's own folder, so a report without -o lands there and not in
// the cache of whoever runs the tests.
CliRun cli(const test::TestInstallation& install, const QString& cache, const QStringList& args)
{
    return test::runCli(install, args, {.environment = {QStringLiteral("XDG_CACHE_HOME=") + cache}});
}

// KIVOCPS_TESTS_DIR has to be defined as a string literal, because it is joined to the rest of the
// path at compile time.
const QString kProfile = QStringLiteral(KIVOCPS_TESTS_DIR "/reports/fixtures/display4.xml");

// The steps build on each other: the left text set first is still expected in the handout near the
// end, after one refused and one partial "dealer set" have run in between.
TEST(ReportCommandTest, DealerTextsThenBothReports)
{
    test::TestInstallation install;
    test::TempFolder cache;
    // The left text holds markup characters and a line break on purpose: "dealer show" must print
    // them as they are, the handout must escape them.
    EXPECT_EQ(cli(install, cache.path(), {"dealer", "set", "--left", "A <b> & c\nline 2", "--middle", "", "--right", "x"}).code, 0);
    const CliRun shown = cli(install, cache.path(), {"dealer", "show"});
    EXPECT_EQ(shown.code, 0) << shown.err.toStdString();
    // Every line of a text is indented by two blanks under its heading; the empty middle text
    // leaves "Notes:" with nothing below it.
    EXPECT_EQ(shown.out, "Dealer Information:\n  A <b> & c\n  line 2\nNotes:\nContact Information:\n  x\n");
    // A text of 251 characters is refused with 3. The next "show" still prints the old left text,
    // which proves that the refused command stored nothing.
    EXPECT_EQ(cli(install, cache.path(), {"dealer", "set", "--left", QString(251, u'x'), "--middle", "", "--right", ""}).code, 3);
    // one text at a time: the others stay
    EXPECT_EQ(cli(install, cache.path(), {"dealer", "set", "--right", "Phone 1"}).code, 0);
    EXPECT_EQ(cli(install, cache.path(), {"dealer", "show"}).out,
              "Dealer Information:\n  A <b> & c\n  line 2\nNotes:\nContact Information:\n  Phone 1\n");
    EXPECT_EQ(cli(install, cache.path(), {"dealer", "set"}).code, 2);

    // by default under the user's cache, never inside the installation
    const CliRun handout = cli(install, cache.path(), {"report", kProfile, "--kind", "handout"});
    EXPECT_EQ(handout.code, 0) << handout.err.toStdString();
    const QString cached = cache.file("kivocps/Report/Customer Handout.htm");
    // The command prints the path it wrote, so a script can pick it up; only the line end has to
    // be trimmed.
    EXPECT_EQ(handout.out.trimmed(), cached);
    EXPECT_FALSE(QFile::exists(install.file("Report/Customer Handout.htm")));
    const QByteArray bytes = test::readAll(cached);
    // FF FE is the byte order mark of little-endian UTF-16.
    EXPECT_TRUE(bytes.startsWith("\xFF\xFE"));
    // The two bytes of the mark are skipped, and the length is halved because fromUtf16 counts
    // 16-bit units: 10 bytes give (10 - 2) / 2 = 4 units. The cast reads them in the byte order of
    // the machine, so this check needs a little-endian one.
    EXPECT_TRUE(QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2)
                    .contains("A &lt;b&gt; &amp; c<BR>line 2<BR>"));

    test::TempFolder out;
    const CliRun detailed = cli(install, cache.path(), {"report", kProfile, "--kind", "detailed", "-o", out.file("d.htm")});
    EXPECT_EQ(detailed.code, 0) << detailed.err.toStdString();
    EXPECT_TRUE(test::readAll(out.file("d.htm")).startsWith("\xFF\xFE"));
    // A kind that does not exist is a wrong argument (2), while a profile that does not exist is a
    // failed run (1).
    EXPECT_EQ(cli(install, cache.path(), {"report", kProfile, "--kind", "summary"}).code, 2);
    EXPECT_EQ(cli(install, cache.path(), {"report", out.file("absent.rc9"), "--kind", "detailed"}).code, 1);
}

// Two sets of different texts at the same time both stay: each stores only what it names.
TEST(ReportCommandTest, DealerSetsAtTheSameTimeKeepEachOthersText)
{
    test::TestInstallation install;
    // The processes are started directly because both must run at once, and both get the same two
    // hive files, so they really compete for one store.
    const QStringList hives{"--machine-hive", install.machineHive(), "--user-hive", install.userHive()};
    // One round may happen to run the two one after the other, hence eight. The round number is
    // part of each text, so "Left 2" remaining from the round before cannot pass for "Left 3".
    for (int round = 0; round < 8; ++round) {
        const QString left = QStringLiteral("Left %1").arg(round), middle = QStringLiteral("Middle %1").arg(round);
        QProcess a, b;
        a.start(test::cliProgram(), hives + QStringList{"dealer", "set", "--left", left});
        b.start(test::cliProgram(), hives + QStringList{"dealer", "set", "--middle", middle});
        ASSERT_TRUE(a.waitForFinished(60000) && b.waitForFinished(60000));
        // Exit codes are not negative here, so the sum is 0 only if both are 0.
        EXPECT_EQ(a.exitCode() + b.exitCode(), 0) << a.readAllStandardError().toStdString() << b.readAllStandardError().toStdString();
        const CliRun shown = test::runCli(install, {"dealer", "show"});
        EXPECT_TRUE(shown.out.contains(left) && shown.out.contains(middle)) << round << shown.out.toStdString();
    }
}

// Commands that draw nothing start without the graphics stack; a PDF brings it along, loaded then.
TEST(ReportCommandTest, OnlyACommandThatPaintsLoadsTheGraphics)
{
    test::TestInstallation install;
    test::TempFolder out;
    // With LD_DEBUG=files the dynamic loader of glibc reports every library it opens on standard
    // error, which is where the checks below look.
    const QStringList trace{QStringLiteral("LD_DEBUG=files")};
    const CliRun check = test::runCli(install, {"check", kProfile}, {.environment = trace});
    EXPECT_EQ(check.code, 0) << check.err.toStdString();
    // This check gives the next two their meaning: without a trace, the names of the graphics
    // libraries would be missing as well and the test would pass for nothing.
    EXPECT_TRUE(check.err.contains("libQt6Core")) << "no loader trace";
    EXPECT_FALSE(check.err.contains("libQt6Gui")) << check.err.toStdString();
    EXPECT_FALSE(check.err.contains("libQt6DBus"));
    const CliRun pdf = test::runCli(install, {"report", kProfile, "--kind", "handout", "--pdf", out.file("h.pdf")},
                                    {.environment = trace});
    EXPECT_EQ(pdf.code, 0);
    // The trace must name the PDF library, and the file's signature then shows that the library
    // did its work too.
    EXPECT_TRUE(pdf.err.contains("libkivocps-cli-pdf.so"));
    EXPECT_TRUE(test::readAll(out.file("h.pdf")).startsWith("%PDF-"));
}

// A report that cannot be decoded fails the calling test but comes back as an empty string, so the
// test runs on and its own checks fail visibly as well.
QString reportText(const QString& path)
{
    const auto text = ReportGenerator::decodeReport(test::readAll(path));
    EXPECT_TRUE(text) << path.toStdString();
    return text.value_or(QString());
}

// Button C carries each feature of the installation's list in turn: the detailed report names it
// (no feature code is printed), and names the compander modes too.
TEST(ReportCommandTest, TheDetailedReportNamesEveryButtonFeatureAndCompanderMode)
{
    test::TestInstallation install;
    test::TempFolder cache, out;
    const QString base = out.file("base.rc9");
    ASSERT_EQ(cli(install, cache.path(), {"new", "Q5 UHF Display 19 Channels", "-o", base}).code, 0);
    const CliRun names = cli(install, cache.path(), {"help", "edit"});
    // Takes everything after the heading. simplified() turns line breaks and indents into single
    // blanks, so a list wrapped as "a,\n  b" becomes "a, b" and splits cleanly.
    const QString listed = names.out.section("Button features of this installation:", 1).simplified();
    const QStringList features = listed.split(", ");
    // If the heading is missing, the split of an empty string still gives one empty entry; the
    // minimum of ten catches that.
    ASSERT_GE(features.size(), 10) << names.out.toStdString();
    // Captures the cell to the right of "Button C"; [^<]* ends at the next tag.
    static const QRegularExpression buttonC("Button C</td><td>([^<]*)</td>");
    int named = 0;
    for (const QString& feature : features) {
        SCOPED_TRACE(feature.toStdString());
        const QString profile = out.file("c.rc9");
        // Each round edits the untouched base into a new file. Removing the old one makes sure
        // that the profile of the round before is not taken for this one.
        QFile::remove(profile);
        // The report shows the setting lower_right_but as "Button C". The last field given for
        // frequency 1 is its compander mode, which the pattern for the two table rows needs as
        // "off".
        const CliRun edited = cli(install, cache.path(), {"edit", base, "-o", profile, "--yes", "--set",
                                                          "setting@lower_right_but=" + feature, "--set-frequency",
                                                          "1:446.00625,12.5,low,off"});
        if (edited.code == 3)
            continue; // another button has it already
        ASSERT_EQ(edited.code, 0) << edited.err.toStdString();
        const QString report = out.file("d.htm");
        ASSERT_EQ(cli(install, cache.path(), {"report", profile, "--kind", "detailed", "-o", report, "--force"}).code, 0);
        const QString html = reportText(report);
        EXPECT_EQ(buttonC.match(html).captured(1), feature);
        // Spans two neighbouring rows: number, three cells of any text, then the mode. So OFF is
        // tied to entry 1 and ON to entry 2, and a swapped pair does not match.
        static const QRegularExpression compander("<td>1</td><td>[^<]*</td><td>[^<]*</td><td>[^<]*</td><td>OFF</td>\\s*</tr>"
                                                  "\\s*<tr>\\s*<td>2</td><td>[^<]*</td><td>[^<]*</td><td>[^<]*</td><td>ON</td>");
        EXPECT_TRUE(html.contains(compander)) << "entry 1 off, entry 2 on";
        ++named;
    }
    // Refused features are skipped above, so this minimum keeps the test from passing when hardly
    // any feature was compared.
    EXPECT_GE(named, 8);
}

// A handout written with -o takes its pictures along; the page declares the encoding it is in.
TEST(ReportCommandTest, AHandoutWrittenWithOTakesItsPicturesAlong)
{
    test::TestInstallation install;
    test::TempFolder cache, out;
    const QString handout = out.file("shop/Customer.htm");
    QDir().mkpath(out.file("shop"));
    const CliRun r = cli(install, cache.path(), {"report", kProfile, "--kind", "handout", "-o", handout});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QString html = reportText(handout);
    EXPECT_TRUE(html.contains("charset=UTF-16\"")) << html.left(200).toStdString();
    // The picture folder takes its name from the page: Customer.htm refers to Customer_files, next
    // to it.
    EXPECT_TRUE(html.contains("src=\"Customer_files/Display.jpg\"")) << html.toStdString();
    EXPECT_EQ(QDir(out.file("shop/Customer_files")).entryList(QDir::Files).size(), 18);
    // With -o nothing may appear at the default place in the cache.
    EXPECT_FALSE(QDir(cache.path()).exists("kivocps/Report"));
}

// The text of a PDF as pdftotext reads it, every run of white space one blank.
QString pdfText(const QString& pdf)
{
    // The "-" sends the text to standard output. The program must be installed, which the calling
    // test checks before it gets here.
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    EXPECT_TRUE(p.waitForFinished(30000));
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

// Channel names (the channels in use) and frequencies in MHz of a profile file, as the reports write them.
std::pair<QStringList, QStringList> channelsAndFrequencies(const QString& path)
{
    QString text;
    EXPECT_TRUE(SettingFileReader::readTextFile(path, text));
    const XmlDocument profile = ReportGenerator::profileCopy(text);
    // Text that is no number gives 0 here and so an empty list of names, which the caller has to
    // rule out.
    const int inUse = profile.selectSingleNode("/KivoProfile/setting").getAttribute("numberChannels").toInt();
    QStringList names, frequencies;
    const XmlNodeList channels = profile.selectNodes("/KivoProfile/channels/channel");
    // A profile may list more channels than are in use; the loop stops at whichever count is
    // smaller.
    for (int i = 0; i < channels.length() && i < inUse; ++i)
        names << channels.item(i).getAttribute("name");
    // The attribute is in Hz and the reports print MHz with six decimals: 446006250 becomes
    // "446.006250".
    for (const XmlNode& f : profile.selectNodes("/KivoProfile/frequencies/frequency"))
        frequencies << QString::number(f.getAttribute("freq").toLongLong() / 1e6, 'f', 6);
    return {names, frequencies};
}

TEST(ReportCommandTest, PdfOfBothReportsForADisplayAndARotaryModel)
{
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    test::TestInstallation install;
    test::TempFolder cache, out;
    for (const QString model : {"Q5 UHF Display 19 Channels", "Q7 UHF Rotary 16 Channels"}) {
        SCOPED_TRACE(model.toStdString());
        const QString profile = install.file("profiletemplate/" + model + ".rc9");
        const auto [names, frequencies] = channelsAndFrequencies(profile);
        // Empty lists would let the loops below pass without comparing anything.
        ASSERT_FALSE(names.isEmpty());
        ASSERT_FALSE(frequencies.isEmpty());
        for (const QString kind : {"handout", "detailed"}) {
            // Model and kind are both in the file name, so the four PDFs do not overwrite each
            // other.
            const QString pdf = out.file(model + " " + kind + ".pdf");
            const CliRun run = cli(install, cache.path(), {"report", profile, "--kind", kind, "--pdf", pdf});
            ASSERT_EQ(run.code, 0) << run.err.toStdString();
            EXPECT_EQ(run.out.trimmed(), pdf);
            EXPECT_TRUE(test::readAll(pdf).startsWith("%PDF-"));
            const QString text = pdfText(pdf);
            // The word boundaries keep "Channel 1" from being found inside "Channel 10". They need
            // names that begin and end with a letter, digit or underscore; escape() takes care of
            // special characters in between.
            for (const QString& name : names)
                EXPECT_TRUE(text.contains(QRegularExpression("\\b" + QRegularExpression::escape(name) + "\\b")))
                    << kind.toStdString() << ": " << name.toStdString();
            if (kind == "detailed") {
                for (const QString& mhz : frequencies)
                    EXPECT_TRUE(text.contains(mhz)) << mhz.toStdString();
            }
        }
    }
    // nothing was written beside the installation's pictures: only the PDF was asked for
    EXPECT_FALSE(QFile::exists(install.file("Report/Customer Handout.htm")));
    EXPECT_FALSE(QFile::exists(install.file("Report/Detailed Report.htm")));
}

TEST(ReportCommandTest, PdfWithTheHtmlOnLetterPaperAndItsErrors)
{
    test::TestInstallation install;
    test::TempFolder cache, out;
    const CliRun both = cli(install, cache.path(), {"report", kProfile, "--kind", "detailed", "-o", out.file("d.htm"),
                                                    "--pdf", out.file("d.pdf"), "--paper", "Letter"});
    ASSERT_EQ(both.code, 0) << both.err.toStdString();
    // With both outputs the path of the HTML page comes first, then that of the PDF.
    EXPECT_EQ(both.out, out.file("d.htm") + "\n" + out.file("d.pdf") + "\n");
    EXPECT_TRUE(test::readAll(out.file("d.htm")).startsWith("\xFF\xFE"));
    // a Letter page is 612 x 792 points
    EXPECT_TRUE(test::readAll(out.file("d.pdf")).contains("/MediaBox [0 0 612.000000 792.000000]"));

    // a PDF that cannot be written: an existing file is left as it was
    const QString blocked = out.write("file", "keep") + "/d.pdf";
    // The path leads through a regular file as if it were a folder, so writing fails even for
    // root, where missing permissions would not stop it.
    const CliRun failed = cli(install, cache.path(), {"report", kProfile, "--kind", "detailed", "--pdf", blocked});
    EXPECT_EQ(failed.code, 1);
    EXPECT_TRUE(failed.err.contains(blocked)) << failed.err.toStdString();
    EXPECT_EQ(test::readAll(out.file("file")), "keep");

    // --paper has no use without --pdf and is refused as a wrong argument, even with a known size.
    // "Letter" was accepted above and the help says "letter", so case does not matter.
    EXPECT_EQ(cli(install, cache.path(), {"report", kProfile, "--kind", "detailed", "--paper", "a4"}).code, 2);
    EXPECT_EQ(cli(install, cache.path(), {"report", kProfile, "--kind", "detailed", "--pdf", out.file("x.pdf"),
                                          "--paper", "a3"}).code, 2);
    const CliRun help = cli(install, cache.path(), {"help", "report"});
    EXPECT_TRUE(help.out.contains("--pdf PDF")) << help.out.toStdString();
    EXPECT_TRUE(help.out.contains("--paper a4|letter")) << help.out.toStdString();
}

} // namespace
} // namespace kivo
