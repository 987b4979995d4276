/*
 * Gathers the files an e-mailed report carries and starts the desktop's mail program with them. A
 * caller gets the list from attachments() and passes it to send(), which builds the command line
 * and lets the program run on its own. The outcome comes back through the done callback, either
 * before send() returns or later from the event loop.
 */
#include "reports/ReportMail.h"

#include "reports/ReportPictures.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace kivo {

std::optional<QStringList> ReportMail::attachments(const QString& reportFile, const QString& reportFolder,
                                                   bool hasPictures, bool displayModel)
{
    QStringList attachments = {reportFile};
    if (!hasPictures)
        return attachments;
    // A partly filled folder is accepted: with 3 pictures found the list has 4 entries, and only a
    // folder with none gives null.
    const QStringList pictures = ReportPictures::found(reportFolder, displayModel);
    if (pictures.isEmpty())
        return std::nullopt;
    for (const QString& name : pictures)
        attachments << reportFolder + QLatin1Char('/') + name;
    return attachments;
}

QStringList ReportMail::xdgEmailArguments(const QStringList& attachments)
{
    QStringList args = {QStringLiteral("--utf8")};
    // Relative paths are resolved against this program's current folder. Two attachments make five
    // arguments.
    for (const QString& path : attachments)
        args << QStringLiteral("--attach") << QFileInfo(path).absoluteFilePath();
    return args;
}

QString ReportMail::xdgEmailProgram() { return QStringLiteral("xdg-email"); }

bool ReportMail::mailProgramFound() { return !QStandardPaths::findExecutable(xdgEmailProgram()).isEmpty(); }

void ReportMail::send(const QStringList& attachments, std::function<void(bool noMailProgram)> done)
{
    enum { NoMethodExitCode = 3 };
    const QString program = QStandardPaths::findExecutable(xdgEmailProgram());
    if (program.isEmpty()) {
        done(true);
        return;
    }
    // Not parented: the mail program must outlive the window that started it.
    auto* process = new QProcess;
    process->setProgram(program);
    process->setArguments(xdgEmailArguments(attachments));
    process->setStandardInputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    // A crash emits this signal and finished, a failed start only this one, so handling just the
    // failed start here calls done once either way. Connected before start(), which can already
    // report the failure.
    QObject::connect(process, &QProcess::errorOccurred, process, [process, done](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        done(true);
        process->deleteLater();
    });
    QObject::connect(process, &QProcess::finished, process, [process, done](int code, QProcess::ExitStatus status) {
        done(status == QProcess::NormalExit && code == NoMethodExitCode);
        process->deleteLater();
    });
    process->start();
}

} // namespace kivo
