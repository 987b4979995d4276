// A new user's first transfers: the installed demo radios by template name, and the terminal's
// progress bar over a whole command.

#include "CliRunner.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace kivo::test {
namespace {

const QString kTemplate = QStringLiteral("Q5 UHF Display 19 Channels");

class DemoRadioTest : public ::testing::Test {
protected:
    CliRun run(const QStringList& args, bool terminal = false) const
    {
        return runCli(install, args,
                      {.environment = {"XDG_DATA_HOME=" + folder.file("data"), "XDG_CACHE_HOME=" + folder.file("cache")},
                       .unset = {"KIVOCPS_PASSWORD", "KIVOCPS_BACKUP_DIR", "KIVOCPS_CABLE"},
                       .stderrTerminal = terminal});
    }
    static QStringList demo(const QString& name, const QStringList& args)
    {
        return QStringList{"--cable", "sim:demo:" + name} + args;
    }

    TestInstallation install;
    TempFolder folder;
};

// What the bar drew, frame by frame: its percent and the step it named.
struct Frame {
    int percent;
    QString step;
};

QList<Frame> frames(const QString& terminal)
{
    static const QRegularExpression bar(QStringLiteral(R"(^\[[# ]{40}\] +(\d+)% (\S.*?)\s*$)"));
    QList<Frame> found;
    for (const QString& piece : terminal.split(u'\r'))
        if (const auto m = bar.match(piece); m.hasMatch())
            found << Frame{m.captured(1).toInt(), m.captured(2)};
    return found;
}

} // namespace

// new → edit → write → read → diff with a demo radio, as the README's first use runs it: what was
// written is what the next command reads, and the installed file stays as it was.
TEST_F(DemoRadioTest, NewEditWriteReadDiffWithADemoRadio)
{
    const QString installed = install.file("demo/" + kTemplate + ".radio");
    const QByteArray before = readAll(installed);
    const QString shop = folder.file("shop.rc9"), edited = folder.file("edited.rc9"), back = folder.file("back.rc9");
    ASSERT_EQ(run({"new", kTemplate, "-o", shop}).code, 0);
    CliRun r = run({"edit", shop, "-o", edited, "--set", "channel[1]@name=SHOP", "--set", "channel[1]@rx_code=79.7"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    r = run(demo(kTemplate, {"write", edited}));
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    r = run(demo(kTemplate.toLower(), {"read", "-o", back}));
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    r = run({"diff", edited, back});
    EXPECT_FALSE(r.out.contains("channel 1")) << r.out.toStdString();
    EXPECT_TRUE(run({"show", back, "--table"}).out.contains("SHOP"));
    EXPECT_EQ(readAll(installed), before);

    // The same radio served on a pseudo-terminal by its name keeps what it held.
    QProcess served;
    served.setProcessEnvironment([&] {
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_DATA_HOME", folder.file("data"));
        return env;
    }());
    served.start(cliProgram(), {"--machine-hive", install.machineHive(), "--user-hive", install.userHive(), "simulate", kTemplate});
    ASSERT_TRUE(served.waitForReadyRead(10000));
    const QString tty = QString::fromLocal8Bit(served.readLine().trimmed());
    r = run({"--cable", "tty:" + tty, "read", "-o", folder.file("served.rc9")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    served.terminate();
    served.waitForFinished(5000);
    EXPECT_TRUE(run({"show", folder.file("served.rc9"), "--table"}).out.contains("SHOP"));
}

// Every installed demo radio takes the profile of its own template: its region is one this
// installation supports and its model the template's.
TEST_F(DemoRadioTest, EachDemoRadioTakesItsTemplate)
{
    const QStringList names = QDir(install.file("demo")).entryList({"*.radio"}, QDir::Files);
    ASSERT_EQ(names.size(), QDir(install.file("profiletemplate")).entryList({"*.rc9"}, QDir::Files).size());
    for (QString name : names) {
        name.chop(int(QStringLiteral(".radio").size()));
        SCOPED_TRACE(name.toStdString());
        const QString profile = folder.file(name + ".rc9");
        ASSERT_EQ(run({"new", name, "-o", profile}).code, 0);
        const CliRun r = run(demo(name, {"write", profile, "--no-backup"}));
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
    }
}

// On a terminal the bar covers the whole command: each step by name, never back, 100% only at the
// end, and its line wiped when the command is done.
TEST_F(DemoRadioTest, TheProgressBarCoversTheWholeCommand)
{
    const QString profile = folder.file("p.rc9");
    ASSERT_EQ(run({"new", kTemplate, "-o", profile}).code, 0);
    struct Case {
        QStringList args;
        QStringList steps;
    };
    const Case cases[] = {
        {{"write", profile, "--verify"}, {"identify", "backup read", "write", "reset", "verify read", "reset", "done"}},
        {{"read", "-o", folder.file("r.rc9")}, {"identify", "read", "reset", "done"}},
        {{"reset"}, {"reset", "done"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CliRun r = run(demo(kTemplate, c.args), true);
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        const QList<Frame> drawn = frames(r.err);
        ASSERT_FALSE(drawn.isEmpty()) << r.err.toStdString();
        QStringList steps;
        for (int i = 0; i < drawn.size(); ++i) {
            if (steps.isEmpty() || steps.last() != drawn[i].step)
                steps << drawn[i].step;
            if (i > 0) {
                EXPECT_GE(drawn[i].percent, drawn[i - 1].percent) << drawn[i].step.toStdString();
            }
            EXPECT_EQ(drawn[i].percent == 100, i == drawn.size() - 1) << drawn[i].percent;
        }
        EXPECT_EQ(steps, c.steps);
        const QString last = r.err.mid(r.err.lastIndexOf("100% done"));
        EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^100% done *\r +\r)")).match(last).hasMatch()) << last.toStdString();
    }
}

} // namespace kivo::test
