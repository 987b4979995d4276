#pragma once

#include <QString>
#include <optional>

class QPagedPaintDevice;
class QTextDocument;

namespace kivo {

// The one layout of a report for the screen and for paper: the viewer shows the document prepare()
// fills; print() lays the same out on the pages of a printer or PDF writer.
class ReportPrinter {
public:
    // Fills doc with the report's HTML; the pictures are looked for in folder. Long words wrap
    // anywhere so that no column grows past the page.
    static void prepare(QTextDocument& doc, const QString& html, const QString& folder);

    // Paints the report on the device's pages inside the margins of its page layout, only the
    // device's page ranges when it has any; the number of pages printed, -1 when the device cannot
    // be painted on (a PDF file that cannot be written, say).
    static int print(const QString& html, const QString& folder, QPagedPaintDevice& device);

    // The text engine takes a table's width only from its width attribute: tables whose class the
    // report's style sheet gives a width ("table.std { width: 100% }") get it as an attribute.
    static QString honourTableWidths(const QString& html);

    // The text of a report file (FF FE and UTF-16LE); null when it cannot be read or is no report.
    static std::optional<QString> readReport(const QString& path);
};

} // namespace kivo
