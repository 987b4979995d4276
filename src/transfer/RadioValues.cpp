/*
 * Turns a CSV table of per-radio values into edits of one radio's profile document. load reads the
 * file under a size limit and gives its bytes to parse, which splits them into lines, checks the
 * header and keeps the rows as trimmed text. valuesFor then picks one radio's row as pairs of
 * column and value, and apply finds the element each column names and sets its attribute through
 * ProfileEditor. The header decides whether rows are matched by serial or by number, so parse has
 * to succeed before valuesFor is asked. Bad input comes back as message text through the error
 * pointer or the return value.
 */
#include "transfer/RadioValues.h"

#include "platform/CKivoCPSException.h"
#include "platform/CheckedFileReader.h"
#include "platform/MessageNumbers.h"
#include "platform/StringTable.h"
#include "profile/CKivoCPSDoc.h"
#include "profile/ProfileEditor.h"
#include "profile/ProfileFields.h"

#include <QRegularExpression>

namespace kivo {

namespace {

QString text(int number, const QList<FormatArg>& args = {}) { return StringTable::Process().Format(number, args); }

// In bytes: 16 * 1024 * 1024 = 16777216, handed to the reader as its limit.
constexpr qint64 FileLimit = 16 * 1024 * 1024;

const QRegularExpression& columnPattern()
{
    // Three captures: channel[2]@name gives channel, 2 and name, while setting@stationID leaves
    // the second one empty. Static, so the pattern is built once.
    static const QRegularExpression re(QStringLiteral("^(\\w+)(?:\\[([^\\]]+)\\])?@(\\w+)$"));
    return re;
}

// The element a column names: N counts presets, channels and frequencies from 1 (a channel also by
// its name); the other elements are one of a kind. Null with the message in error.
CDataItem elementOf(const CDataItem& root, const QString& name, const QString& n, QString* error)
{
    // Elements that stand in a list, each with the child of the root that holds it. A name missing
    // here is looked up as a direct child of the root.
    static const QList<QPair<QString, QString>> holders = {{QStringLiteral("preset"), QStringLiteral("setting")},
                                                           {QStringLiteral("channel"), QStringLiteral("channels")},
                                                           {QStringLiteral("frequency"), QStringLiteral("frequencies")}};
    QString holder;
    for (const auto& [element, list] : holders)
        if (element == name)
            holder = list;
    CDataItem item;
    // One of a kind: no index or 1 is accepted. setting[2] is refused with a count of 1, an absent
    // element with a count of 0.
    if (holder.isEmpty()) {
        root.GetChildByName(name, item);
        if (item.isNull() || (!n.isEmpty() && n != QLatin1String("1"))) {
            *error = text(Msg::NoSuchElement, {name, n.isEmpty() ? QStringLiteral("1") : n, item.isNull() ? 0 : 1});
            return CDataItem();
        }
        return item;
    }
    CDataItem list;
    root.GetChildByName(holder, list);
    const QList<XmlNode> elements = list.isNull() ? QList<XmlNode>() : ProfileFields::elementsOf(list.element(), name);
    const QString position = n.isEmpty() ? QStringLiteral("1") : n;
    bool ok = false;
    const int at = position.toInt(&ok);
    // Positions count from 1 and the list from 0, so channel[2] takes elements[1].
    if (ok && at >= 1 && at <= elements.size())
        return CDataItem(elements[at - 1], root.scriptObject());
    // Names are tried only when the text is no number, so channel[7] means the seventh channel
    // even if another one is named 7. The first match wins.
    if (!ok && name == QLatin1String("channel"))
        for (const XmlNode& e : elements)
            if (e.getAttribute(QStringLiteral("name")).compare(position.trimmed(), Qt::CaseInsensitive) == 0)
                return CDataItem(e, root.scriptObject());
    *error = text(Msg::NoSuchElement, {name, position, int(elements.size())});
    return CDataItem();
}

// The text as the type the attribute holds now, as a page passes it.
QVariant typed(const QVariant& current, const QString& value)
{
    bool ok = true;
    QVariant v;
    switch (current.typeId()) {
    // Only the text 1 is true; other text gives false.
    case QMetaType::Bool: v = value == QLatin1String("1"); break;
    case QMetaType::Int: v = value.toInt(&ok); break;
    case QMetaType::UInt: v = value.toUInt(&ok); break;
    case QMetaType::LongLong: v = value.toLongLong(&ok); break;
    default: v = value;
    }
    // A failed conversion would leave 0 in v, so the text itself is passed on and the editor
    // judges what was really entered.
    return ok ? v : QVariant(value);
}

} // namespace

QStringList RadioValues::csvFields(const QString& line)
{
    // One pass that is either inside or outside quotes. The text "A ""B""",C gives the fields A
    // "B" and C.
    QStringList fields;
    QString field;
    bool quoted = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            // The doubled quote has to be tested before the closing one, or the first of the pair
            // would end the quoted part.
            if (c == QLatin1Char('"') && i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) {
                field += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            fields << field;
            field.clear();
        } else {
            field += c;
        }
    }
    // Added even when empty, so an empty line gives one field and callers may use the first field
    // without a check.
    fields << field;
    return fields;
}

