#include "reports/ReportMail.h"

#include "reports/ReportPictures.h"

#include <QFileInfo>

namespace kivo {

std::optional<QStringList> ReportMail::Attachments(const QString& reportFile, const QString& reportFolder,
                                                   bool hasPictures, bool displayModel)
{
    QStringList attachments = {reportFile};
    if (!hasPictures)
        return attachments;
    const QStringList pictures = ReportPictures::Found(reportFolder, displayModel);
    if (pictures.isEmpty())
        return std::nullopt;
    for (const QString& name : pictures)
        attachments << reportFolder + QLatin1Char('/') + name;
    return attachments;
}

QStringList ReportMail::XdgEmailArguments(const QStringList& attachments)
{
    QStringList args = {QStringLiteral("--utf8")};
    for (const QString& path : attachments)
        args << QStringLiteral("--attach") << QFileInfo(path).absoluteFilePath();
    return args;
}

QString ReportMail::XdgEmailProgram() { return QStringLiteral("xdg-email"); }

} // namespace kivo
