/*
 * Turns message numbers into finished text. LoadString() prefers a translated entry and falls back
 * to the built-in English array; FormatText() then replaces printf-style placeholders with the
 * arguments, converting each to the type its placeholder asks for. loadLanguageFile() parses a
 * whole file before swapping it in, so a bad file leaves the current translation in force.
 * ShowMessage() draws on the shared Process() table, so a translation reaches its messages only
 * when loaded into that instance.
 */
#include "platform/StringTable.h"

#include "platform/CheckedFileReader.h"

#include <algorithm>

namespace kivo {

QString FormatArg::asText() const
{
    if (const auto* s = std::get_if<QString>(&m_value))
        return *s;
    if (const auto* c = std::get_if<QChar>(&m_value))
        return QString(*c);
    if (const auto* u = std::get_if<qulonglong>(&m_value))
        return QString::number(*u);
    return QString::number(std::get<qlonglong>(m_value));
}

// Reads a string as a decimal number, ignoring outer blanks: " 42 " gives 42, "12a" gives 0. An
// unsigned value above the signed range wraps to a negative one, which convert() casts back for
// %u, %x and %X.
qlonglong FormatArg::asInteger() const
{
    if (const auto* s = std::get_if<QString>(&m_value)) {
        bool ok = false;
        const qlonglong v = s->trimmed().toLongLong(&ok);
        return ok ? v : 0;
    }
    if (const auto* c = std::get_if<QChar>(&m_value))
        return c->unicode();
    if (const auto* u = std::get_if<qulonglong>(&m_value))
        return qlonglong(*u);
    return std::get<qlonglong>(m_value);
}

QChar FormatArg::asChar() const
{
    if (const auto* s = std::get_if<QString>(&m_value))
        return s->isEmpty() ? QChar() : s->at(0);
    if (const auto* c = std::get_if<QChar>(&m_value))
        return *c;
    // Keeps the low 16 bits: 65601 (65536 + 65) yields 'A', as 65 does.
    return QChar(char16_t(asInteger()));
}

namespace {

const StringTable::Entry* findEnglish(const StringTable::Entry* begin, const StringTable::Entry* end, int number)
{
    // The binary search requires the array to be sorted by ascending number.
    const auto* at = std::lower_bound(begin, end, number,
                                      [](const StringTable::Entry& e, int n) { return e.number < n; });
    return (at != end && at->number == number) ? at : nullptr;
}

QString unescapeLine(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\\' || i + 1 == text.size()) {
            out += c;
            continue;
        }
        const QChar next = text[i + 1];
        switch (next.unicode()) {
        case u'n': out += u'\n'; ++i; break;
        case u'r': out += u'\r'; ++i; break;
        case u't': out += u'\t'; ++i; break;
        case u'\\': out += u'\\'; ++i; break;
        // Keeps the backslash and leaves the next character to the following pass, so "\q" stays
        // "\q".
        default: out += c; break;
        }
    }
    return out;
}

// -1 marks a width or precision not given, which differs from 0: "%.d" has precision 0.
struct Conversion {
    QString flags;
    int width = -1;
    int precision = -1;
    QChar kind;
    qsizetype length = 0; // characters of the placeholder, '%' included
};

// Parses one conversion at text[at] == '%'; kind stays null when none starts there.
Conversion parseConversion(const QString& text, qsizetype at)
{
    Conversion c;
    qsizetype i = at + 1;
    // Stops once the number reaches 10000, which bounds the padding and avoids overflow. From
    // "%123456d" it takes 12345; the leftover 6 is no conversion letter, so the text is not
    // treated as a placeholder.
    auto digits = [&](int& into) {
        if (i < text.size() && text[i].isDigit()) {
            into = 0;
            while (i < text.size() && text[i].isDigit() && into < 10000)
                into = into * 10 + text[i++].digitValue();
        }
    };
    while (i < text.size() && QStringView(u"-+#0").contains(text[i]))
        c.flags += text[i++];
    digits(c.width);
    if (i < text.size() && text[i] == u'.') {
        ++i;
        c.precision = 0;
        digits(c.precision);
    }
    // Size modifiers are skipped because the argument carries its own type; they still count
    // towards the length.
    while (i < text.size() && (text[i] == u'h' || text[i] == u'l'))
        ++i;
    if (i < text.size() && QStringView(u"sdiucxX").contains(text[i])) {
        c.kind = text[i];
        c.length = i + 1 - at;
    }
    return c;
}

QString convert(const Conversion& c, const FormatArg* arg)
{
    QString body;
    bool numeric = true;
    switch (c.kind.unicode()) {
    case u's':
        numeric = false;
        body = arg ? arg->asText() : QString();
        if (c.precision >= 0)
            body.truncate(c.precision);
        break;
    case u'c':
        numeric = false;
        if (arg && !arg->asChar().isNull())
            body = arg->asChar();
        break;
    case u'u': body = arg ? QString::number(qulonglong(arg->asInteger())) : QString(); break;
    case u'x': body = arg ? QString::number(qulonglong(arg->asInteger()), 16) : QString(); break;
    case u'X': body = arg ? QString::number(qulonglong(arg->asInteger()), 16).toUpper() : QString(); break;
    default: body = arg ? QString::number(arg->asInteger()) : QString(); break;
    }
    if (!arg)
        return QString(); // nothing to show, and never the raw placeholder
    // Sign and prefix are held apart from the digits so that zeros go between them: "%+05d" turns
    // 42 into "+0042", and "%#06x" turns 255 into "0x00ff".
    if (numeric) {
        const bool negative = body.startsWith(u'-');
        QString magnitude = negative ? body.mid(1) : body;
        if (c.precision >= 0 && magnitude.size() < c.precision)
            magnitude = QString(c.precision - magnitude.size(), u'0') + magnitude;
        QString sign = negative ? QStringLiteral("-") : (c.flags.contains(u'+') && c.kind != u'u' && c.kind != u'x' && c.kind != u'X' ? QStringLiteral("+") : QString());
        if (c.flags.contains(u'#') && (c.kind == u'x' || c.kind == u'X') && magnitude != u"0")
            sign += c.kind == u'x' ? QStringLiteral("0x") : QStringLiteral("0X");
        // A precision or the '-' flag switches zero filling off: "%08.3d" shows 5 as "005" after
        // five spaces.
        if (c.flags.contains(u'0') && !c.flags.contains(u'-') && c.precision < 0 &&
            sign.size() + magnitude.size() < c.width)
            magnitude = QString(c.width - sign.size() - magnitude.size(), u'0') + magnitude;
        body = sign + magnitude;
    }
    if (body.size() < c.width)
        body = c.flags.contains(u'-') ? body.leftJustified(c.width) : body.rightJustified(c.width);
    return body;
}

} // namespace

