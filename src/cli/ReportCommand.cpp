/*
 * Produces a handout or a detailed report of one profile as HTML, PDF or both. The profile is
 * loaded through the same support as in the other commands, its validated XML is handed to the
 * report generator, and the resulting text feeds both outputs. Targets are checked before any
 * loading, and the HTML is written before the PDF, so a failing PDF leaves the finished HTML in
 * place.
 */
#include "cli/CliCommand.h"
#include "cli/CliContext.h"
#include "cli/CliFiles.h"
#include "cli/CliPdf.h"
#include "platform/MessageNumbers.h"
#include "platform/StringTable.h"
#include "reports/PageMargins.h"
#include "cli/ProfileCommandSupport.h"
#include "reports/ReportGenerator.h"
#include "reports/ReportPictures.h"
#include "reports/ReportSaveAs.h"
#include "settings/AppEnvironment.h"

#include <QDir>
#include <QFileInfo>

namespace kivo::cli {
namespace {

// Both the usage error and the registrar use this text. Objects of one source file are initialised
// in the order they are defined, so it has to stay above the registrar.
const QString kUsage = QStringLiteral("FILE --kind handout|detailed [-o OUT] [--pdf PDF [--paper a4|letter]] [--force]");

// The report printed as the viewer prints it with the report's margins, into memory first so that
// a failed print leaves an existing PDF as it was.
bool writePdf(CliContext& ctx, const QString& path, const QString& html, const QString& folder, bool letter,
              const QString& title)
{
    QByteArray pdf;
    // A negative result means the print failed; the load error, when there is one, is more precise
    // than the general text and takes its place.
    if (CliPdf::print(html, folder, letter, title, PageMargins::reportMargins(), pdf) < 0) {
        ctx.error(CliPdf::loadError().isEmpty() ? QStringLiteral("Cannot print the report to PDF") : CliPdf::loadError());
        return false;
    }
    return writeOutput(ctx, path, pdf);
}

int report(CliContext& ctx, QStringList args)
{
    const QString kind = takeOption(args, {QStringLiteral("--kind"), QStringLiteral("-k")});
    const QString outPath = takeOption(args, {QStringLiteral("-o"), QStringLiteral("--output")});
    const QString pdfPath = takeOption(args, {QStringLiteral("--pdf")});
    const QString paper = takeOption(args, {QStringLiteral("--paper")}).toLower();
    const bool force = takeForce(args);
    // --paper makes sense only with --pdf, so "--paper a4" alone is a usage error. The value was
    // lowercased above, so "A4" and "Letter" are accepted, while --kind must be written exactly. A
    // remaining argument that starts with a dash is taken for an unknown option, not for a file.
    if (args.size() != 1 || args.first().startsWith(u'-')
        || (kind != QLatin1String("handout") && kind != QLatin1String("detailed"))
        || (!paper.isEmpty() && (pdfPath.isEmpty() || (paper != QLatin1String("a4") && paper != QLatin1String("letter"))))) {
        ctx.error(QStringLiteral("usage: kivocps-cli report ") + kUsage);
        return ExitUsage;
    }
    // Both targets are checked before the first is written, so a refused PDF does not leave a new
    // HTML file behind. Either path may be empty here.
    if (!mayReplace(ctx, outPath, force) || !mayReplace(ctx, pdfPath, force))
        return ExitFailure;
    const auto profiles = profileEnvironment(ctx);
    if (!profiles)
        return ExitFailure;
    // A profile that does not load says why, as every other command does.
    const auto doc = openProfile(*profiles, args.first());
    if (!doc)
        return ExitFailure;
    const QString profileText = doc->DataModel().ValidatedDocument().xml();
    AppEnvironment* env = ctx.environment();
    const ReportGenerator generator(ReportSettings::fromApp(*env), env->registry(), env->sink());
    const auto reportKind = kind == QLatin1String("handout") ? ReportGenerator::Kind::Handout
                                                             : ReportGenerator::Kind::Detailed;
    // The method names differ from the kinds: the handout comes from genSpecReport, the detailed
    // report from genOverviewReport.
    const auto text = reportKind == ReportGenerator::Kind::Handout ? generator.genSpecReport(profileText)
                                                                   : generator.genOverviewReport(profileText);
    if (!text)
        return ExitFailure;
    // Without -o nor --pdf the report goes to the user's cache, never into the installation.
    const QString htmlPath = !outPath.isEmpty() || !pdfPath.isEmpty()
                                 ? outPath
                                 : ReportGenerator::fallbackFolder() + QLatin1Char('/') + generator.fileName(reportKind);
    // The path is empty only when --pdf was given without -o; then no HTML file is written. With
    // neither option it is the generator's file name in the fallback folder.
    if (!htmlPath.isEmpty()) {
        const bool display = ReportPictures::isDisplayModel(ReportGenerator::profileCopy(profileText));
        // The target folder may not exist yet, above all the fallback folder on a first run, so it
        // is made before saving.
        QDir().mkpath(QFileInfo(htmlPath).absolutePath());
        const QString reason = ReportSaveAs::saveText(*text, generator.reportFolder(),
                                                      reportKind == ReportGenerator::Kind::Handout, display, htmlPath);
        // saveText reports by text: an empty reason means the file was written.
        if (!reason.isEmpty()) {
            ctx.error(StringTable::Process().Format(Msg::CannotWrite, {htmlPath, reason}));
            return ExitFailure;
        }
        ctx.done(htmlPath);
    }
    // The PDF is printed from the generated text, not from the saved HTML file, so it needs no -o.
    // Without --paper the letter flag is false, which gives A4.
    if (!pdfPath.isEmpty()) {
        const QString title = StringTable::Process().LoadString(reportKind == ReportGenerator::Kind::Handout ? Msg::CustomerHandout : Msg::DetailedReport);
        // The pictures are the installation's; the PDF holds its own copies.
        if (!writePdf(ctx, pdfPath, *text, generator.reportFolder(), paper == QLatin1String("letter"), title))
            return ExitFailure;
        ctx.done(pdfPath);
    }
    return ExitOk;
}

// The function at the end looks at the raw arguments and is true for both spellings, "--pdf
// out.pdf" and "--pdf=out.pdf"; a new way to ask for a PDF must be added there too.
CliCommandRegistrar registrar(
    {QStringLiteral("report"), kUsage,
     QStringLiteral("Produce the customer handout or the detailed report of a profile file as HTML or PDF."),
     QStringLiteral("Options: -o OUT (the HTML file), --pdf PDF (a PDF file), --paper a4|letter (with --pdf),\n"
                    "--force (replace an existing OUT or PDF).\n"
                    "FILE is a profile file or model template; one that does not load says why. The report is "
                    "written as UTF-16LE HTML with a byte-order mark, in the user's language, and its path is "
                    "printed (not with --quiet). A handout written with -o takes its pictures along into the folder "
                    "\"OUT-NAME_files\" beside it. Without -o and --pdf it goes to $XDG_CACHE_HOME/kivocps/Report "
                    "(~/.cache/kivocps/Report), never into the installation.\n"
                    "--pdf PDF prints the report to a PDF file as the report window prints it (the report's "
                    "margins, pictures included), without a window or a display; --paper chooses A4 (the "
                    "default) or Letter. With -o as well, both files are written and both paths printed.\n"
                    "The handout prints the dealer texts of the language at its foot (see \"dealer\"); they are "
                    "empty until the dealer sets them."),
     report, [](const QStringList& args) { return args.contains(QStringLiteral("--pdf"))
                                                 || args.filter(QStringLiteral("--pdf=")).size() > 0; }});

} // namespace
} // namespace kivo::cli
