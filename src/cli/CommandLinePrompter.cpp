/*
 * Puts messages, questions and progress on the error stream, so that standard output stays free
 * for results. A question is answered from the preset answers if they cover it; otherwise it is
 * read from stdin when interactive, or printed and recorded as unanswered when not. The progress
 * bar redraws one line in place, so the other output has to wipe it first through endBar().
 */
#include "cli/CommandLinePrompter.h"

#include "platform/MessageNumbers.h"
#include "platform/StringTable.h"

#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace kivo::cli {

namespace {

// Returns null only when the input ends with nothing typed. Text before an end without a line
// break still counts as a line.
QString readLine(bool hidden)
{
    termios saved{};
    // When stdin is not a terminal the settings are left alone, so a hidden answer can also come
    // from a pipe.
    const bool terminal = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (hidden && terminal) {
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        // TCSAFLUSH also discards what was typed before the echo went off.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::string line;
    // An int, because EOF has to stay distinct from every character value.
    int c;
    while ((c = std::getchar()) != EOF && c != '\n')
        line.push_back(char(c));
    // Without this the user's shell would be left with echo off after the program ends.
    if (hidden && terminal)
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    if (c == EOF && line.empty())
        return QString();
    return QString::fromLocal8Bit(line).trimmed();
}

} // namespace

CommandLinePrompter::CommandLinePrompter(QTextStream& err) : m_err(err) {}

bool CommandLinePrompter::stdinIsTerminal() { return isatty(STDIN_FILENO) != 0; }
bool CommandLinePrompter::stderrIsTerminal() { return isatty(STDERR_FILENO) != 0; }

void CommandLinePrompter::endBar()
{
    // The line is wiped, so that what follows starts on it.
    if (m_barShown)
        m_err << '\r' << QString(m_barWidth, QLatin1Char(' ')) << '\r' << Qt::flush;
    m_barShown = false;
}

void CommandLinePrompter::showMessage(int number, const QString& text, Style style)
{
    endBar();
    QString prefix = QString::fromLatin1(style == Error ? "error: " : style == Warning ? "warning: " : "");
    if (text.startsWith(prefix, Qt::CaseInsensitive))
        prefix.clear(); // "Error: Communication Error." says it already
    m_err << prefix << text << Qt::endl;
    if (number == Msg::CommunicationError && !tracing)
        m_err << StringTable::Process().LoadString(Msg::NoAnswerNoTrace) << Qt::endl;
    if (number == Msg::CableCannotOpen && !noCableHint.isEmpty())
        m_err << noCableHint << Qt::endl;
}

std::optional<Prompter::Answer> CommandLinePrompter::ask(int number, const QString& text, bool withCancel)
{
    // Going on without a backup is never a blanket --yes: only --no-backup or the terminal say so.
    const bool withoutBackup = number == Msg::GoOnWithoutBackup;
    // An answer given for this very question comes first, even for going on without a backup,
    // which the general answer below doesn't cover.
    if (answerOf.contains(number))
        return answerOf.value(number);
    if (answerAll && !withoutBackup)
        return answerAll;
    endBar();
    if (!interactive) {
        m_err << "question: " << text << Qt::endl;
        if (withoutBackup)
            m_err << "(not answered; give --no-backup to go on without one)" << Qt::endl;
        else
            m_err << "(not answered; give --yes or --no" << (number == Msg::NewOrOverwriteProfile ? ", or read with -o or --into" : "") << ")"
                  << Qt::endl;
        m_unanswered = true;
        return std::nullopt;
    }
    for (;;) {
        m_err << text << (withCancel ? " [y/n/c] " : " [y/n] ") << Qt::flush;
        const QString line = readLine(false).toLower();
        // End of input has to leave the loop, or a closed stdin would repeat the question forever.
        // Other unknown input just asks again.
        if (line.isNull())
            return std::nullopt;
        if (line == QLatin1String("y") || line == QLatin1String("yes"))
            return Yes;
        if (line == QLatin1String("n") || line == QLatin1String("no"))
            return No;
        if (withCancel && (line == QLatin1String("c") || line == QLatin1String("cancel")))
            return Cancel;
    }
}

Prompter::Answer CommandLinePrompter::askYesNo(int number, const QString& text)
{
    // No answer counts as No here and as Cancel in askYesNoCancel(), so silence never agrees to
    // anything.
    const auto a = ask(number, text, false);
    return a && *a == Yes ? Yes : No;
}

Prompter::Answer CommandLinePrompter::askYesNoCancel(int number, const QString& text)
{
    return ask(number, text, true).value_or(Cancel);
}

std::optional<QString> CommandLinePrompter::askPassword(const QString& label)
{
    if (password) {
        const QString p = *password;
        password.reset(); // a wrong --password is not offered again
        m_passwordGiven = true;
        return p;
    }
    // Reached when the preset password was already used up. m_unanswered stays unset, since the
    // question did get an answer. An interactive run goes on to ask at the terminal.
    if (m_passwordGiven && !interactive)
        return std::nullopt; // the radio said it is wrong; that message stands alone
    endBar();
    if (!interactive) {
        m_err << "question: " << label << Qt::endl << "(not answered; give --password)" << Qt::endl;
        m_unanswered = true;
        return std::nullopt;
    }
    m_err << label << ' ' << Qt::flush;
    const QString line = readLine(true);
    // The user's Enter was not echoed, so the line is ended here.
    m_err << Qt::endl;
    if (line.isNull())
        return std::nullopt;
    return line;
}

void CommandLinePrompter::showProgress(int percent, const QString& status)
{
    if (!progressBar)
        return;
    constexpr int Width = 40;
    // Integer division rounds down: 37 percent gives 37 * 40 / 100 = 14 marks and 26 blanks. The
    // bounds apply to the bar; the number beside it is printed as received.
    const int filled = qBound(0, percent, 100) * Width / 100;
    // One arg() call with all four values fills the places in a single pass, so a "%1" inside the
    // status text stays as it is.
    const QString bar = QStringLiteral("[%1%2] %3% %4")
                            .arg(QString(filled, QLatin1Char('#')), QString(Width - filled, QLatin1Char(' ')),
                                 QString::number(percent).rightJustified(3), status);
    // An unchanged bar is not drawn again, which spares the terminal when progress is reported
    // often.
    if (m_barShown && bar == m_bar)
        return;
    m_bar = bar;
    // A shorter step name must not leave the end of a longer one behind.
    m_err << '\r' << bar.leftJustified(m_barShown ? m_barWidth : 0) << Qt::flush;
    // The width only grows: after a bar of 60 characters, one of 52 is padded to 60, and endBar()
    // wipes all 60.
    m_barWidth = std::max(m_barWidth, int(bar.size()));
    m_barShown = true;
}

} // namespace kivo::cli
