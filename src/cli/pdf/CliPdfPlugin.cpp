// What only the commands that paint need, loaded by kivocps-cli when such a command runs (see
// cli/CliPdf.h): a graphical application without a window, and a report printed to PDF.
#include "reports/render/ReportPrinter.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPageSize>
#include <QPdfWriter>

extern "C" {

Q_DECL_EXPORT QCoreApplication* kivocpsPdfApplication(int* argc, char** argv) { return new QGuiApplication(*argc, argv); }

// The report printed as the viewer prints it, with margins in inches (left, top, right, bottom),
// into out; the page count, or -1 when it could not be printed.
Q_DECL_EXPORT int kivocpsPrintPdf(const QString* html, const QString* folder, int letter, const QString* title,
                                  const QString* creator, const double* margins, QByteArray* out)
{
    QBuffer buffer(out);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    pdf.setPageSize(QPageSize(letter ? QPageSize::Letter : QPageSize::A4));
    pdf.setPageMargins(QMarginsF(margins[0], margins[1], margins[2], margins[3]), QPageLayout::Inch);
    pdf.setTitle(*title);
    pdf.setCreator(*creator);
    return kivo::ReportPrinter::print(*html, *folder, pdf);
}
}
