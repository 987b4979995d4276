/*
 * Prints the bash completion script to standard output, so that a shell can source it directly;
 * the text itself comes from CliHelp.
 */
#include "cli/CliCommand.h"
#include "cli/CliContext.h"
#include "cli/CliHelp.h"

namespace kivo::cli {
namespace {

int completion(CliContext& ctx, const QStringList& args)
{
    // The whole list is compared, so a missing shell name, another shell or an extra argument all
    // end in the usage error.
    if (args != QStringList{QStringLiteral("bash")}) {
        ctx.error(QStringLiteral("usage: kivocps-cli completion bash"));
        return ExitUsage;
    }
    ctx.out() << CliHelp::bashCompletion();
    return ExitOk;
}

CliCommandRegistrar registrar({QStringLiteral("completion"), QStringLiteral("bash"),
                               QStringLiteral("Print the bash completion of kivocps-cli."),
                               QStringLiteral("The package installs it; for a build of your own:\n"
                                              "  source <(kivocps-cli completion bash)"),
                               completion});

} // namespace
} // namespace kivo::cli
