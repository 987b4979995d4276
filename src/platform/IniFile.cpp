/*
 * Turns INI text into an ordered list of paths with values, and back. Reading goes in layers:
 * nextLine cuts the bytes into logical lines, parse tracks the current section, and unescapedName
 * and unescapedValue decode the two sides of the "=". Writing goes the other way through
 * escapedName and escapedValue, whose output the reading side must decode to the same text, so a
 * change to one side needs its match in the other. Comments are not held, so parsing and writing a
 * file drops them.
 */
#include "platform/IniFile.h"

#include <QMap>
#include <QSet>

#include <algorithm>

namespace kivo {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// One logical line: a line break inside quotes or after a backslash continues it, and a ";" outside
// quotes ends it (at the start of a line, the comment runs to the line's end).
struct Line {
    // A view into the caller's bytes, usable only while those live.
    QByteArrayView text;
    qsizetype equals = -1; // the first "=" outside quotes, within text
};

// Finds the next logical line from pos and leaves pos at the character that ended it. Blank lines
// and comments are passed over within the call, so false means the data has ended.
bool nextLine(QByteArrayView data, qsizetype& pos, Line& line)
{
    const qsizetype size = data.size();
    qsizetype start = pos;
    while (start < size && isSpace(data[start]))
        ++start;
    qsizetype i = start;
    qsizetype equals = -1;
    bool inQuotes = false;
    while (i < size) {
        const char c = data[i++];
        if (c == '=') {
            if (!inQuotes && equals < 0)
                equals = i - 1;
        } else if (c == '\n' || c == '\r') {
            if (!inQuotes) {
                --i;
                break;
            }
        } else if (c == '\\') {
            // The character after a backslash is taken without being examined, so \" does not end
            // a quoted part and an escaped line break does not end the line; a CR LF pair goes as
            // one.
            if (i < size) {
                const char escaped = data[i++];
                if (i < size && ((escaped == '\n' && data[i] == '\r') || (escaped == '\r' && data[i] == '\n')))
                    ++i;
            }
        } else if (c == '"') {
            inQuotes = !inQuotes;
        } else if (c == ';') {
            // A ";" in first place starts a comment: the line's start moves behind it and the scan
            // goes on. In "a=1;note" the ";" first ends the line at "a=1"; the next call then
            // starts at the ";" and lands here.
            if (i == start + 1) {
                while (i < size && data[i] != '\n' && data[i] != '\r')
                    ++i;
                while (i < size && isSpace(data[i]))
                    ++i;
                start = i;
                equals = -1;
            } else if (!inQuotes) {
                --i;
                break;
            }
        }
    }
    pos = i;
    line.text = data.sliced(start, i - start);
    line.equals = equals < 0 ? -1 : equals - start;
    return !line.text.isEmpty();
}

// "\" separates path parts; %XX and %UXXXX are characters.
QString unescapedName(QByteArrayView raw)
{
    const QString text = QString::fromUtf8(raw);
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\\') {
            out += u'/';
            continue;
        }
        // In "Kivo%20BR" the two digits give 0x20, a space, and i moves to the last digit so that
        // the loop's own step passes it. A "%" without enough valid digits stays as it is.
        if (c == u'%' && i + 1 < text.size()) {
            const bool wide = text[i + 1] == u'U';
            const qsizetype first = i + (wide ? 2 : 1);
            const int digits = wide ? 4 : 2;
            if (first + digits <= text.size()) {
                bool ok = false;
                const ushort v = QStringView(text).sliced(first, digits).toUShort(&ok, 16);
                if (ok) {
                    out += QChar(v);
                    i = first + digits - 1;
                    continue;
                }
            }
        }
        out += c;
    }
    return out;
}

// Characters with a meaning to nextLine or parse, such as "=", ";", "]" and "%", come out as
// escapes. The work is done per UTF-16 unit: "é" becomes %E9, "€" becomes %U20AC, and a surrogate
// pair becomes two %U escapes.
QByteArray escapedName(const QString& name)
{
    QByteArray out;
    for (QChar qc : name) {
        const char16_t c = qc.unicode();
        if (c == u'/')
            out += '\\';
        else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.')
            out += char(c);
        else if (c <= 0xFF)
            out += '%' + QByteArray::number(c, 16).toUpper().rightJustified(2, '0');
        else
            out += "%U" + QByteArray::number(c, 16).toUpper().rightJustified(4, '0');
    }
    return out;
}

// Blanks before limit stand ahead of a quoted or escaped part, so they belong to the value and
// stay.
void chopTrailingBlanks(QString& s, qsizetype limit)
{
    while (s.size() > limit && (s.back() == u' ' || s.back() == u'\t'))
        s.chop(1);
}

