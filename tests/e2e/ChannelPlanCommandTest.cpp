// export-csv and import-csv as a user runs them, against the installed templates and rules.

#include "CliRunner.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace kivo;
using kivo::test::CliRun;

namespace {

// All files of a test lie in its own TestInstallation, which gtest builds anew for each test. That
// is why a missing out.rc9 proves that the import did not write it, and why both tests can use the
// same file names.
class ChannelPlanCommandTest : public ::testing::Test {
protected:
    CliRun run(const QStringList& args) const { return test::runCli(install, args, {.timeoutMs = 30000}); }
    QString path(const char* name) const { return install.file(QString::fromLatin1(name)); }
    QString write(const char* name, const QByteArray& bytes) const
    {
        install.writeFile(QString::fromLatin1(name), bytes);
        return path(name);
    }
    // The check is an EXPECT because a gtest ASSERT returns without a value and does not compile
    // in a function that returns a QString. The path therefore comes back even when the command
    // failed, and the later steps fail too.
    QString newProfile()
    {
        const CliRun r = run({QStringLiteral("new"), QStringLiteral("Q5 UHF Display 19 Channels.rc9"), QStringLiteral("-o"), path("shop.rc9")});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        return path("shop.rc9");
    }

    kivo::test::TestInstallation install;
};

// These 21 columns serve as input and as expected output: the first exported line must equal them
// byte for byte, with the CRLF.
const QByteArray kHeader = "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,RxDtcsCode,"
                           "CrossMode,Mode,TStep,Skip,Power,Comment,URCALL,RPT1CALL,RPT2CALL,DVCODE\r\n";

} // namespace

TEST_F(ChannelPlanCommandTest, ImportRefusesRowsAloneSavesTheRestAndExportShowsThem)
{
    const QString profile = newProfile();
    const QString plan = write("plan.csv", kHeader +
                                               "1,SHOP,457.525,,,TSQL,88.5,100.0,023,NN,023,Tone->Tone,NFM,12.5,,1.0W,,,,,\r\n"
                                               "2,YARD,457.525,+,5,,88.5,88.5,023,NN,023,Tone->Tone,NFM,12.5,,1.0W,,,,,\r\n");
    const CliRun imported = run({QStringLiteral("import-csv"), profile, plan, QStringLiteral("-o"), path("out.rc9")});
    // One refused row is enough for exit 3, although the good row is saved and out.rc9 exists.
    EXPECT_EQ(imported.code, 3) << imported.err.toStdString();
    EXPECT_TRUE(imported.err.contains(QLatin1String("line 3: Duplex: this model transmits on its receive frequency"))) << imported.err.toStdString();
    EXPECT_TRUE(imported.err.contains(QLatin1String("1 of 2 rows imported, 1 refused."))) << imported.err.toStdString();
    ASSERT_TRUE(QFileInfo::exists(path("out.rc9")));

    const CliRun exported = run({QStringLiteral("export-csv"), path("out.rc9")});
    ASSERT_EQ(exported.code, 0) << exported.err.toStdString();
    // value() gives an empty string for an index past the end, so an export that is too short
    // fails the comparisons below and does not crash the test.
    const QStringList lines = exported.out.split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines.value(0).toUtf8() + "\r\n", kHeader);
    // The export writes frequencies with six decimals, so 457.525 comes back as 457.525000 and the
    // empty offset as 0.000000.
    EXPECT_EQ(lines.value(1), QStringLiteral("1,SHOP,457.525000,,0.000000,TSQL,88.5,100.0,023,NN,023,Tone->Tone,NFM,12.5,,1.0W,,,,,"));
    // Channel 2 is still called CHAN 2 and not YARD: the refused row did not rename it.
    EXPECT_TRUE(lines.value(2).startsWith(QLatin1String("2,CHAN 2,"))) << lines.value(2).toStdString();

    // Every row in: exit 0. Exported to a file, imported back with --replace: the same plan.
    ASSERT_EQ(run({QStringLiteral("export-csv"), path("out.rc9"), QStringLiteral("-o"), path("again.csv")}).code, 0);
    // The import starts from the untouched profile, not from out.rc9. The SHOP values can then
    // come only from again.csv, and an export that lost one of them would show up in the last
    // comparison.
    const CliRun replaced = run({QStringLiteral("import-csv"), profile, path("again.csv"), QStringLiteral("-o"),
                                 path("replaced.rc9"), QStringLiteral("--replace")});
    EXPECT_EQ(replaced.code, 0) << replaced.err.toStdString();
    EXPECT_EQ(run({QStringLiteral("export-csv"), path("replaced.rc9")}).out, exported.out);
}

TEST_F(ChannelPlanCommandTest, NothingToTakeWritesNothingAndBadUsageSaysHow)
{
    const QString profile = newProfile();
    // 146.52 MHz is a VHF frequency and the profile is made from a UHF template, so the only row
    // is refused.
    const QString plan = write("bad.csv", kHeader + "1,X,146.52,,,,,,,,,,NFM,,,,,,,,\r\n");
    const CliRun none = run({QStringLiteral("import-csv"), profile, plan, QStringLiteral("-o"), path("out.rc9")});
    // Exit 3 also stands for a partly successful import. What tells the two apart is the message
    // and whether the output file exists.
    EXPECT_EQ(none.code, 3);
    EXPECT_TRUE(none.err.contains(QLatin1String("line 2: Frequency: Invalid frequency"))) << none.err.toStdString();
    EXPECT_TRUE(none.err.contains(QLatin1String("Nothing was imported"))) << none.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path("out.rc9")));

    // Wrong usage gives exit 2: first no -o, then --append and --replace together. A plan that
    // cannot be read gives exit 1 further down.
    EXPECT_EQ(run({QStringLiteral("import-csv"), profile, plan}).code, 2);
    EXPECT_EQ(run({QStringLiteral("import-csv"), profile, plan, QStringLiteral("-o"), path("o.rc9"), QStringLiteral("--append"),
                   QStringLiteral("--replace")})
                  .code,
              2);
    const CliRun missing = run({QStringLiteral("import-csv"), profile, path("nope.csv"), QStringLiteral("-o"), path("o.rc9")});
    EXPECT_EQ(missing.code, 1);
    EXPECT_TRUE(missing.err.contains(QLatin1String("nope.csv cannot be read"))) << missing.err.toStdString();
    // The folder of the installation exists but is a directory, so this reaches another message
    // than the missing file above.
    const CliRun folder = run({QStringLiteral("import-csv"), profile, install.installPath(), QStringLiteral("-o"), path("o.rc9")});
    EXPECT_EQ(folder.code, 1);
    EXPECT_TRUE(folder.err.contains(QLatin1String("it is no regular file"))) << folder.err.toStdString();
    const CliRun help = run({QStringLiteral("help"), QStringLiteral("import-csv")});
    EXPECT_TRUE(help.out.contains(QLatin1String("nominal"))) << help.out.toStdString();
}
