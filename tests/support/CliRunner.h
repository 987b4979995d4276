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
    bool stderrTerminal = false; // standard error is a pseudo-terminal, as in a user's shell; its bytes go to err
    int timeoutMs = 60000;
    // A folder the program finds on a full disk: a tiny filled tmpfs over it in a private mount
    // namespace, its files copied in before and copied back out after the run. Where no namespace
    // can be made, every write of the program to a regular file fails instead (fullDiskIsTmpfs()).
    QString fullDisk{};
};

// Whether CliOptions::fullDisk gets a real full tmpfs on this machine.
bool fullDiskIsTmpfs();

// The kivocps-cli of this build folder.
QString cliProgram();

// Runs kivocps-cli with args after the hives of install (and nothing else of the user's).
CliRun runCli(const TestInstallation& install, const QStringList& args, const CliOptions& options = {});

} // namespace kivo::test
