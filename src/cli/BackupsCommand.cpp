/*
 * Lists the stored radio backups or, with --prune, removes old ones and prints a line for each
 * removed file. The static registrar at the end puts the function into the command table.
 */
#include "cli/CliCommand.h"
#include "cli/CliContext.h"
#include "platform/StringTable.h"
#include "transfer/BackupStore.h"
#include "platform/MessageNumbers.h"

namespace kivo::cli {
namespace {

int backups(CliContext& ctx, const QStringList& arguments)
{
    QStringList args = arguments;
    // Takes the option and its value out of args, so whatever remains is a usage error, including
    // a --prune with no value after it.
    const QString prune = takeOption(args, {QStringLiteral("--prune")});
    bool daysOk = true;
    // A null string means the option was absent. "--prune 0" is a real request, "--prune abc"
    // clears daysOk and "--prune -3" fails the range test.
    const int days = prune.isNull() ? 0 : prune.toInt(&daysOk);
    if (!args.isEmpty() || !daysOk || days < 0) {
        ctx.error(QStringLiteral("usage: kivocps-cli backups [--prune DAYS]"));
        return ExitUsage;
    }
    const BackupStore store;
    if (!prune.isNull()) {
        for (const QString& path : store.prune(days))
            ctx.out() << StringTable::Process().Format(Msg::BackupRemoved, {path}) << Qt::endl;
        return ExitOk;
    }
    ctx.out() << "Backup folder: " << store.folder() << Qt::endl;
    // The kind "before-write" fills the 12 columns exactly, so the paths line up.
    for (const BackupStore::Entry& e : store.list())
        ctx.out() << e.taken.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) << "  " << e.model << "  " << e.serial << "  "
                  << e.kind.leftJustified(12) << "  " << e.path << Qt::endl;
    return ExitOk;
}

CliCommandRegistrar registrar(
    {QStringLiteral("backups"), QStringLiteral("[--prune DAYS]"),
     QStringLiteral("List the radio backups kept of reads and before writes, or remove old ones."),
     QStringLiteral("Newest first: date, model, serial, kind (read or before-write) and file. Backups live in "
                    "$KIVOCPS_BACKUP_DIR, else $XDG_DATA_HOME/kivocps/backups (~/.local/share/kivocps/backups), "
                    "and stay until removed. 'restore FILE' writes one back.\n"
                    "--prune DAYS  remove the backups taken more than DAYS days ago, except the newest of each "
                    "radio (model and serial), and list each file removed"),
     backups});

} // namespace
} // namespace kivo::cli
