/*
 * Lists the profile templates found in the template folder, sorted by file name, one per line on
 * the context's output. The command function resolves the profile environment first and returns a
 * failure code when there is none. The registrar at the end ties the function to its command name
 * and help text.
 */
#include "cli/CliCommand.h"
#include "cli/CliContext.h"
#include "cli/ProfileCommandSupport.h"
#include "platform/MessageNumbers.h"
#include "platform/StringTable.h"

#include <QDir>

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
    const QDir folder(env->profileTemplateFile(QString()));
    const QStringList names = folder.entryList({QStringLiteral("*") + CKivoCPSDoc::FileExtension}, QDir::Files, QDir::Name);
    // entryList also gives an empty list for a folder that does not exist, so a missing folder and
    // an empty one end in the same message and exit code.
    if (names.isEmpty()) {
        ctx.error(StringTable::Process().LoadString(Msg::NoTemplates));
        return ExitFailure;
    }
    for (const QString& name : names)
        ctx.out() << name << Qt::endl;
    return ExitOk;
}

CliCommandRegistrar registrar({QStringLiteral("templates"), QString(),
                               QStringLiteral("List the installed model templates."),
                               QStringLiteral("One file name of the \"profiletemplate\" folder per line; 'new' takes "
                                              "such a name. No template prints message 296 and exits 1."),
                               templates});

} // namespace
} // namespace kivo::cli
