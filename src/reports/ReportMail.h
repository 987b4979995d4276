#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace kivo {

// What e-mailing a report attaches, and the argument list that hands it to the desktop's mail
// program (xdg-email, started without a shell).
class ReportMail {
public:
    // The report file, then for a report with pictures every picture of the model kind's list found
    // in the report folder, in list order; full paths. Null when the report has pictures and none
    // was found (message 315 is due then).
    static std::optional<QStringList> attachments(const QString& reportFile, const QString& reportFolder,
                                                  bool hasPictures, bool displayModel);

    // "--utf8", then "--attach" and the path for every attachment: no subject, no recipients.
    static QStringList xdgEmailArguments(const QStringList& attachments);
    static QString xdgEmailProgram(); // "xdg-email"
    static bool mailProgramFound();   // xdg-email on the path

    // Hands the attachments to the mail program and returns at once: the program may keep running
    // while the user writes the e-mail. done(true) when there is no mail program: xdg-email is not
    // on the path, cannot be started, or found no way to send (its exit code 3). A failed or
    // cancelled sending is no error. done may be called before Send returns.
    static void send(const QStringList& attachments, std::function<void(bool noMailProgram)> done);
};

} // namespace kivo
