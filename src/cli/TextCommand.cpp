/*
 * Converts installed or saved text files between their stored form and readable text. One command
 * prints a file as UTF-8, the other writes its content in scrambled form to a second file. Both
 * read through the same general reader; printing then tries the file once more as a language file
 * and prefers that reading if it fits.
 */
#include "cli/CliCommand.h"
#include "cli/CliContext.h"
#include "cli/CliFiles.h"
#include "platform/CheckedFileReader.h"
#include "platform/StringTable.h"
#include "settings/SettingFileReader.h"

namespace kivo::cli {
namespace {

// A language file is plain UTF-8 whatever it begins with (the string table reads it as it stands),
// where the reader of installed files would take it for scrambled.
bool readLanguageFile(const QString& path, QString& text)
{
    QByteArray bytes;
    // A file that begins with FF FE holds UTF-16 or scrambled text, so it cannot be a language
    // file and is left to the general reader.
    if (!CheckedFileReader::read(path, CheckedFileReader::TextFileLimit, bytes).ok() || bytes.startsWith("\xFF\xFE"))
        return false;
    QString content = QString::fromUtf8(bytes);
    // A byte-order mark left in place would stand in front of the number on the first line.
    if (content.startsWith(QChar(0xFEFF)))
        content.remove(0, 1);
    // The parser serves only as a test here, with null given for its second argument. text is
    // assigned after it has passed, so a refused file leaves the caller's string untouched.
    if (!StringTable::parseLanguageText(content, nullptr))
        return false;
    text = content;
    return true;
}

int text(CliContext& ctx, const QStringList& args)
{
    if (args.size() != 1) {
        ctx.error(QStringLiteral("usage: kivocps-cli text FILE"));
        return ExitUsage;
    }
    QString content;
    if (!readTextFile(ctx, args.first(), content))
        return ExitFailure;
    // The return value is not needed: on false, content still holds what readTextFile produced,
    // and on true it holds the UTF-8 reading. The order matters, since the general reader would
    // otherwise overwrite the better result.
    readLanguageFile(args.first(), content);
    if (!writeOutput(ctx, QString(), content.toUtf8()))
        return ExitFailure;
    return ExitOk;
}

int scramble(CliContext& ctx, const QStringList& args)
{
    if (args.size() != 2) {
        ctx.error(QStringLiteral("usage: kivocps-cli scramble IN OUT"));
        return ExitUsage;
    }
    QString content;
    // The || stops at the first failure, so OUT is not touched when IN cannot be read.
    if (!readTextFile(ctx, args[0], content)
        || !writeOutput(ctx, args[1], SettingFileReader::encodeScrambled(content)))
        return ExitFailure;
    return ExitOk;
}

CliCommandRegistrar textRegistrar({QStringLiteral("text"), QStringLiteral("FILE"),
                                   QStringLiteral("Print any installed or saved file (plain or scrambled) as UTF-8 text."),
                                   QStringLiteral("Reads UTF-16LE with byte-order mark or 8-bit text in the installation's code page; a "
                                                  "language file (NUMBER<TAB>text lines) is plain UTF-8."),
                                   text});
CliCommandRegistrar scrambleRegistrar({QStringLiteral("scramble"), QStringLiteral("IN OUT"),
                                       QStringLiteral("Write IN as FF FE and scrambled UTF-16 text, the form of profile files."),
                                       QStringLiteral("IN may be plain or scrambled; scrambling a scrambled file gives its plain form back only through 'text'."),
                                       scramble});

} // namespace
} // namespace kivo::cli
