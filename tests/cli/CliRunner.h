/*
 * Runs the command line tool as a child process and hands its exit code and both output streams to
 * a test.
 */
#pragma once

#include "TestSupport.h"

#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>

namespace kivo::test {

struct CliRun {
    int code = -1;
    QString out;
    QString err;
};

// Runs the built kivocps-cli against a throw-away installation.
inline CliRun runCli(const TestInstallation& install, QStringList args)
{
    args << "--machine-hive" << install.machineHive() << "--user-hive" << install.userHive();
    QProcess p;
    p.start(QStringLiteral(KIVOCPS_CLI), args);
    // Ends the tool's standard input, so a read from it meets end of file instead of waiting.
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(60000));
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

} // namespace kivo::test
