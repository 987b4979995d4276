#include "cli/CliCommand.h"
#include "cli/CliContext.h"
#include "platform/CKivoCPSException.h"
#include "platform/StringTable.h"
#include "settings/SettingFileReader.h"

#include <QFile>

namespace kivo::cli {
namespace {

int text(CliContext& ctx, const QStringList& args)
{
    if (args.size() != 1) {
        ctx.error(QStringLiteral("usage: kivocps-cli text FILE"));
        return ExitUsage;
    }
    QString content;
    try {
        if (!SettingFileReader::ReadTextFile(args.first(), content)) {
            ctx.error(QStringLiteral("Cannot open %1").arg(args.first()));
            return ExitFailure;
        }
    } catch (const CKivoCPSException& e) {
        ctx.error(StringTable::Process().LoadString(e.MessageNumber()));
        return ExitFailure;
    }
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly))
        return ExitFailure;
    out.write(content.toUtf8());
    return ExitOk;
}

int scramble(CliContext& ctx, const QStringList& args)
{
    if (args.size() != 2) {
        ctx.error(QStringLiteral("usage: kivocps-cli scramble IN OUT"));
        return ExitUsage;
    }
    QString content;
    try {
        if (!SettingFileReader::ReadTextFile(args[0], content)) {
            ctx.error(QStringLiteral("Cannot open %1").arg(args[0]));
            return ExitFailure;
        }
    } catch (const CKivoCPSException& e) {
        ctx.error(StringTable::Process().LoadString(e.MessageNumber()));
        return ExitFailure;
    }
    QFile out(args[1]);
    const QByteArray bytes = SettingFileReader::EncodeScrambled(content);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size() || !out.flush()) {
        ctx.error(QStringLiteral("Cannot write %1").arg(args[1]));
        return ExitFailure;
    }
    return ExitOk;
}

CliCommandRegistrar textRegistrar({QStringLiteral("text"), QStringLiteral("FILE"),
                                   QStringLiteral("Print any installed or saved file (plain or scrambled) as UTF-8 text."),
                                   QStringLiteral("Reads UTF-16LE with byte-order mark or 8-bit text in the installation's code page."),
                                   text});
CliCommandRegistrar scrambleRegistrar({QStringLiteral("scramble"), QStringLiteral("IN OUT"),
                                       QStringLiteral("Write IN as FF FE and scrambled UTF-16 text, the form of profile files."),
                                       QStringLiteral("IN may be plain or scrambled; scrambling a scrambled file gives its plain form back only through 'text'."),
                                       scramble});

} // namespace
} // namespace kivo::cli
