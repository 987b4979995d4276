/*
 * Joins a command's CliContext to its TransferCommandLine: options are taken first, then the
 * controller is started, and a failure is already reported when the command sees it.
 */
#include "cli/TransferCommandSupport.h"

#include "cli/CliContext.h"
#include "cli/ProfileCommandSupport.h"

namespace kivo::cli {

bool takeTransferOptions(CliContext& ctx, TransferCommandLine& transfer, QStringList& args)
{
    QString error;
    if (transfer.takeOptions(args, &error))
        return true;
    ctx.error(error);
    return false;
}

std::optional<ProfileEnvironment> startTransfer(CliContext& ctx, TransferCommandLine& transfer)
{
    auto env = profileEnvironment(ctx);
    // Without a profile environment the cable is not even asked for.
    if (!env || !transfer.start(ctx.environment(), &*env, ctx.cableSpec()))
        return std::nullopt;
    return env;
}

} // namespace kivo::cli
