/*
 * Produces the help overview, the manual page and the bash completion from the registered commands
 * and the constant texts below. Options and their values are not stored as data but picked out of
 * the usage and help texts by regular expressions. The wording and spacing of those texts are
 * therefore input to the code: a change of layout can alter the manual or the completion.
 */
#include "cli/CliHelp.h"

#include "cli/CliCommand.h"
#include "cli/CliContext.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSet>

namespace kivo::cli {

namespace {

const char* const kDescription = "Programming software of the Q5 & Q7 radios, from the command line.";

// Two patterns read this text. manualPage() needs at least two blanks between an option and its
// description, and globalOptionsWithValue() needs a long option first on the line with one blank
// and a capitalized value after it.
const char* const kGlobalOptions =
    "  --machine-hive FILE   machine settings (default: <prefix>/etc/kivocps/machine.ini, or $KIVOCPS_MACHINE_HIVE)\n"
    "  --user-hive FILE      user settings (default: ~/.config/kivocps/user.ini, or $KIVOCPS_USER_HIVE)\n"
    "  --cable DRIVER        ftdi (default), tty:PATH, sim:RADIOFILE or sim:demo:TEMPLATE (or $KIVOCPS_CABLE)\n"
    "  -q, --quiet           no line saying what a command did (errors and warnings still go to stderr)\n"
    "  --version             the program's version\n"
    "  -h, --help            this text; 'help COMMAND' for one command\n";

// manualPage() cuts the text up to the first colon and blank, so the leading label has to stay.
const char* const kFiles =
    "Files: inputs must be regular files (a FIFO or a device is refused). An output file is replaced\n"
    "only once the whole new one is on the disk; a FIFO or a character device is written into, never\n"
    "replaced; a link is written through.\n";

// The leading label is cut for the manual in the same way.
const char* const kExitCodes = "Exit codes: 0 success, 1 failure, 2 wrong usage, 3 refused by a rule of the profile.\n";

// The environment a user may set, for the manual (the texts above name most of them).
const char* const kEnvironment[][2] = {
    {"KIVOCPS_MACHINE_HIVE", "the machine settings, when --machine-hive is not given"},
    {"KIVOCPS_USER_HIVE", "the user settings, when --user-hive is not given"},
    {"KIVOCPS_CABLE", "the cable driver, when --cable is not given"},
    {"KIVOCPS_PASSWORD", "the radio's codeplug password for the transfer commands, kept off the command line"},
    {"KIVOCPS_BACKUP_DIR", "where backups are kept (default: $XDG_DATA_HOME/kivocps/backups)"},
    {"XDG_CONFIG_HOME", "holds kivocps/user.ini, the user settings"},
    {"XDG_CACHE_HOME", "holds kivocps/Report, where a report goes without -o"},
};

// The cable drivers of --cable, as the radio layer names them.
const char* const kCableChoices = "ftdi tty: sim:";

// An option as the help texts spell it: -o, --into, --drop-byte=N (kept with its "=").
const QRegularExpression& optionPattern()
{
    // The lookbehind refuses a dash inside a word, so "before-write" and "kivocps-cli" yield
    // nothing while "[--prune DAYS]" yields "--prune".
    static const QRegularExpression re(QStringLiteral("(?<![\\w-])(--?[a-z][a-z0-9-]*=?)"));
    return re;
}

QStringList optionsIn(const QString& text)
{
    QStringList found;
    for (auto it = optionPattern().globalMatch(text); it.hasNext();) {
        const QString option = it.next().captured(1);
        // Keeps the order of first mention and drops repeats; a spelling with "=" counts as a
        // different option.
        if (!found.contains(option))
            found << option;
    }
    return found;
}

// Options of the global text that take a value ("--machine-hive FILE").
QStringList globalOptionsWithValue()
{
    QStringList found;
    // Matches "--machine-hive", "--user-hive" and "--cable". "--version" fails because more than
    // one blank follows it, and the "-q, --quiet" line because it starts with the short form.
    static const QRegularExpression re(QStringLiteral("^\\s+(--[a-z-]+) [A-Z]"), QRegularExpression::MultilineOption);
    for (auto it = re.globalMatch(QString::fromLatin1(kGlobalOptions)); it.hasNext();)
        found << it.next().captured(1);
    return found;
}

// "--kind handout|detailed" in a usage: the words an option takes.
QList<QPair<QString, QString>> optionWords(const QString& usage)
{
    QList<QPair<QString, QString>> found;
    // Needs at least two lower-case words joined by a bar: "--kind handout|detailed" gives
    // "--kind" with "handout detailed", while "--prune DAYS" gives nothing.
    static const QRegularExpression re(QStringLiteral("(--[a-z-]+) ([a-z]+(?:\\|[a-z]+)+)"));
    for (auto it = re.globalMatch(usage); it.hasNext();) {
        const auto m = it.next();
        found.append({m.captured(1), m.captured(2).replace(QLatin1Char('|'), QLatin1Char(' '))});
    }
    return found;
}

// Does not escape, so the words must hold no single quote.
QString quoted(const QString& words) { return QLatin1Char('\'') + words + QLatin1Char('\''); }

// "show | set --left TEXT": the words a command takes first, as shell text.
QString firstWords(const CliCommand& c)
{
    // Left unquoted so that the script expands its own variable, and "help" completes to the
    // command names.
    if (c.name == QLatin1String("help"))
        return QStringLiteral("$commands");
    // "show | set --left TEXT" matches "show | set" and ends as 'show set'. A usage that starts
    // with a capital or a bracket matches nothing and gives '', which the script tests as empty.
    static const QRegularExpression re(QStringLiteral("^[a-z]+(?:\\s*\\|\\s*[a-z]+)*(?=\\s|$)"));
    QString words = re.match(c.usage).captured(0);
    words.replace(QLatin1Char('|'), QLatin1Char(' '));
    return quoted(words.simplified());
}

// Text for roff: a backslash, a line that starts with a control character, and the dash of an option.
QString roff(QString text)
{
    // Has to come first: the steps below insert backslashes of their own, which this one would
    // escape again.
    text.replace(QLatin1Char('\\'), QStringLiteral("\\e"));
    // Touches only a dash that follows no word character: "--into" becomes "\-\-into" and
    // "before-write" stays as it is.
    static const QRegularExpression dash(QStringLiteral("(?<!\\w)-"));
    text.replace(dash, QStringLiteral("\\-"));
    // A leading dot or quote would be read as a request, so a zero-width "\&" goes before it.
    static const QRegularExpression control(QStringLiteral("^([.'])"), QRegularExpression::MultilineOption);
    text.replace(control, QStringLiteral("\\&\\1"));
    // troff reads ASCII: any other character by its code point (an arrow of a change list, say)
    QString ascii;
    // The code is padded to four hex digits: U+00E9 becomes "\[u00E9]" and U+2192 becomes
    // "\[u2192]".
    for (QChar c : std::as_const(text))
        ascii += c.unicode() < 0x80 ? QString(c)
                                    : QStringLiteral("\\[u%1]").arg(QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0'));
    return ascii;
}

// Help text as manual paragraphs: lines that start with blanks or a dash are a table and keep their
// layout; other lines are filled.
QString roffParagraphs(const QString& text)
{
    QString out;
    bool table = false;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const bool tableLine = line.startsWith(QLatin1Char(' ')) || line.startsWith(QLatin1Char('-'));
        // An empty line ends an open table before the new paragraph, so filling is on again for
        // the text after it.
        if (line.trimmed().isEmpty()) {
            if (table)
                out += QStringLiteral(".fi\n");
            table = false;
            out += QStringLiteral(".PP\n");
            continue;
        }
        // Requests are written only where the kind of line changes: a plain line, two indented
        // ones and a plain one give one .nf before the pair and one .fi after it.
        if (tableLine != table)
            out += tableLine ? QStringLiteral(".nf\n") : QStringLiteral(".fi\n");
        table = tableLine;
        out += roff(line) + QLatin1Char('\n');
    }
    // Without this a table at the end would leave filling off for the rest of the page.
    if (table)
        out += QStringLiteral(".fi\n");
    return out;
}

} // namespace

void CliHelp::printOverview(CliContext& ctx)
{
    QTextStream& out = ctx.out();
    out << "Usage: kivocps-cli [global options] COMMAND [arguments]\n\n" << kDescription << "\n\nCommands:\n";
    // A name and usage longer than 38 characters are not cut; they push the summary to the right.
    for (const CliCommand& c : registeredCommands())
        out << "  " << (c.name + QLatin1Char(' ') + c.usage).leftJustified(38) << ' ' << c.summary << '\n';
    out << "\nGlobal options (anywhere on the line):\n" << kGlobalOptions << '\n' << kFiles << '\n' << kExitCodes;
}

QString CliHelp::manualPage()
{
    QString page;
    // The version comes from the application object, so it must have been set before this call.
    page += QStringLiteral(".TH KIVOCPS-CLI 1 \"\" \"kivocps-cli %1\" \"User Commands\"\n")
                .arg(QCoreApplication::applicationVersion());
    page += QStringLiteral(".SH NAME\nkivocps-cli \\- read, edit and write the programming of Q5 & Q7 radios\n");
    page += QStringLiteral(".SH SYNOPSIS\n.B kivocps-cli\n[\\fIglobal options\\fR] \\fICOMMAND\\fR [\\fIarguments\\fR]\n");
    page += QStringLiteral(".SH DESCRIPTION\n") + roff(QString::fromLatin1(kDescription)) +
            QStringLiteral("\n.PP\nEvery rule, check and message is the one the desktop program \\fBkivocps\\fR(1) "
                           "uses.\n");
    page += QStringLiteral(".SH COMMANDS\n");
    for (const CliCommand& c : registeredCommands()) {
        // One arg() call with three texts replaces all markers in a single pass, so a percent sign
        // with a digit in a usage or summary is not taken for a marker.
        page += QStringLiteral(".TP\n\\fB%1\\fR %2\n%3\n").arg(roff(c.name), roff(c.usage), roff(c.summary));
        // The .RS and .RE pair indents the details under their command and must stay balanced.
        if (!c.details.isEmpty())
            page += QStringLiteral(".RS\n.PP\n") + roffParagraphs(c.details) + QStringLiteral(".RE\n");
    }
    page += QStringLiteral(".SH GLOBAL OPTIONS\nThey may stand anywhere on the line.\n");
    // The lazy first group stops at the first run of two blanks, so "--cable DRIVER" is split from
    // its description although it holds a single blank itself.
    static const QRegularExpression option(QStringLiteral("^\\s+(\\S.*?)\\s{2,}(.*)$"));
    for (const QString& line : QString::fromLatin1(kGlobalOptions).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const auto m = option.match(line);
        page += QStringLiteral(".TP\n\\fB%1\\fR\n%2\n").arg(roff(m.captured(1)), roff(m.captured(2)));
    }
    // The section heading replaces the label, which section() drops with the first separator;
    // later ones in the text are kept.
    page += QStringLiteral(".SH FILES\n") + roff(QString::fromLatin1(kFiles).section(QStringLiteral(": "), 1));
    page += QStringLiteral(".SH ENVIRONMENT\n");
    for (const auto& [name, text] : kEnvironment)
        page += QStringLiteral(".TP\n.B %1\n%2\n").arg(QLatin1String(name), roff(QString::fromLatin1(text)));
    page += QStringLiteral(".SH EXIT STATUS\n") + roff(QString::fromLatin1(kExitCodes).section(QStringLiteral(": "), 1));
    page += QStringLiteral(".SH SEE ALSO\n\\fBkivocps\\fR(1)\n");
    return page;
}

QString CliHelp::bashCompletion()
{
    QStringList names;
    QString cases;
    const QString valueCase = QStringLiteral("        %1) COMPREPLY=($(compgen -W %2 -- \"$cur\")) ;;\n");
    // The drivers are seeded by hand, as no usage lists them in the bar form that optionWords()
    // reads.
    QString valueCases = valueCase.arg(QStringLiteral("--cable"), quoted(QString::fromLatin1(kCableChoices)));
    QSet<QString> valued{QStringLiteral("--cable")};
    for (const CliCommand& c : registeredCommands()) {
        names << c.name;
        // The line break keeps the end of the usage from joining the first word of the details,
        // which could hide an option there.
        const QStringList options = optionsIn(c.usage + QLatin1Char('\n') + c.details);
        cases += QStringLiteral("        %1) options=%2; words=%3 ;;\n").arg(c.name, quoted(options.join(u' ')), firstWords(c));
        for (const auto& [opt, words] : optionWords(c.usage)) {
            // Bash runs only the first matching arm of a case, so a second arm for the same option
            // would be dead. The first command in name order supplies the words.
            if (valued.contains(opt))
                continue;
            valued.insert(opt);
            valueCases += valueCase.arg(opt, quoted(words));
        }
    }
    const QString global = optionsIn(QString::fromLatin1(kGlobalOptions)).join(u' ');
    // The script's loop looks for the command word. Global options that take a value skip one word
    // more, so in "--cable ftdi backups" the command is "backups" and not "ftdi". Values of the
    // preceding option are tried first; only if none fit come options, command names or, directly
    // after the command, its first words. With no candidate at all, "-o default" falls back to
    // file names. The five texts go in through one arg() call, so their own percent signs stay
    // untouched.
    return QStringLiteral(
               "# bash completion for kivocps-cli, made from its command table by \"kivocps-cli completion bash\".\n"
               "_kivocps_cli()\n"
               "{\n"
               "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
               "    local commands=%1\n"
               "    local global=%2\n"
               "    local i command= at=0 options= words=\n"
               "    for ((i = 1; i < COMP_CWORD; i++)); do\n"
               "        case ${COMP_WORDS[i]} in\n"
               "        %3) ((i++)) ;;\n"
               "        -*) ;;\n"
               "        *) command=${COMP_WORDS[i]} at=$i; break ;;\n"
               "        esac\n"
               "    done\n"
               "    COMPREPLY=()\n"
               "    case $prev in\n"
               "%4"
               "    esac\n"
               "    if ((${#COMPREPLY[@]} == 0)); then\n"
               "        case $command in\n"
               "%5"
               "        esac\n"
               "        if [[ $cur == -* ]]; then\n"
               "            COMPREPLY=($(compgen -W \"$options $global\" -- \"$cur\"))\n"
               "        elif [[ -z $command ]]; then\n"
               "            COMPREPLY=($(compgen -W \"$commands\" -- \"$cur\"))\n"
               "        elif ((COMP_CWORD == at + 1)) && [[ -n $words ]]; then\n"
               "            COMPREPLY=($(compgen -W \"$words\" -- \"$cur\"))\n"
               "        fi\n"
               "    fi\n"
               "    # An option that ends in = or a driver that ends in : goes on without a blank.\n"
               "    if [[ ${COMPREPLY[0]-} == *[=:] ]]; then compopt -o nospace; fi\n"
               "}\n"
               "complete -o default -F _kivocps_cli kivocps-cli\n")
        .arg(quoted(names.join(u' ')), quoted(global), globalOptionsWithValue().join(u'|'), valueCases, cases);
}

} // namespace kivo::cli
