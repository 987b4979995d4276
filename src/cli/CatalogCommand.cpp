/*
 * Prints what the started environment and its product catalog know of the installation, as
 * labelled lines on standard output. The command changes nothing itself and is reached through the
 * registrar at the end.
 */
#include "cli/CliCommand.h"
#include "cli/CliContext.h"
#include "settings/AppEnvironment.h"

namespace kivo::cli {
namespace {

int run(CliContext& ctx, const QStringList& args)
{
    if (!args.isEmpty()) {
        ctx.error(QStringLiteral("catalog takes no arguments"));
        return ExitUsage;
    }
    AppEnvironment* env = ctx.environment();
    // environment() has already printed why the start failed, so the exit code is all that is left
    // to give.
    if (!env)
        return ExitFailure;
    const ProductCatalog& catalog = env->catalog();
    QTextStream& out = ctx.out();
    out << "Installation: " << env->installPath() << '\n'
        << "Region: " << env->regionName() << '\n'
        << "Product version: " << catalog.GetProductVersion() << '\n'
        << "Codeplug version: " << catalog.GetCPVersion() << '\n'
        << "Supported region codes: " << catalog.GetSupportList().join(QStringLiteral(", ")) << '\n'
        << "Model regions:\n";
    // Iterators are used because the key is printed too. It is padded to two digits, so 3 shows as
    // "03"; a longer number is not cut.
    for (auto it = env->modelRegions().begin(); it != env->modelRegions().end(); ++it)
        out << "  " << QString::number(it.key()).rightJustified(2, QLatin1Char('0')) << "  " << it.value() << '\n';
    out << "Languages:\n";
    for (const QString& key : catalog.GetSupportLanguages())
        out << "  " << key.leftJustified(14) << catalog.GetLanguageDisplayName(key) << '\n';
    out << "User-interface language: " << env->languageKey() << " (decimal separator \"" << env->decimalSeparator()
        << "\")\n";
    return ExitOk;
}

// The empty usage string says that the command takes no arguments; run() enforces it.
CliCommandRegistrar registrar({QStringLiteral("catalog"), QString(),
                               QStringLiteral("Print region, versions, supported regions, model regions and languages of the installation."),
                               QStringLiteral("Runs the start-up checks first; a missing or malformed installed file ends with its message and exit 1."),
                               run});

} // namespace
} // namespace kivo::cli
