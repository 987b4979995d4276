#include "cli/CliFiles.h"

#include "cli/CliContext.h"
#include "codeplug/RadioFile.h"
#include "platform/CKivoCPSException.h"
#include "platform/StringTable.h"
#include "settings/SettingFileReader.h"

#include <QFile>
#include <QSaveFile>

namespace kivo::cli {

bool readTextFile(CliContext& ctx, const QString& path, QString& text)
{
    try {
        if (SettingFileReader::ReadTextFile(path, text))
            return true;
        ctx.error(QStringLiteral("Cannot open %1").arg(path));
    } catch (const CKivoCPSException& e) {
        ctx.error(QStringLiteral("Cannot read %1: %2").arg(path, StringTable::Process().LoadString(e.MessageNumber())));
    }
    return false;
}

bool loadRadioFile(CliContext& ctx, const QString& path, RadioFile& radio)
{
    QString error;
    if (radio.load(path, &error))
        return true;
    ctx.error(error);
    return false;
}

bool writeOutput(CliContext& ctx, const QString& path, const QByteArray& bytes)
{
    if (path.isEmpty()) {
        QFile out;
        if (out.open(stdout, QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.flush())
            return true;
        ctx.error(QStringLiteral("Cannot write to standard output"));
        return false;
    }
    QSaveFile out(path);
    if (out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit())
        return true;
    ctx.error(QStringLiteral("Cannot write %1: %2").arg(path, out.errorString()));
    return false;
}

} // namespace kivo::cli
