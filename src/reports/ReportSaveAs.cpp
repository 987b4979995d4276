/*
 * Copies a report to a path the user chose, together with its pictures when it has any. save()
 * reads the stored file and, for a report with pictures, hands the decoded text to saveText(),
 * which copies the pictures, redirects the img tags and writes the page last. Each step returns an
 * empty string or the reason that ends the save.
 */
#include "reports/ReportSaveAs.h"

#include "platform/CheckedFileReader.h"
#include "platform/CheckedFileWriter.h"
#include "platform/MessageNumbers.h"
#include "platform/StringTable.h"
#include "reports/ReportGenerator.h"
#include "reports/ReportPictures.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <filesystem>

namespace kivo {
namespace {

// Turns the writer's answer into the convention used here: empty for success, otherwise the
// reason.
QString writeWhole(const QString& path, const QByteArray& bytes)
{
    QString reason;
    return CheckedFileWriter::write(path, bytes, &reason) ? QString() : reason;
}

// The report and its pictures are the program's own files, far smaller than a text file may be.
QString readWhole(const QString& path, QByteArray& bytes)
{
    return CheckedFileReader::read(path, CheckedFileReader::TextFileLimit, bytes).reason;
}

// The picture references of the img tags, src="NAME" for one of pictures, prefixed by folder.
QString pointedAt(const QString& html, const QStringList& pictures, const QString& folder)
{
    static const QRegularExpression img(QStringLiteral("<img\\b[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression src(QStringLiteral("(\\bsrc\\s*=\\s*)([\"'])([^\"'>]*)\\2"),
                                        QRegularExpression::CaseInsensitiveOption);
    QString out;
    qsizetype done = 0;
    for (const auto& tag : img.globalMatch(html)) {
        // The search can run on past the tag, so a match that ends beyond it belongs to something
        // later and is refused. A skipped tag leaves done where it was and is copied unchanged
        // with the next piece.
        const auto ref = src.match(html, tag.capturedStart());
        if (!ref.hasMatch() || ref.capturedEnd() > tag.capturedEnd() || !pictures.contains(ref.captured(3)))
            continue;
        // With the folder "June_files/", src="1.jpg" becomes src="June_files/1.jpg": the text up
        // to the name goes out, then the folder, and the name follows with the next piece.
        out += QStringView(html).mid(done, ref.capturedStart(3) - done);
        out += folder;
        done = ref.capturedStart(3);
    }
    out += QStringView(html).mid(done);
    return out;
}

} // namespace

QString ReportSaveAs::pictureFolder(const QString& target)
{
    const QFileInfo info(target);
    // Only the last suffix is dropped: "June.v2.htm" gives "June.v2_files".
    return info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral("_files");
}

QString ReportSaveAs::save(const SavedReport& report, const QString& target)
{
    QByteArray bytes;
    if (QString reason = readWhole(report.path, bytes); !reason.isEmpty())
        return reason;
    // Without pictures no reference changes, so the bytes are copied undecoded.
    if (!report.hasPictures)
        return writeWhole(target, bytes);

    const auto text = ReportGenerator::decodeReport(bytes);
    if (!text)
        return StringTable::Process().Format(Msg::NotAReport, {report.path});
    return saveText(*text, report.folder, true, report.displayModel, target);
}

QString ReportSaveAs::saveText(const QString& text, const QString& picturesFrom, bool hasPictures, bool displayModel,
                               const QString& target)
{
    if (!hasPictures)
        return writeWhole(target, ReportGenerator::encodeReport(text));
    const QString folder = pictureFolder(target);
    std::error_code error;
    // A folder that already exists is no error, so a report can be saved again under the same
    // name.
    std::filesystem::create_directories(QFile::encodeName(folder).toStdString(), error);
    if (error)
        return StringTable::Process().Format(Msg::CannotCreateFolder, {folder, QString::fromLocal8Bit(error.message().c_str())});
    // Encoded because it becomes part of a URL: "My report_files" turns into "My%20report_files/".
    const QString reference = QString::fromLatin1(QUrl::toPercentEncoding(QFileInfo(folder).fileName())) + QLatin1Char('/');
    // Pictures first, so that a saved page never points at pictures that are not there.
    const QStringList pictures = ReportPictures::found(picturesFrom, displayModel);
    // The first failure returns before the target is written.
    for (const QString& name : pictures) {
        QByteArray picture;
        QString reason = readWhole(picturesFrom + QLatin1Char('/') + name, picture);
        if (reason.isEmpty())
            reason = writeWhole(folder + QLatin1Char('/') + name, picture);
        if (!reason.isEmpty())
            return reason;
    }
    return writeWhole(target, ReportGenerator::encodeReport(pointedAt(text, pictures, reference)));
}

} // namespace kivo
