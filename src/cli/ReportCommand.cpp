#include "cli/CliCommand.h"
#include "cli/CliContext.h"
#include "cli/CliFiles.h"
#include "platform/MessageNumbers.h"
#include "platform/StringTable.h"
#include "reports/PageMargins.h"
#include "reports/ReportGenerator.h"
#include "reports/render/ReportPrinter.h"
#include "settings/AppEnvironment.h"

#include <QBuffer>
#include <QPdfWriter>

namespace kivo::cli {
namespace {

const QString kUsage = QStringLiteral("FILE --kind handout|detailed [options]");

// The report printed as the viewer prints it with the report's margins, into memory first so that
// a failed print leaves an existing PDF as it was.
bool writePdf(CliContext& ctx, const QString& path, const QString& html, const QString& folder,
              const QPageSize& paper, const QString& title)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    int pages = -1;
    {
        QPdfWriter pdf(&buffer);
        pdf.setPageSize(paper);
        pdf.setPageMargins(PageMargins::ReportMargins(), QPageLayout::Inch);
        pdf.setTitle(title);
        pdf.setCreator(AppEnvironment::ApplicationName);
        pages = ReportPrinter::Print(html, folder, pdf);
    }
    if (pages < 0) {
        ctx.error(QStringLiteral("Cannot print the report to PDF"));
        return false;
    }
    return writeOutput(ctx, path, buffer.data());
}

int report(CliContext& ctx, QStringList args)
{
    const QString kind = takeOption(args, {QStringLiteral("--kind"), QStringLiteral("-k")});
    const QString outPath = takeOption(args, {QStringLiteral("-o"), QStringLiteral("--output")});
    const QString pdfPath = takeOption(args, {QStringLiteral("--pdf")});
    const QString paper = takeOption(args, {QStringLiteral("--paper")}).toLower();
    if (args.size() != 1 || args.first().startsWith(u'-')
        || (kind != QLatin1String("handout") && kind != QLatin1String("detailed"))
        || (!paper.isEmpty() && (pdfPath.isEmpty() || (paper != QLatin1String("a4") && paper != QLatin1String("letter"))))) {
        ctx.error(QStringLiteral("usage: kivocps-cli report ") + kUsage);
        return ExitUsage;
    }
    AppEnvironment* env = ctx.environment();
    if (!env)
        return ExitFailure;
    QString profileText;
    if (!readTextFile(ctx, args.first(), profileText))
        return ExitFailure;
    const ReportSettings settings = ReportSettings::FromApp(*env);
    const ReportGenerator generator(settings, env->registry(), env->sink());
    const auto reportKind = kind == QLatin1String("handout") ? ReportGenerator::Kind::Handout
                                                             : ReportGenerator::Kind::Detailed;
    if (outPath.isEmpty() && pdfPath.isEmpty()) {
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
    if (!outPath.isEmpty()) {
        if (!writeOutput(ctx, outPath, ReportGenerator::EncodeReport(*text)))
            return ExitFailure;
        ctx.out() << outPath << Qt::endl;
    }
    if (!pdfPath.isEmpty()) {
        const QPageSize pageSize(paper == QLatin1String("letter") ? QPageSize::Letter : QPageSize::A4);
        const QString title = StringTable::Process().LoadString(reportKind == ReportGenerator::Kind::Handout ? Msg::CustomerHandout : Msg::DetailedReport);
        // The pictures are the installation's; the PDF holds its own copies.
        if (!writePdf(ctx, pdfPath, *text, generator.ReportFolder(), pageSize, title))
            return ExitFailure;
        ctx.out() << pdfPath << Qt::endl;
    }
    return ExitOk;
}

CliCommandRegistrar registrar(
    {QStringLiteral("report"), kUsage,
     QStringLiteral("Produce the customer handout or the detailed report of a profile file as HTML or PDF."),
     QStringLiteral("Options: -o OUT (the HTML file), --pdf PDF (a PDF file), --paper a4|letter (with --pdf).\n"
                    "FILE is a profile file or model template (plain or scrambled). The report is written as "
                    "UTF-16LE HTML with a byte-order mark, in the user's language, and its path is printed. "
                    "Without -o and --pdf it goes to the installation's Report folder beside the pictures, or, "
                    "when that folder cannot be written, to $XDG_CACHE_HOME/kivocps/Report with copies of the "
                    "pictures.\n"
                    "--pdf PDF prints the report to a PDF file as the report window prints it (the report's "
                    "margins, pictures included), without a window or a display; --paper chooses A4 (the "
                    "default) or Letter. With -o as well, both files are written and both paths printed.\n"
                    "The handout needs the dealer texts of the language (see \"dealer\"); without them no "
                    "handout is produced and the exit code is 1."),
     report, [](const QStringList& args) { return args.contains(QStringLiteral("--pdf"))
                                                 || args.filter(QStringLiteral("--pdf=")).size() > 0; }});

} // namespace
} // namespace kivo::cli
