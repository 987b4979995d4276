#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace kivo {

// What e-mailing a report attaches, and the argument list that hands it to the desktop's mail
// program (xdg-email, started without a shell).
class ReportMail {
public:
    // The report file, then for a report with pictures every picture of the model kind's list found
    // in the report folder, in list order; full paths. Null when the report has pictures and none
    // was found (message 315 is due then).
    static std::optional<QStringList> Attachments(const QString& reportFile, const QString& reportFolder,
                                                  bool hasPictures, bool displayModel);

    // "--utf8", then "--attach" and the path for every attachment: no subject, no recipients.
    static QStringList XdgEmailArguments(const QStringList& attachments);
    static QString XdgEmailProgram(); // "xdg-email"
};

} // namespace kivo
