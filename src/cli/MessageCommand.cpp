/*
 * Looks up one string by number, fills its placeholders from the remaining arguments and prints
 * it. The table is a local one rather than StringTable::Process(), so the result depends on
 * --strings and not on what the process has loaded.
 */
#include "cli/CliCommand.h"
#include "cli/CliContext.h"
#include "platform/StringTable.h"

namespace kivo::cli {
namespace {

int message(CliContext& ctx, const QStringList& arguments)
{
    QStringList args = arguments;
    const QString stringsFile = takeOption(args, {QStringLiteral("--strings")});
    bool ok = false;
    // toInt() leaves ok false for text such as "12x", and ok also stays false when there is no
    // argument; both give the usage error.
    const int number = args.isEmpty() ? -1 : args.first().toInt(&ok);
    if (!ok || number < 0 || number > 0xFFFF) {
        ctx.error(QStringLiteral("usage: kivocps-cli message [--strings FILE] N [ARG...]"));
        return ExitUsage;
    }
    StringTable table;
    QString why;
    // Null means --strings was not given; an empty name is still tried as a file.
    if (!stringsFile.isNull() && !table.loadLanguageFile(stringsFile, &why)) {
        ctx.error(why);
        return ExitFailure;
    }
    const QString text = table.LoadString(number);
    if (text.isEmpty()) {
        ctx.error(QStringLiteral("There is no string %1.").arg(number));
        return ExitFailure;
    }
    QList<FormatArg> formatArgs;
    // The first argument is the string number, so the placeholder values start at the second.
    for (const QString& a : args.mid(1))
        formatArgs << FormatArg(a);
    ctx.out() << StringTable::FormatText(text, formatArgs) << Qt::endl;
    return ExitOk;
}

CliCommandRegistrar messageRegistrar(
    {QStringLiteral("message"), QStringLiteral("[--strings FILE] N [ARG...]"),
     QStringLiteral("Print string N of the string table, its placeholders filled with the ARGs."),
     QStringLiteral("The English table unless --strings names a language resource file (numbers it lacks stay\n"
                    "English). %s, %c take an ARG as text, %d, %u, %lu, %x as a number; a placeholder without\n"
                    "an ARG prints nothing. Exit 1 when the number has no string."),
     message});

} // namespace
} // namespace kivo::cli