StringTable::StringTable() = default;

QString StringTable::LoadString(int number) const
{
    // Tests presence, not content, so an entry translated to an empty text does not fall back to
    // English.
    const auto translated = m_translated.constFind(number);
    if (translated != m_translated.constEnd())
        return *translated;
    if (const Entry* e = findEnglish(kEnglish, kEnglish + kEnglishCount, number))
        return QString::fromUtf16(e->text);
    return QString();
}

QString StringTable::Format(int number, const QList<FormatArg>& args) const
{
    return FormatText(LoadString(number), args);
}

bool StringTable::loadLanguageFile(const QString& path, QString* error)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (path.isEmpty())
        return fail(QStringLiteral("no language resource file named"));
    QByteArray bytes;
    if (const auto read = CheckedFileReader::read(path, CheckedFileReader::TextFileLimit, bytes); !read.ok())
        return fail(QStringLiteral("%1: %2").arg(path, read.reason));
    QString content = QString::fromUtf8(bytes);
    // A byte order mark left in place would join the first line and spoil its number or its
    // leading '#'.
    if (content.startsWith(QChar(0xFEFF)))
        content.remove(0, 1);

    QHash<int, QString> table;
    if (!parseLanguageText(content, &table, error, path))
        return false;
    m_translated = std::move(table);
    return true;
}

bool StringTable::parseLanguageText(const QString& content, QHash<int, QString>* table, QString* error, const QString& path)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    QHash<int, QString> parsed;
    const QStringList lines = content.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QStringView line(lines[i]);
        if (line.endsWith(u'\r'))
            line.chop(1);
        // '#' opens a comment only in the first column; an indented one is parsed as an entry and
        // rejected.
        if (line.trimmed().isEmpty() || line.startsWith(u'#'))
            continue;
        // Splits at the first tab, so the text may hold further tabs. A tab at position 0 leaves
        // no number and is an error.
        const qsizetype tab = line.indexOf(u'\t');
        bool ok = false;
        const int number = tab > 0 ? line.left(tab).trimmed().toInt(&ok) : 0;
        if (!ok || number < 0 || number > 0xFFFF)
            return fail(QStringLiteral("%1:%2: expected NUMBER<TAB>text").arg(path).arg(i + 1));
        if (parsed.contains(number))
            return fail(QStringLiteral("%1:%2: string %3 given twice").arg(path).arg(i + 1).arg(number));
        parsed.insert(number, unescapeLine(line.mid(tab + 1)));
    }
    // A null table makes the call a pure check of the content.
    if (table)
        *table = std::move(parsed);
    return true;
}

void StringTable::resetToEnglish() { m_translated.clear(); }

QString StringTable::FormatText(const QString& text, const QList<FormatArg>& args)
{
    QString out;
    out.reserve(text.size());
    qsizetype next = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'%') {
            out += text[i];
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == u'%') {
            out += u'%';
            ++i;
            continue;
        }
        // A lone '%' stays as it is and uses up no argument, so "50% of %d" with {7} gives "50% of
        // 7".
        const Conversion c = parseConversion(text, i);
        if (c.kind.isNull()) {
            out += text[i];
            continue;
        }
        // A placeholder past the last argument shows nothing: "%d of %s" with {3} gives "3 of ".
        // Surplus arguments are ignored.
        out += convert(c, next < args.size() ? &args[next] : nullptr);
        ++next;
        i += c.length - 1;
    }
    return out;
}

// Must scan by the same rules as FormatText(), or its list would not match what gets replaced:
// "100%% of %5d" yields only "%5d".
QStringList StringTable::Placeholders(const QString& text)
{
    QStringList found;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'%')
            continue;
        if (i + 1 < text.size() && text[i + 1] == u'%') {
            ++i;
            continue;
        }
        const Conversion c = parseConversion(text, i);
        if (!c.kind.isNull()) {
            found << text.mid(i, c.length);
            i += c.length - 1;
        }
    }
    return found;
}

QList<int> StringTable::englishNumbers()
{
    QList<int> numbers;
    numbers.reserve(qsizetype(kEnglishCount));
    for (std::size_t i = 0; i < kEnglishCount; ++i)
        numbers << kEnglish[i].number;
    return numbers;
}

StringTable& StringTable::Process()
{
    static StringTable table;
    return table;
}

void ShowMessage(const MessageSink& sink, int number, const QList<FormatArg>& args)
{
    // Calling an empty std::function throws, so a missing sink skips the message and its
    // formatting.
    if (sink)
        sink(number, StringTable::Process().Format(number, args));
}

} // namespace kivo
