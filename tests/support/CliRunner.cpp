#include "CliRunner.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace kivo::test {

QString cliProgram() { return QStringLiteral(KIVOCPS_CLI); }

CliRun runCli(const TestInstallation& install, const QStringList& args, const CliOptions& options)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& name : options.unset)
        env.remove(name);
    for (const QString& entry : options.environment)
        env.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
    QProcess p;
    p.setProcessEnvironment(env);
    if (!options.outputFile.isEmpty())
        p.setStandardOutputFile(options.outputFile);
    p.start(cliProgram(), QStringList{QStringLiteral("--machine-hive"), install.machineHive(), QStringLiteral("--user-hive"),
                                      install.userHive()} +
                              args);
    if (!p.waitForStarted()) {
        ADD_FAILURE() << "kivocps-cli did not start: " << p.errorString().toStdString();
        return {};
    }
    if (!options.input.isEmpty())
        p.write(options.input);
    p.closeWriteChannel();
    const bool ended = p.waitForFinished(options.timeoutMs);
    EXPECT_TRUE(ended) << "kivocps-cli " << args.join(QLatin1Char(' ')).toStdString() << " did not end in time";
    if (!ended) {
        p.kill();
        p.waitForFinished();
    }
    CliRun run;
    run.code = ended && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.out = QString::fromUtf8(p.readAllStandardOutput());
    run.err = QString::fromUtf8(p.readAllStandardError());
    return run;
}

} // namespace kivo::test
