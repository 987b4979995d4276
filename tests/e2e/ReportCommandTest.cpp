#include "CliRunner.h"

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

} // namespace
} // namespace kivo
