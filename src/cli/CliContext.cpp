/*
 * Holds what the commands share: the output streams, the environment started on first need, the
 * cable specification, and helpers for wrapping text and taking options. The environment is tried
 * once and its outcome kept, failure included; its messages come back through a sink into error().
 * The option helpers remove what they recognize, so a command can treat the remainder as its
 * positional arguments.
 */
#include "cli/CliContext.h"

#include "settings/AppEnvironment.h"
#include "transfer/DemoRadio.h"

#include <cstdio>

namespace kivo::cli {

QTextStream& CliContext::out()
{
    // One stream for the whole process: a second one on stdout would have its own buffer, and the
    // output could change order.
    static QTextStream stream(stdout);
    return stream;
}

QTextStream& CliContext::err()
{
    static QTextStream stream(stderr);
    return stream;
}

namespace {
// Texts of the string table break lines with CR LF, as the window's message boxes want them.
QString terminalText(QString text)
{
    // This has to come before the trimming, which looks for LF only and would leave a CR at the
    // end. Callers add their own line end.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    while (text.endsWith(u'\n'))
        text.chop(1);
    return text;
}
} // namespace

void CliContext::error(const QString& text)
{
    // Flushing first keeps earlier results ahead of the message when both streams share a
    // terminal.
    out().flush();
    err() << terminalText(text) << Qt::endl;
}

void CliContext::done(const QString& text)
{
    if (!quiet)
        out() << terminalText(text) << Qt::endl;
}

AppEnvironment* CliContext::environment()
{
    if (!m_envTried) {
        // Set before the start, so a failed start-up is neither repeated nor reported twice.
        m_envTried = true;
        AppEnvironment::Options options;
        options.machineHiveOption = machineHive;
        options.userHiveOption = userHive;
        options.sink = [this](int, const QString& text) {
            if (!m_envQuiet)
                error(text);
        };
        options.scriptEngineCheck = scriptEngineCheck;
        m_env = AppEnvironment::start(options);
    }
    return m_env.get();
}

QString CliContext::cableSpec()
{
    if (cable.isEmpty()) {
        // The user's chosen cable (kivocps-cli cables --use), else any programming cable.
        AppEnvironment* env = environment();
        if (!env)
            return {};
        const QString chosen = env->registry().readCableChoice();
        return chosen.isEmpty() ? QStringLiteral("ftdi") : chosen;
    }
    // Other specifications are returned as given, without starting the environment.
    if (!cable.startsWith(QLatin1String("sim:demo:")))
        return cable;
    const AppEnvironment* env = environment();
    if (!env)
        return {};
    QString reason;
    const QString choice = DemoRadios(*env).cableSpec(cable, &reason);
    if (choice.isEmpty())
        error(reason);
    return choice;
}

AppEnvironment* CliContext::environmentQuietly()
{
    m_envQuiet = !m_envTried;
    AppEnvironment* env = environment();
    m_envQuiet = false;
    return env;
}

// Defined here because unique_ptr needs the complete AppEnvironment, which the header only
// declares.
CliContext::CliContext() = default;
CliContext::~CliContext() = default;

QString wrapped(const QString& text, int width, int indent)
{
    QStringList lines;
    QString line;
    for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) {
        // The width includes the indent and the joining blank: with width 20 and indent 2, a line
        // of 10 takes a word of 7 but not of 8. A longer word is never split.
        if (!line.isEmpty() && indent + line.size() + 1 + word.size() > width) {
            lines << line;
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    if (!line.isEmpty())
        lines << line;
    const QString pad(indent, u' ');
    for (QString& l : lines)
        l.prepend(pad);
    return lines.join(u'\n');
}

QString takeOption(QStringList& args, const QStringList& names)
{
    for (int i = 0; i < args.size(); ++i) {
        for (const QString& name : names) {
            // An option at the very end has no value and stays in args, where the caller's check
            // finds it.
            if (args[i] == name && i + 1 < args.size()) {
                const QString value = args[i + 1];
                args.remove(i, 2);
                return value;
            }
            // Only long names take the "=" form: "--wait=5" gives "5".
            if (name.startsWith(QLatin1String("--")) && args[i].startsWith(name + QLatin1Char('='))) {
                const QString value = args[i].mid(name.size() + 1);
                args.removeAt(i);
                return value;
            }
        }
    }
    return {};
}

bool takeFlag(QStringList& args, const QStringList& names)
{
    for (int i = 0; i < args.size(); ++i)
        if (names.contains(args[i])) {
            args.removeAt(i);
            return true;
        }
    return false;
}

} // namespace kivo::cli
