/*
 * Prints the template names of the installation, one per line, in a form the new command takes
 * back. It accepts no arguments and exits with a failure both when the profile environment is
 * missing and when there is nothing to list.
 */
#include "cli/CliCommand.h"
#include "cli/CliContext.h"
#include "cli/ProfileCommandSupport.h"
#include "platform/MessageNumbers.h"
#include "platform/StringTable.h"

namespace kivo::cli {
namespace {


int templates(CliContext& ctx, const QStringList& args)
{
    if (!args.isEmpty()) {
        ctx.error(QStringLiteral("usage: kivocps-cli templates"));
        return ExitUsage;
    }
    const auto env = profileEnvironment(ctx);
    if (!env)
        return ExitFailure;
    const QStringList names = templateNames(*env);
    // An empty list is a failure, so a script can tell it from a list by the exit code.
    if (names.isEmpty()) {
        ctx.error(StringTable::Process().LoadString(Msg::NoTemplates));
        return ExitFailure;
    }
    // The names come without their extension, so it is added here.
    for (const QString& name : names)
        ctx.out() << name << CKivoCPSDoc::FileExtension << Qt::endl;
    return ExitOk;
}

CliCommandRegistrar registrar({QStringLiteral("templates"), QString(),
                               QStringLiteral("List the installed model templates."),
                               QStringLiteral("One file name of the \"profiletemplate\" folder per line; 'new' takes "
                                              "such a name, in any case and with or without \".rc9\". No template prints message 296 and exits 1."),
                               templates});

} // namespace
} // namespace kivo::cli
