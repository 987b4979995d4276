/*
 * Runs the built program as a child process and judges it by its exit code and output, then starts
 * the same application inside the test process to look at its window. runProgram gives the child
 * the rig's own hives and an environment without a cable choice. The checks in the test process go
 * through AppRig instead, so that test has to clear the cable variable itself.
 */
#include "AppRig.h"

#include "app/CommandIds.h"

#include <QLabel>
#include <QTest>
#include <QProcess>

using namespace kivo;
using namespace kivo::test;

namespace {

// code stays -1 for a run that crashed, so no exit code the tests expect can match it.
struct ProgramRun {
    int code = -1;
    QString out, err;
};

ProgramRun runProgram(const AppRig& rig, const QStringList& args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A cable chosen in the tester's own environment would otherwise reach the child and decide
    // what it connects to.
    env.remove(QStringLiteral("KIVOCPS_CABLE"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    // The hive options come before the caller's arguments, so the child works on the rig's
    // installation.
    p.start(QStringLiteral(KIVOCPS_PROGRAM), QStringList{QStringLiteral("--machine-hive"), rig.installation.machineHive(),
                                                         QStringLiteral("--user-hive"), rig.installation.userHive()} + args);
    if (!p.waitForFinished(60000))
        p.kill();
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
    // An unknown option must end the program with 2 and be named on the error stream.
    const ProgramRun wrong = runProgram(rig, {QStringLiteral("--colour")});
    EXPECT_EQ(wrong.code, 2);
    EXPECT_TRUE(wrong.err.contains(QStringLiteral("--colour")));
}

// Without a cable and without a cable choice no radio answers: nothing stands in for one unasked
// (no programming cable is attached where the tests run).
TEST(Program, WithoutACableNoRadioAnswers)
{
    AppRig rig(false);
    const ProgramRun run = runProgram(rig, {QStringLiteral("--no-splash"), QStringLiteral("--quit-when-shown")});
    EXPECT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_FALSE(run.err.contains(QStringLiteral("simulated radio"))) << run.err.toStdString();

    // runProgram changed just the child's copy of the environment; here the application runs in
    // this process and would still see the variable.
    qunsetenv("KIVOCPS_CABLE");
    app::AppOptions o = rig.options();
    // With the variable gone and the option empty nothing names a cable, and the spec falls back
    // to "ftdi".
    o.cable.clear();
    ASSERT_TRUE(rig.start(o));
    EXPECT_EQ(rig.app().cableSpec(), QStringLiteral("ftdi"));
    EXPECT_FALSE(rig.frame().demoRadioInUse());
    QTest::qWait(2500); // two passes of the monitor
    EXPECT_EQ(rig.frame().cablePane()->text(), QStringLiteral("USB Cable Not Connected"));
    EXPECT_FALSE(rig.frame().action(app::IdRead)->isEnabled());
    EXPECT_FALSE(rig.frame().action(app::IdReset)->isEnabled());
    EXPECT_EQ(rig.frame().windowTitle(), QStringLiteral("Q5 & Q7 CPS"));
}