bool RadioValues::load(const QString& path, QString* error)
{
    QByteArray bytes;
    const auto read = CheckedFileReader::read(path, FileLimit, bytes);
    if (!read.ok()) {
        *error = text(Msg::CannotRead, {path, read.reason});
        return false;
    }
    // parse leaves its own message in error, which is then wrapped with the path; error must
    // therefore not be null.
    if (!parse(bytes, error)) {
        *error = text(Msg::FleetValuesFileInvalid, {path, *error});
        return false;
    }
    return true;
}

bool RadioValues::parse(const QByteArray& csv, QString* error)
{
    QString content = QString::fromUtf8(csv);
    // A byte order mark left in place would become part of the first header cell, which would then
    // equal neither serial nor radio.
    if (content.startsWith(QChar(0xFEFF)))
        content.remove(0, 1);
    // Lines end at CR LF or LF outside quotes.
    QStringList lines;
    QString line;
    bool quoted = false;
    for (const QChar c : content) {
        // A doubled quote flips this twice and so changes nothing. The quotes stay in the line for
        // csvFields to interpret.
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        if (!quoted && c == QLatin1Char('\n')) {
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
            lines << line;
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.isEmpty())
        lines << line;
    // A second parse replaces the first. After a bad row the rows before it are still held, so a
    // false result means the object's contents are not to be used.
    m_columns.clear();
    m_rows.clear();
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].trimmed().isEmpty())
            continue;
        QStringList fields = csvFields(lines[i]);
        for (QString& f : fields)
            f = f.trimmed();
        // The first line that is not blank is the header; the lines after it are rows.
        if (m_columns.isEmpty()) {
            const QString key = fields.value(0).toLower();
            if (key != QLatin1String("serial") && key != QLatin1String("radio")) {
                *error = text(Msg::FleetValuesFirstColumn);
                return false;
            }
            m_bySerial = key == QLatin1String("serial");
            for (int c = 1; c < fields.size(); ++c) {
                if (!columnPattern().match(fields[c]).hasMatch()) {
                    *error = text(Msg::FleetValuesColumn, {fields[c]});
                    return false;
                }
            }
            m_columns = fields;
            continue;
        }
        // A longer row has cells without a column and is refused. A shorter one is taken, its
        // missing cells counting as empty, and this check keeps m_columns[c] in range in
        // valuesFor.
        if (fields.size() > m_columns.size()) {
            *error = text(Msg::FleetValuesLine, {i + 1, int(fields.size()), int(m_columns.size())});
            return false;
        }
        // toInt gives 0 for text that is no number, so both abc and 0 are refused here.
        if (!m_bySerial && fields[0].toInt() < 1) {
            *error = text(Msg::FleetValuesRadioNumber, {i + 1, fields[0]});
            return false;
        }
        m_rows << fields;
    }
    if (m_columns.isEmpty()) {
        *error = text(Msg::FleetValuesFirstColumn);
        return false;
    }
    return true;
}

RadioValues::Values RadioValues::valuesFor(const QString& serial, int number) const
{
    Values values;
    for (const QStringList& row : m_rows) {
        const bool match = m_bySerial ? row[0].compare(serial.trimmed(), Qt::CaseInsensitive) == 0 : row[0].toInt() == number;
        if (!match)
            continue;
        for (int c = 1; c < row.size(); ++c)
            if (!row[c].isEmpty())
                values.append({m_columns[c], row[c]});
        // The first matching row wins, and later rows for the same radio are ignored. Without a
        // match the list stays empty and the profile is left as it is.
        break;
    }
    return values;
}

QString RadioValues::apply(CKivoCPSDoc& document, const Values& values, const ButtonFeatures& buttons)
{
    // A rule's question is answered No: a series asks no one between radios.
    ProfileEditor editor(document, [](int, const QString&, int) { return false; });
    try {
        for (const auto& [column, value] : values) {
            const auto m = columnPattern().match(column);
            QString error;
            // Looked up for each value in turn, so it sees the document as the values before it
            // left it.
            const CDataItem item = elementOf(document.RootItem(), m.captured(1), m.captured(2), &error);
            if (item.isNull())
                return error;
            const ProfileFields fields(document.RootItem(), buttons);
            const QString attribute = m.captured(3);
            const auto stored = fields.parse(item.element(), attribute, value, &error);
            if (!stored)
                return error;
            // The parsed text is converted to the type the attribute has at present, since the
            // editor is given a QVariant.
            const EditOutcome o = editor.setAttribute(item, attribute, typed(item.GetAttributeValue(attribute), *stored));
            if (o.result == EditOutcome::Refused || o.result == EditOutcome::Declined)
                return text(Msg::FieldRefused, {column, value}) + QLatin1Char(' ') + o.reasonText();
        }
    } catch (const CKivoCPSException& e) {
        return StringTable::Process().Format(e.messageNumber(), {});
    }
    return QString();
}

} // namespace kivo
