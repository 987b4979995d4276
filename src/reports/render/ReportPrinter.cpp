#include "reports/render/ReportPrinter.h"

#include "platform/CheckedFileReader.h"
#include "reports/ReportGenerator.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QHash>
#include <QPagedPaintDevice>
#include <QPageRanges>
#include <QPainter>
#include <QRegularExpression>
#include <QTextDocument>
#include <QUrl>

namespace kivo {
namespace {

// Report files are small; anything much larger is not one of ours.
constexpr qint64 kLargestReport = 64 * 1024 * 1024;

// Smaller than this is hard to read on paper.
constexpr qreal kSmallestScale = 0.8;

// class name -> width of the "table.NAME { ... width: W ... }" rules of the style blocks
QHash<QString, QString> tableClassWidths(const QString& html)
{
    static const QRegularExpression style(QStringLiteral("<style[^>]*>(.*?)</style>"),
                                          QRegularExpression::CaseInsensitiveOption
                                              | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression rule(QStringLiteral("table\\.([\\w-]+)\\s*\\{([^}]*)\\}"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression width(QStringLiteral("(?:^|[;\\s])width\\s*:\\s*(\\d+(?:\\.\\d+)?%|\\d+)(?:px)?\\s*(?:;|$)"),
                                          QRegularExpression::CaseInsensitiveOption);
    QHash<QString, QString> widths;
    for (const auto& block : style.globalMatch(html)) {
        for (const auto& r : rule.globalMatch(block.captured(1))) {
            const auto w = width.match(r.captured(2).trimmed());
            if (w.hasMatch())
                widths.insert(r.captured(1), w.captured(1));
        }
    }
    return widths;
}

} // namespace

QString ReportPrinter::honourTableWidths(const QString& html)
{
    const QHash<QString, QString> widths = tableClassWidths(html);
    if (widths.isEmpty())
        return html;
    static const QRegularExpression table(QStringLiteral("<table\\b([^>]*)>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression widthAttribute(QStringLiteral("\\bwidth\\s*="), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression classAttribute(QStringLiteral("\\bclass\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>]+))"),
                                                   QRegularExpression::CaseInsensitiveOption);
    QString out;
    out.reserve(html.size() + 256);
    qsizetype done = 0;
    for (const auto& tag : table.globalMatch(html)) {
        const QString attributes = tag.captured(1);
        const auto cls = classAttribute.match(attributes);
        if (!cls.hasMatch() || widthAttribute.match(attributes).hasMatch())
            continue;
        const QString names = cls.captured(1) + cls.captured(2) + cls.captured(3);
        for (const QString& name : names.split(u' ', Qt::SkipEmptyParts)) {
            if (const auto w = widths.constFind(name); w != widths.cend()) {
                const qsizetype at = tag.capturedStart(1);
                out += QStringView(html).mid(done, at - done);
                out += QStringLiteral(" width=\"%1\"").arg(*w);
                done = at;
                break;
            }
        }
    }
    out += QStringView(html).mid(done);
    return out;
}

void ReportPrinter::prepare(QTextDocument& doc, const QString& html, const QString& folder)
{
    doc.setBaseUrl(QUrl::fromLocalFile(QDir(folder).absolutePath() + QLatin1Char('/')));
    doc.setHtml(honourTableWidths(html));
}

int ReportPrinter::print(const QString& html, const QString& folder, QPagedPaintDevice& device)
{
    QPainter painter;
    if (!painter.begin(&device))
        return -1;
    QTextDocument doc;
    // Laid out in the device's own units, so fonts and pictures keep their sizes on paper.
    doc.documentLayout()->setPaintDevice(&device);
    prepare(doc, html, folder);
    doc.setDocumentMargin(0); // the page margins are the device's
    const QSizeF page = device.pageLayout().paintRectPixels(device.logicalDpiX()).size();

    // Shrunk to fit as browsers print: a table whose words do not fit across the page (the
    // detailed report's channels) makes the whole report smaller, down to a limit, instead of
    // breaking its numbers. Only what does not fit even then wraps inside words.
    QTextOption option = doc.defaultTextOption();
    option.setWrapMode(QTextOption::WordWrap);
    doc.setDefaultTextOption(option);
    doc.setTextWidth(page.width());
    const qreal needed = doc.documentLayout()->documentSize().width();
    qreal scale = 1.0;
    if (needed > page.width()) {
        scale = page.width() / needed;
        if (scale < kSmallestScale) {
            scale = kSmallestScale;
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            doc.setDefaultTextOption(option);
        }
    }
    const QSizeF laidOut = page / scale;
    doc.setPageSize(laidOut);
    painter.scale(scale, scale);

    // Pages chosen in a print dialog, from 1; none chosen is every page.
    const QPageRanges chosen = device.pageRanges();
    int printed = 0;
    for (int i = 0; i < doc.pageCount(); ++i) {
        if (!chosen.isEmpty() && !chosen.contains(i + 1))
            continue;
        if (printed > 0 && !device.newPage())
            return printed;
        ++printed;
        const QRectF view(QPointF(0, i * laidOut.height()), laidOut);
        painter.save();
        painter.translate(0, -view.top());
        painter.setClipRect(view);
        QAbstractTextDocumentLayout::PaintContext context;
        // A line that starts or ends right on the page's edge belongs to one page only: drawn
        // on the other, clipped, it would still be in the PDF's text twice.
        context.clip = view.adjusted(0, 1, 0, -1);
        context.palette.setColor(QPalette::Text, Qt::black);
        doc.documentLayout()->draw(&painter, context);
        painter.restore();
    }
    painter.end();
    return printed;
}

std::optional<QString> ReportPrinter::readReport(const QString& path)
{
    QByteArray bytes;
    if (!CheckedFileReader::read(path, kLargestReport, bytes).ok())
        return std::nullopt;
    return ReportGenerator::decodeReport(bytes);
}

} // namespace kivo
