#include "cli/CliCommand.h"
#include "cli/CliContext.h"
#include "cli/CliFiles.h"
#include "platform/CodePage.h"
#include "reports/ReportGenerator.h"
#include "settings/AppEnvironment.h"

namespace kivo::cli {
namespace {

int report(CliContext& ctx, QStringList args)
{
    const QString kind = takeOption(args, {QStringLiteral("--kind"), QStringLiteral("-k")});
    const QString outPath = takeOption(args, {QStringLiteral("-o"), QStringLiteral("--output")});
    if (args.size() != 1 || args.first().startsWith(u'-')
        || (kind != QLatin1String("handout") && kind != QLatin1String("detailed"))) {
        ctx.error(QStringLiteral("usage: kivocps-cli report FILE --kind handout|detailed [-o OUT]"));
        return ExitUsage;
    }
    AppEnvironment* env = ctx.environment();
    if (!env)
        return ExitFailure;
    QString profileText;
    if (!readTextFile(ctx, args.first(), profileText))
        return ExitFailure;
    ReportSettings settings;
    settings.installPath = env->installPath();
    settings.languageKey = env->languageKey();
    settings.decimalSeparator = env->decimalSeparator();
    settings.systemCodePage = CodePage::SystemCodePage(env->machineHive());
    const ReportGenerator generator(settings, env->registry(), env->sink());
    const auto reportKind = kind == QLatin1String("handout") ? ReportGenerator::Kind::Handout
                                                             : ReportGenerator::Kind::Detailed;
    if (outPath.isEmpty()) {
        const auto saved = generator.Produce(reportKind, profileText);
        if (!saved)
            return ExitFailure;
        ctx.out() << saved->path << Qt::endl;
        return ExitOk;
    }
    const auto text = reportKind == ReportGenerator::Kind::Handout ? generator.GenSpecReport(profileText)
                                                                   : generator.GenOverviewReport(profileText);
    if (!text)
        return ExitFailure;
    if (!writeOutput(ctx, outPath, ReportGenerator::EncodeReport(*text)))
        return ExitFailure;
    ctx.out() << outPath << Qt::endl;
    return ExitOk;
}

CliCommandRegistrar registrar(
    {QStringLiteral("report"), QStringLiteral("FILE --kind handout|detailed [-o OUT]"),
     QStringLiteral("Produce the customer handout or the detailed report of a profile file as HTML."),
     QStringLiteral("FILE is a profile file or model template (plain or scrambled). The report is written as "
                    "UTF-16LE HTML with a byte-order mark, in the user's language, and its path is printed. "
                    "Without -o it goes to the installation's Report folder beside the pictures, or, when that "
                    "folder cannot be written, to $XDG_CACHE_HOME/kivocps/Report with copies of the pictures. "
                    "The handout needs the dealer texts of the language (see \"dealer\"); without them no "
                    "handout is produced and the exit code is 1."),
     report});

} // namespace
} // namespace kivo::cli