// A value: quoted parts, backslash escapes, and unquoted commas between the items of a list.
QString unescapedValue(QByteArrayView raw)
{
    const QString text = QString::fromUtf8(raw);
    QStringList items;
    QString current;
    bool inQuotes = false;
    bool quoted = false;    // the current item had quotes: its blanks stay
    qsizetype keep = 0;     // blanks before this position of current are not trailing blanks
    qsizetype i = 0;
    const auto skipBlanks = [&] {
        while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
            ++i;
    };
    skipBlanks();
    while (i < text.size()) {
        const QChar c = text[i++];
        if (c == u'\\') {
            if (i >= text.size())
                break;
            const QChar e = text[i++];
            static const char16_t simple[][2] = {{'a', '\a'}, {'b', '\b'}, {'f', '\f'}, {'n', '\n'}, {'r', '\r'}, {'t', '\t'},
                                                 {'v', '\v'}, {'"', '"'},  {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
            const auto* found = std::find_if(std::begin(simple), std::end(simple), [&](const auto& p) { return p[0] == e.unicode(); });
            if (found != std::end(simple)) {
                current += QChar(found[0][1]);
            } else if (e == u'x') {
                if (i < text.size() && hexValue(text[i]) >= 0) {
                    char16_t v = 0;
                    // Takes as many hex digits as follow, keeping the low 16 bits: \x41 directly
                    // before a plain "b" would read as the one unit 0x41b. escapedValue avoids
                    // this with hexPending.
                    while (i < text.size() && hexValue(text[i]) >= 0)
                        v = char16_t((v << 4) + hexValue(text[i++]));
                    current += QChar(v);
                }
            } else if (e >= u'0' && e <= u'7') {
                char16_t v = char16_t(e.unicode() - '0');
                // Octal digits have no limit either: \0 before a plain "1" reads as the single
                // unit 1.
                while (i < text.size() && text[i] >= u'0' && text[i] <= u'7')
                    v = char16_t((v << 3) + (text[i++].unicode() - '0'));
                current += QChar(v);
            } else if (e == u'\n' || e == u'\r') {
                if (i < text.size() && (text[i] == u'\n' || text[i] == u'\r') && text[i] != e)
                    ++i; // a continued line
            } // any other escaped character is dropped
            // A blank written as an escape is kept: after x\t and two spaces, the tab stays and
            // the spaces go.
            keep = current.size();
        } else if (c == u'"') {
            quoted = true;
            inQuotes = !inQuotes;
            if (!inQuotes) {
                // Blanks after a closing quote must be dropped here, because the quoted flag turns
                // off the later chop.
                keep = current.size();
                skipBlanks();
            }
        } else if (c == u',' && !inQuotes) {
            if (!quoted)
                chopTrailingBlanks(current, keep);
            items << current;
            current.clear();
            quoted = false;
            keep = 0;
            skipBlanks();
        } else {
            current += c;
        }
    }
    if (!quoted)
        chopTrailingBlanks(current, keep);
    // One unquoted comma makes the value a list: "a,b" and "a , b" typed without quotes both give
    // "a, b". Lists return before the "@" rules below.
    if (!items.isEmpty()) {
        items << current;
        return items.join(QLatin1String(", "));
    }
    // escapedValue doubles a leading "@", so the text "@Invalid()" is stored as "@@Invalid()" and
    // is not mistaken for the marker that reads as empty.
    if (current.startsWith(QLatin1String("@@")))
        current.remove(0, 1);
    else if (current == QLatin1String("@Invalid()"))
        current.clear();
    return current;
}

QByteArray escapedValue(const QString& value)
{
    QByteArray out;
    QString plain; // written as UTF-8 in one piece, so surrogate pairs stay whole
    // Writes out the plain text collected so far before the escape, which keeps the output in
    // order.
    const auto escape = [&](const QByteArray& code) {
        out += plain.toUtf8();
        plain.clear();
        out += code;
    };
    bool needsQuotes = false;
    bool hexPending = false; // the last thing written was a \x escape: a following hex digit is escaped too
    for (QChar qc : value) {
        const char16_t c = qc.unicode();
        if (c == ';' || c == ',' || c == '=')
            needsQuotes = true;
        // hexPending stays set, so a whole run of digits is escaped: a zero unit and "12" become
        // \0\x31\x32, which reads back as three units.
        if (hexPending && hexValue(qc) >= 0) {
            escape("\\x" + QByteArray::number(c, 16));
            continue;
        }
        hexPending = false;
        switch (c) {
        case '\0': escape("\\0"); hexPending = true; break;
        case '\a': escape("\\a"); break;
        case '\b': escape("\\b"); break;
        case '\f': escape("\\f"); break;
        case '\n': escape("\\n"); break;
        case '\r': escape("\\r"); break;
        case '\t': escape("\\t"); break;
        case '\v': escape("\\v"); break;
        case '"': escape("\\\""); break;
        case '\\': escape("\\\\"); break;
        default:
            if (c <= 0x1F) {
                escape("\\x" + QByteArray::number(c, 16));
                hexPending = true;
            } else {
                plain += qc;
            }
        }
    }
    out += plain.toUtf8();
    if (value.startsWith(u'@'))
        out.prepend('@');
    // Outside quotes the reader ends the line at ";", splits at "," and drops blanks at both ends.
    if (needsQuotes || out.startsWith(' ') || out.endsWith(' '))
        out = '"' + out + '"';
    return out;
}

QString parentOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? QString() : path.left(slash);
}

} // namespace

