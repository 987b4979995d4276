/*
 * Reads and writes files for the commands, reporting failures through ctx.error() so that callers
 * need only return an exit code. writeOutput() does not ask before replacing a file; a command has
 * to call mayReplace() first.
 */
#include "cli/CliFiles.h"

#include "cli/CliContext.h"
#include "codeplug/RadioFile.h"
#include "platform/CKivoCPSException.h"
#include "platform/CheckedFileWriter.h"
#include "platform/MessageNumbers.h"
#include "platform/StringTable.h"
#include "settings/SettingFileReader.h"

#include <QFile>
#include <QFileInfo>

namespace kivo::cli {

bool readTextFile(CliContext& ctx, const QString& path, QString& text)
{
    QString reason;
    // Failure arrives in two ways, as false with a reason or as an exception that is turned into
    // text by its number. Both end in the same message.
    try {
        if (SettingFileReader::readTextFile(path, text, &reason))
            return true;
    } catch (const CKivoCPSException& e) {
        reason = StringTable::Process().LoadString(e.messageNumber());
    }
    ctx.error(StringTable::Process().Format(Msg::CannotRead, {path, reason}));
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

bool mayReplace(CliContext& ctx, const QString& path, bool force)
{
    const QFileInfo info(path);
    // An empty path means standard output, where nothing is replaced.
    if (force || path.isEmpty() || !info.exists() || !info.isFile())
        return true;
    ctx.error(StringTable::Process().Format(Msg::OutputExists, {path}));
    return false;
}

bool takeForce(QStringList& args) { return takeFlag(args, {QStringLiteral("--force"), QStringLiteral("-f")}); }

bool writeOutput(CliContext& ctx, const QString& path, const QByteArray& bytes)
{
    if (path.isEmpty()) {
        QFile out;
        // The flush is part of the test because buffered bytes may fail only when they are handed
        // on, on a full disk for example.
        if (out.open(stdout, QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.flush())
            return true;
        ctx.error(QStringLiteral("Cannot write to standard output"));
        return false;
    }
    QString reason;
    if (CheckedFileWriter::write(path, bytes, &reason))
        return true;
    ctx.error(StringTable::Process().Format(Msg::CannotWrite, {path, reason}));
    return false;
}

} // namespace kivo::cli
