#pragma once

#include "profile/ProfileEnvironment.h"
#include "transfer/BackupStore.h"
#include "cli/CommandLinePrompter.h"
#include "log/ProgrammingLog.h"
#include "transfer/TransferController.h"

#include <QStringList>
#include <QTextStream>
#include <memory>

namespace kivo {
class AppEnvironment;
}

namespace kivo::cli {

class CliContext;

// What the transfer commands of the command line share: the options --password P, --yes, --no,
// --ask (questions on the terminal) and --trace FILE, the prompter they set up, the controller
// over the started installation, and the exit code of an outcome.
class TransferCommandLine {
public:
    static const char* const OptionHelp;

    // The hives named on the command line (--machine-hive, --user-hive), for what a transfer reads of
    // the user's settings when it runs without the installation (the log server).
    explicit TransferCommandLine(QTextStream& err, QString machineHive = {}, QString userHive = {});
    ~TransferCommandLine();

    // Takes the shared options out of args; false with error for a malformed one.
    bool takeOptions(QStringList& args, QString* error);
    // False after the reason was printed (trace file not writable; an empty cableSpec, whose
    // reason CliContext::cableSpec() printed). Without an installation only Reset and
    // FactoryReset may run.
    bool start(const AppEnvironment* app, const ProfileEnvironment* profile, const QString& cableSpec);
    // The same set-up for a controller of the caller's own (a series of radios); false as start().
    bool makeSetup(const AppEnvironment* app, const ProfileEnvironment* profile, const QString& cableSpec,
                   TransferController::Setup& setup);

    TransferController& controller() { return *m_controller; }
    CommandLinePrompter& prompter() { return m_prompter; }
    BackupStore& backups() { return m_backups; }
    // The programming log every command of this line is recorded in; null when it cannot be
    // opened (its message was printed and the command goes on unrecorded).
    ProgrammingLog* log() { return m_log.get(); }
    // 0 success, 1 failure or refusal, 2 a question no option answered. A demo radio keeps what
    // the command left in it.
    int exitCode(TransferController::Result result);
    // The same; on success the line saying what was done goes to ctx (unless --quiet).
    int exitCode(TransferController::Result result, CliContext& ctx, const QString& done);

private:
    TransferRecorder* openLog(const AppEnvironment* app);

    QTextStream& m_err;
    CommandLinePrompter m_prompter;
    BackupStore m_backups;
    QString m_tracePath;
    QString m_machineHive;
    QString m_userHive;
    QString m_demoCopy;
    ProfileEnvironment m_profile;
    std::unique_ptr<ProgrammingLog> m_log;
    std::unique_ptr<TransferController> m_controller;
};

} // namespace kivo::cli
