#pragma once

#include "TestSupport.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kivo::test {

struct CliRun {
    int code = -1; // -1 when the program crashed or did not end in time
    QString out;
    QString err;
};

struct CliOptions {
    QStringList environment{}; // NAME=VALUE added to the test's own environment
    QStringList unset{};       // names removed from it
    QByteArray input{};        // standard input, closed after it
    QString outputFile{};      // standard output goes to this file instead (e.g. /dev/full)
    int timeoutMs = 60000;
};

// The kivocps-cli of this build folder.
QString cliProgram();

// Runs kivocps-cli with args after the hives of install (and nothing else of the user's).
CliRun runCli(const TestInstallation& install, const QStringList& args, const CliOptions& options = {});

} // namespace kivo::test