IniFile IniFile::parse(QByteArrayView data)
{
    if (data.startsWith("\xEF\xBB\xBF"))
        data = data.sliced(3);
    IniFile file;
    QHash<QString, qsizetype> index;
    QString section;
    qsizetype pos = 0;
    Line line;
    while (nextLine(data, pos, line)) {
        if (line.text.startsWith('[')) {
            qsizetype close = line.text.indexOf(']');
            if (close < 0)
                close = line.text.size();
            const QByteArrayView name = line.text.sliced(1, close - 1).trimmed();
            // [General] is the top, so its paths get no prefix, while [%General] is a group really
            // named General. Its "%" is cut off here, as it starts no escape.
            if (name.compare("general", Qt::CaseInsensitive) == 0)
                section.clear();
            else if (name.compare("%general", Qt::CaseInsensitive) == 0)
                section = QString::fromLatin1(name.sliced(1)) + u'/';
            else
                section = unescapedName(name) + u'/';
            continue;
        }
        if (line.equals < 0)
            continue; // not a value: QSettings skips it too
        const QString path = section + unescapedName(line.text.first(line.equals).trimmed());
        const QString value = unescapedValue(line.text.sliced(line.equals + 1));
        // A repeated path keeps its first place in the order. The positions in index stay right
        // because parse only appends.
        if (const auto found = index.constFind(path); found != index.constEnd()) {
            file.m_entries[*found].value = value; // the last one counts
        } else {
            index.insert(path, file.m_entries.size());
            file.m_entries.append({path, value});
        }
    }
    return file;
}

QByteArray IniFile::serialize() const
{
    // One section per parent path, in the order the paths first appear.
    QStringList sections;
    // The pointers hold because m_entries does not change during the call. Values of one section
    // that stood apart in the file come together here.
    QHash<QString, QList<const Entry*>> bySection;
    for (const Entry& e : m_entries) {
        const QString section = parentOf(e.path);
        if (!bySection.contains(section))
            sections << section;
        bySection[section] << &e;
    }
    QByteArray out;
    for (const QString& section : sections) {
        if (!out.isEmpty())
            out += '\n';
        if (section.isEmpty())
            out += "[General]\n";
        else if (section.compare(QLatin1String("general"), Qt::CaseInsensitive) == 0)
            out += "[%" + section.toUtf8() + "]\n";
        else
            out += '[' + escapedName(section) + "]\n";
        // For "A/B/Name" the section is "A/B" and mid(4) leaves "Name"; at the top there is no
        // slash to skip.
        for (const Entry* e : bySection[section])
            out += escapedName(e->path.mid(section.isEmpty() ? 0 : section.size() + 1)) + '=' + escapedValue(e->value) + '\n';
    }
    return out;
}

// Paths compare exactly, case included. An absent path gives nullopt, which a stored empty value
// does not.
std::optional<QString> IniFile::value(const QString& path) const
{
    for (const Entry& e : m_entries)
        if (e.path == path)
            return e.value;
    return std::nullopt;
}

void IniFile::setValue(const QString& path, const QString& text)
{
    for (Entry& e : m_entries) {
        if (e.path == path) {
            e.value = text;
            return;
        }
    }
    // a new value goes after the last one of its section, so the section stays together
    const QString section = parentOf(path);
    qsizetype at = m_entries.size();
    // With A/x and B/y stored, a new A/z goes to position 1, between them; the first value of a
    // new section goes to the end.
    for (qsizetype i = m_entries.size() - 1; i >= 0; --i) {
        if (parentOf(m_entries[i].path) == section) {
            at = i + 1;
            break;
        }
    }
    m_entries.insert(at, {path, text});
}

QStringList IniFile::childGroups(const QString& group) const
{
    const QString prefix = group.isEmpty() ? QString() : group + u'/';
    QSet<QString> names;
    for (const Entry& e : m_entries) {
        if (!e.path.startsWith(prefix))
            continue;
        const qsizetype slash = e.path.indexOf(u'/', prefix.size());
        // For the group "Software", the path "Software/Corvalle/Name" has a prefix of 9 and its
        // next slash at 17, giving the 8 characters "Corvalle". Values directly in the group have
        // no further slash (-1) and are left out, as are empty names.
        if (slash > prefix.size())
            names.insert(e.path.sliced(prefix.size(), slash - prefix.size()));
    }
    QStringList sorted(names.begin(), names.end());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

QStringList IniFile::childKeys(const QString& group) const
{
    const QString prefix = group.isEmpty() ? QString() : group + u'/';
    QStringList names;
    // parse and setValue keep each path once, so no name repeats and no set is needed as in
    // childGroups.
    for (const Entry& e : m_entries)
        if (e.path.startsWith(prefix) && e.path.indexOf(u'/', prefix.size()) < 0)
            names << e.path.mid(prefix.size());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace kivo
