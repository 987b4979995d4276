#include "cli/CliCommand.h"
#include "cli/CliContext.h"
#include "transfer/BackupStore.h"

namespace kivo::cli {
namespace {

int backups(CliContext& ctx, const QStringList& args)
{
    if (!args.isEmpty()) {
        ctx.error(QStringLiteral("usage: kivocps-cli backups"));
        return ExitUsage;
    }
    const BackupStore store;
    ctx.out() << "Backup folder: " << store.folder() << Qt::endl;
    for (const BackupStore::Entry& e : store.list())
        ctx.out() << e.taken.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) << "  " << e.model << "  " << e.serial << "  "
                  << e.kind.leftJustified(12) << "  " << e.path << Qt::endl;
    return ExitOk;
}

CliCommandRegistrar registrar(
    {QStringLiteral("backups"), QString(), QStringLiteral("List the radio backups kept of reads and before writes."),
     QStringLiteral("Newest first: date, model, serial, kind (read or before-write) and file. Backups live in "
                    "$KIVOCPS_BACKUP_DIR, else $XDG_DATA_HOME/kivocps/backups (~/.local/share/kivocps/backups), "
                    "and are removed after a year. 'restore FILE' writes one back."),
     backups});

} // namespace
} // namespace kivo::cli
