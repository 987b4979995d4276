/*
 * Checks a VBScript file for syntax errors or, with --call, runs it and calls one of its
 * functions. The arguments are split at --call, the literals are turned into variants, and the
 * file is read only when these steps have succeeded. Engine errors reach the user through the sink
 * installed before any script text is handled. After a call, the result is printed, followed by
 * the arguments the function takes by reference.
 */
#include "cli/CliCommand.h"
#include "cli/CliContext.h"
#include "cli/CliFiles.h"
#include "vbscript/Parser.h"
#include "vbscript/VBScriptEngine.h"
#include "vbscript/VariantOps.h"

namespace kivo::cli {
namespace {

// "TypeName value"; values without a text form print their type name alone.
QString describe(const vbs::Variant& v)
{
    if (v.isNull() || v.isEmpty() || v.isObject() || v.isArray())
        return vbs::typeName(v);
    return vbs::typeName(v) + u' ' + vbs::toString(v);
}

int script(CliContext& ctx, const QStringList& arguments)
{
    QStringList args = arguments;
    // The list is cut at the first --call, and all that follows the function name belongs to the
    // call, even with a leading dash. For "rules.vbs --call Add -1 2", callAt is 1, function is
    // Add, literals holds -1 and 2, and args keeps just rules.vbs.
    const int callAt = args.indexOf(QStringLiteral("--call"));
    QString function;
    QStringList literals;
    if (callAt >= 0) {
        if (callAt + 1 >= args.size()) {
            ctx.error(QStringLiteral("usage: kivocps-cli script FILE [--call NAME [ARG...]]"));
            return ExitUsage;
        }
        function = args[callAt + 1];
        literals = args.mid(callAt + 2);
        args = args.mid(0, callAt);
    }
    if (args.size() != 1) {
        ctx.error(QStringLiteral("usage: kivocps-cli script FILE [--call NAME [ARG...]]"));
        return ExitUsage;
    }
    // The literals are parsed before the file is read, so a malformed one is a usage error
    // whatever state the script is in.
    std::vector<vbs::Variant> values;
    for (const QString& literal : literals) {
        vbs::Variant v;
        if (!vbs::parseLiteral(literal, v)) {
            ctx.error(QStringLiteral("Not a literal: %1").arg(literal));
            return ExitUsage;
        }
        values.push_back(v);
    }

    QString text;
    if (!readTextFile(ctx, args[0], text))
        return ExitFailure;
    if (text.isEmpty()) {
        ctx.error(QStringLiteral("%1 is empty.").arg(args[0]));
        return ExitFailure;
    }
    VBScriptEngine engine;
    engine.setErrorSink([&ctx](const ScriptError& e) {
        ctx.error(QStringLiteral("Line %1: %2").arg(e.line).arg(e.description));
    });
    // function stays null when there was no --call, and then the script is only checked and none
    // of it is run.
    if (function.isNull())
        return engine.checkSyntax(text) ? ExitOk : ExitFailure;

    if (!engine.parseScriptText(text))
        return ExitFailure;
    // Asked only after the text has been parsed, because the engine knows no functions of the
    // script before that.
    if (!engine.hasFunction(function)) {
        ctx.error(QStringLiteral("The script has no function %1.").arg(function));
        return ExitFailure;
    }
    vbs::Variant result;
    if (!engine.invoke(function, values, result)) {
        if (engine.lastError().line == 0) // refused before it ran: the argument count
            ctx.error(engine.lastError().description);
        return ExitFailure;
    }
    ctx.out() << describe(result) << Qt::endl;
    // values is the same vector that was handed to invoke, so it is read again here for what the
    // function left in its by-reference parameters. QVector::value gives false for an index past
    // the end, so a shorter list needs no check of its own.
    const QVector<bool> byRef = engine.byRefParameters(function);
    for (size_t i = 0; i < values.size(); ++i)
        if (byRef.value(qsizetype(i)))
            ctx.out() << describe(values[i]) << Qt::endl;
    return ExitOk;
}

CliCommandRegistrar scriptRegistrar(
    {QStringLiteral("script"), QStringLiteral("FILE [--call NAME [ARG...]]"),
     QStringLiteral("Check a VBScript rule script, or run one of its functions."),
     QStringLiteral("Without --call, compiles FILE (plain or scrambled) and prints a compile error as\n"
                    "\"Line N: description\" on stderr. With --call, runs the script's global code, calls NAME\n"
                    "with each ARG a literal (12, -1.5, &HFF, \"text\", True, Empty, Null) and prints the result\n"
                    "and then every argument passed by reference, as \"TypeName value\", one a line. A run-time\n"
                    "error prints \"Line N: description\"; exit 1 for any error. The global code and the call each\n"
                    "stop with an error after 10,000,000 steps or 3 seconds."),
     script});

} // namespace
} // namespace kivo::cli
