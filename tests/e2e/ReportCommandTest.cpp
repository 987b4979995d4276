#include "CliRunner.h"
#include "reports/ReportGenerator.h"
#include "settings/SettingFileReader.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace kivo {
namespace {

using test::CliRun;

CliRun cli(const test::TestInstallation& install, const QString& cache, const QStringList& args)
{
    return test::runCli(install, args, {.environment = {QStringLiteral("XDG_CACHE_HOME=") + cache}});
}

const QString kProfile = QStringLiteral(KIVOCPS_TESTS_DIR "/reports/fixtures/display4.xml");

TEST(ReportCommandTest, DealerTextsThenBothReports)
{
    test::TestInstallation install;
    test::TempFolder cache;
    EXPECT_EQ(cli(install, cache.path(), {"dealer", "set", "--left", "A <b> & c\nline 2", "--middle", "", "--right", "x"}).code, 0);
    const CliRun shown = cli(install, cache.path(), {"dealer", "show"});
    EXPECT_EQ(shown.code, 0) << shown.err.toStdString();
    EXPECT_EQ(shown.out, "Dealer Information:\n  A <b> & c\n  line 2\nNotes:\nContact Information:\n  x\n");
    EXPECT_EQ(cli(install, cache.path(), {"dealer", "set", "--left", QString(251, u'x'), "--middle", "", "--right", ""}).code, 3);
    EXPECT_EQ(cli(install, cache.path(), {"dealer", "set", "--left", "only"}).code, 2);

    const CliRun handout = cli(install, cache.path(), {"report", kProfile, "--kind", "handout"});
    EXPECT_EQ(handout.code, 0) << handout.err.toStdString();
    EXPECT_EQ(handout.out.trimmed(), install.file("Report/Customer Handout.htm"));
    const QByteArray bytes = test::readAll(install.file("Report/Customer Handout.htm"));
    EXPECT_TRUE(bytes.startsWith("\xFF\xFE"));
    EXPECT_TRUE(QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2)
                    .contains("A &lt;b&gt; &amp; c<BR>line 2<BR>"));

    test::TempFolder out;
    const CliRun detailed = cli(install, cache.path(), {"report", kProfile, "--kind", "detailed", "-o", out.file("d.htm")});
    EXPECT_EQ(detailed.code, 0) << detailed.err.toStdString();
    EXPECT_TRUE(test::readAll(out.file("d.htm")).startsWith("\xFF\xFE"));
    EXPECT_EQ(cli(install, cache.path(), {"report", kProfile, "--kind", "summary"}).code, 2);
    EXPECT_EQ(cli(install, cache.path(), {"report", out.file("absent.rc9"), "--kind", "detailed"}).code, 1);
}

// The text of a PDF as pdftotext reads it, every run of white space one blank.
QString pdfText(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    EXPECT_TRUE(p.waitForFinished(30000));
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

// Channel names (the channels in use) and frequencies in MHz of a profile file, as the reports write them.
std::pair<QStringList, QStringList> channelsAndFrequencies(const QString& path)
{
    QString text;
    EXPECT_TRUE(SettingFileReader::ReadTextFile(path, text));
    const XmlDocument profile = ReportGenerator::ProfileCopy(text);
    const int inUse = profile.selectSingleNode("/KivoProfile/setting").getAttribute("numberChannels").toInt();
    QStringList names, frequencies;
    const XmlNodeList channels = profile.selectNodes("/KivoProfile/channels/channel");
    for (int i = 0; i < channels.length() && i < inUse; ++i)
        names << channels.item(i).getAttribute("name");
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
        ASSERT_FALSE(names.isEmpty());
        ASSERT_FALSE(frequencies.isEmpty());
        for (const QString kind : {"handout", "detailed"}) {
            const QString pdf = out.file(model + " " + kind + ".pdf");
            const CliRun run = cli(install, cache.path(), {"report", profile, "--kind", kind, "--pdf", pdf});
            ASSERT_EQ(run.code, 0) << run.err.toStdString();
            EXPECT_EQ(run.out.trimmed(), pdf);
            EXPECT_TRUE(test::readAll(pdf).startsWith("%PDF-"));
            const QString text = pdfText(pdf);
            for (const QString& name : names)
                EXPECT_TRUE(text.contains(QRegularExpression("\\b" + QRegularExpression::escape(name) + "\\b")))
                    << kind.toStdString() << ": " << name.toStdString();
            if (kind == "detailed")
                for (const QString& mhz : frequencies)
                    EXPECT_TRUE(text.contains(mhz)) << mhz.toStdString();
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
    EXPECT_EQ(both.out, out.file("d.htm") + "\n" + out.file("d.pdf") + "\n");
    EXPECT_TRUE(test::readAll(out.file("d.htm")).startsWith("\xFF\xFE"));
    // a Letter page is 612 x 792 points
    EXPECT_TRUE(test::readAll(out.file("d.pdf")).contains("/MediaBox [0 0 612.000000 792.000000]"));

    // a PDF that cannot be written: an existing file is left as it was
    const QString blocked = out.write("file", "keep") + "/d.pdf";
    const CliRun failed = cli(install, cache.path(), {"report", kProfile, "--kind", "detailed", "--pdf", blocked});
    EXPECT_EQ(failed.code, 1);
    EXPECT_TRUE(failed.err.contains(blocked)) << failed.err.toStdString();
    EXPECT_EQ(test::readAll(out.file("file")), "keep");

    EXPECT_EQ(cli(install, cache.path(), {"report", kProfile, "--kind", "detailed", "--paper", "a4"}).code, 2);
    EXPECT_EQ(cli(install, cache.path(), {"report", kProfile, "--kind", "detailed", "--pdf", out.file("x.pdf"),
                                          "--paper", "a3"}).code, 2);
    const CliRun help = cli(install, cache.path(), {"help", "report"});
    EXPECT_TRUE(help.out.contains("--pdf PDF")) << help.out.toStdString();
    EXPECT_TRUE(help.out.contains("--paper a4|letter")) << help.out.toStdString();
}

} // namespace
} // namespace kivo
