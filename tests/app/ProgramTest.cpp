/*
 * Runs the built program as a separate process and checks its exit codes and its output, then
 * repeats the demo radio case inside the test process to see the status bar as well. Both ways use
 * the hives of an AppRig, so the settings come from the test installation.
 */
#include "AppRig.h"

#include <QLabel>
#include <QProcess>

using namespace kivo;
using namespace kivo::test;

namespace {

// The code is -1 until a run supplies one, so an unset result cannot pass for the 0 or 2 that the
// tests expect.
struct ProgramRun {
    int code = -1;
    QString out, err;
};

ProgramRun runProgram(const AppRig& rig, const QStringList& args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A cable chosen in the tester's own environment would otherwise reach the program and decide
    // the result.
    env.remove(QStringLiteral("KIVOCPS_CABLE"));
    // The offscreen platform lets the program open its windows on a machine without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(KIVOCPS_PROGRAM), QStringList{QStringLiteral("--machine-hive"), rig.installation.machineHive(),
                                                         QStringLiteral("--user-hive"), rig.installation.userHive()} + args);
    if (!p.waitForFinished(60000))
        p.kill();
    // After a crash the exit code means nothing, so -1 is returned in its place.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

TEST(Program, HelpListsTheOptionsAndAWrongLineExits2)
{
    AppRig rig(false);
    const ProgramRun help = runProgram(rig, {QStringLiteral("--help")});
    EXPECT_EQ(help.code, 0);
    for (const char* option : {"--cable", "--machine-hive", "--user-hive", "--no-splash"})
        EXPECT_TRUE(help.out.contains(QLatin1String(option))) << option;
    const ProgramRun wrong = runProgram(rig, {QStringLiteral("--colour")});
    EXPECT_EQ(wrong.code, 2);
    EXPECT_TRUE(wrong.err.contains(QStringLiteral("--colour")));
}

// Without a cable and without a cable choice the demo radio answers, and both the terminal and the
// status bar say so (no programming cable is attached where the tests run).
TEST(Program, WithoutACableTheDemoRadioAnswersAndSaysSo)
{
    AppRig rig(false);
    const ProgramRun run = runProgram(rig, {QStringLiteral("--no-splash"), QStringLiteral("--quit-when-shown")});
    EXPECT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("the simulated radio \"Q5 UHF Display 19 Channels\""))) << run.err.toStdString();

    // runProgram changes only the child's copy of the environment. The start below happens in this
    // process, so the variable has to go here too.
    qunsetenv("KIVOCPS_CABLE");
    app::AppOptions o = rig.options();
    o.cable.clear();
    ASSERT_TRUE(rig.start(o));
    EXPECT_TRUE(rig.app().cableSpec().startsWith(QStringLiteral("sim:"))) << rig.app().cableSpec().toStdString();
    const QString connected = QStringLiteral("USB Cable Connected (simulated radio \"Q5 UHF Display 19 Channels\")");
    EXPECT_TRUE(AppRig::waitFor([&] { return rig.frame().cablePane()->text() == connected; }, 5000))
        << rig.frame().cablePane()->text().toStdString();
}
