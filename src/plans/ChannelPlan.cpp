/*
 * Converts channel plans between text and rows of cells, and builds such rows from the channels of
 * a profile. Reading goes from parse(), which settles the encoding, to parseText(), which settles
 * the separator, has the text split into records and sorts their fields into the fixed columns by
 * the header. Writing goes the other way: rows() resolves a channel's frequency positions and
 * codes into cells, and text() joins them. Problems in the text are collected as notes in the
 * table, and the report's methods count and list such notes together with those of the rows.
 */
#include "plans/ChannelPlan.h"

#include "plans/PlanValues.h"
#include "platform/MessageNumbers.h"
#include "platform/StringTable.h"
#include "profile/ProfileParts.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <cstdlib>

namespace kivo {

namespace {

const StringTable& strings() { return StringTable::Process(); }

// The cells every row carries where its Tone says the value does not count.
const QString kPlaceholderTone = QStringLiteral("88.5");
const QString kPlaceholderCode = QStringLiteral("023");
// A transmit frequency further than this from the receive one is written as split.
constexpr qint64 kMaxOffset = 15000000;

using ProfileParts::number;
using ProfileParts::part;

// A cell that starts with "#" would start a comment line when it is the row's first.
bool needsQuotes(const QString& cell)
{
    return cell.contains(u',') || cell.contains(u'"') || cell.contains(u'\n') || cell.contains(u'\r') || cell.startsWith(u'#');
}

// Quotes inside a quoted cell are doubled, which splitRecords() undoes: 5" whip is written as "5""
// whip".
QString csvCell(const QString& cell)
{
    if (!needsQuotes(cell))
        return cell;
    QString quoted = cell;
    quoted.replace(u'"', QLatin1String("\"\""));
    return u'"' + quoted + u'"';
}

// Each tab, CR or LF becomes one blank, so a cell can neither start a new column nor a new row
// when pasted; a CR LF leaves two blanks.
QString tsvCell(QString cell)
{
    cell.replace(u'\t', u' ').replace(u'\r', u' ').replace(u'\n', u' ');
    return cell;
}

// Splits text into records of fields; comment and blank lines are no records.
struct Record {
    int line;
    QStringList fields;
};

// Walks the text once with i as the position and line as the current line number. The only failure
// is a quote that never closes: the records completed before it stay in the list, the unfinished
// one is dropped.
bool splitRecords(const QString& text, QChar separator, QList<Record>& records, ChannelPlan::Note& problem)
{
    int line = 1;
    qsizetype i = 0;
    const qsizetype n = text.size();
    // The end of the text counts as a line end, so the last line needs no line break.
    const auto atLineEnd = [&](qsizetype k) { return k >= n || text[k] == u'\n' || text[k] == u'\r'; };
    // CR LF, a lone LF and a lone CR each pass as one line end and raise line by one.
    const auto skipLineEnd = [&] {
        if (i < n && text[i] == u'\r')
            ++i;
        if (i < n && text[i] == u'\n')
            ++i;
        ++line;
    };
    while (i < n) {
        // Tested only at the first character of a line outside quotes; a "#" further on is part of
        // its field.
        if (text[i] == u'#') { // a comment, to the end of its line
            while (!atLineEnd(i))
                ++i;
            skipLineEnd();
            continue;
        }
        if (atLineEnd(i)) {
            skipLineEnd();
            continue;
        }
        Record record{line, {}};
        for (;;) {
            QString field;
            // Blanks before a field are passed over first, so that a quote after them still opens
            // a quoted field.
            while (i < n && (text[i] == u' ') && separator != u' ')
                ++i;
            if (i < n && text[i] == u'"') {
                // Kept because line moves on with each break inside the quotes, while the note
                // must name the line where the quote was opened.
                const int start = line;
                ++i;
                for (;;) {
                    if (i >= n) {
                        problem = {start, QString(), strings().LoadString(Msg::PlanUnclosedQuote)};
                        return false;
                    }
                    if (text[i] == u'"') {
                        if (i + 1 < n && text[i + 1] == u'"') {
                            field += u'"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    // A CR LF inside quotes is counted once, at its LF; a CR counts by itself only
                    // when no LF follows.
                    if (text[i] == u'\n' || (text[i] == u'\r' && (i + 1 >= n || text[i + 1] != u'\n')))
                        ++line;
                    field += text[i++];
                }
            }
            // Takes an unquoted field, and also whatever stands between a closing quote and the
            // separator: "ab"c gives abc.
            while (i < n && text[i] != separator && !atLineEnd(i))
                field += text[i++];
            record.fields << field.trimmed();
            // After a separator the loop runs again even at the line's end, so "a,b," has three
            // fields, the last one empty.
            if (i < n && text[i] == separator) {
                ++i;
                continue;
            }
            break;
        }
        records << record;
        skipLineEnd();
    }
    return true;
}

// The column each header name stands for, case and blanks ignored; -1 for a column of no meaning.
QList<int> headerColumns(const QStringList& names, bool* hasFrequency)
{
    // One entry per header field, so that position k here belongs to field k of the records below.
    // "Name,Foo,FREQUENCY" gives 1, -1, 2.
    QList<int> columns;
    *hasFrequency = false;
    for (const QString& name : names) {
        int c = -1;
        for (int k = 0; k < ChannelPlan::ColumnCount && c < 0; ++k)
            if (ChannelPlan::columnNames()[k].compare(name.trimmed(), Qt::CaseInsensitive) == 0)
                c = k;
        columns << c;
        *hasFrequency = *hasFrequency || c == ChannelPlan::Frequency;
    }
    return columns;
}

} // namespace

const QStringList& ChannelPlan::columnNames()
{
    // Must follow the order of Column: headerColumns() uses the index of a name as the column, and
    // text() writes these names above cells taken in Column order.
    static const QStringList names = {
        QStringLiteral("Location"), QStringLiteral("Name"), QStringLiteral("Frequency"), QStringLiteral("Duplex"),
        QStringLiteral("Offset"), QStringLiteral("Tone"), QStringLiteral("rToneFreq"), QStringLiteral("cToneFreq"),
        QStringLiteral("DtcsCode"), QStringLiteral("DtcsPolarity"), QStringLiteral("RxDtcsCode"),
        QStringLiteral("CrossMode"), QStringLiteral("Mode"), QStringLiteral("TStep"), QStringLiteral("Skip"),
        QStringLiteral("Power"), QStringLiteral("Comment"), QStringLiteral("URCALL"), QStringLiteral("RPT1CALL"),
        QStringLiteral("RPT2CALL"), QStringLiteral("DVCODE")};
    return names;
}

QString ChannelPlan::Note::text() const
{
    // A note without line and column concerns the whole file and is its bare reason; one without a
    // column names just the line.
    if (line <= 0 && column.isEmpty())
        return reason;
    if (column.isEmpty())
        return strings().Format(Msg::PlanLineNote, {line, reason});
    return strings().Format(Msg::PlanNote, {line, column, reason});
}

bool ChannelPlan::readFile(const QString& path, QByteArray& bytes, QString* reason)
{
    constexpr int kMegabytes = 16;
    const QFileInfo info(path);
    QFile file(path);
    // Kind and size are checked before opening, so a directory or an oversized file is never read.
    // A missing file passes both checks and gets its reason from the failed open(). Exactly 16 *
    // 1024 * 1024 bytes are still accepted.
    if (info.exists() && !info.isFile()) {
        *reason = strings().LoadString(Msg::PlanNotAFile);
    } else if (info.size() > qint64(kMegabytes) * 1024 * 1024) {
        *reason = strings().Format(Msg::PlanTooLarge, {kMegabytes});
    } else if (!file.open(QIODevice::ReadOnly)) {
        *reason = file.errorString();
    } else {
        bytes = file.readAll();
        // readAll() does not report a failure itself, so a read that broke off shows only in
        // error().
        if (file.error() == QFileDevice::NoError)
            return true;
        *reason = file.errorString();
    }
    return false;
}

ChannelPlan::Table ChannelPlan::parse(const QByteArray& bytes, Format format)
{
    // UTF-8 as written; a spreadsheet's "Unicode text" is UTF-16 with its BOM, an older one's CSV
    // 8-bit Latin.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        // The first two bytes decide the byte order and are then cut off, so they do not end up in
        // the first header name.
        QStringDecoder utf16(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        return parseText(utf16(bytes.mid(2)), format);
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The conversion runs when the result is stored in a QString, so hasError() has a meaning only
    // after this line. A lone byte FC is invalid UTF-8 and sends the whole input to Latin-1, where
    // it reads as "ü"; Latin-1 has a character for every byte, so this second try cannot fail.
    const QString text = utf8(bytes);
    return parseText(utf8.hasError() ? QString::fromLatin1(bytes) : text, format);
}

ChannelPlan::Table ChannelPlan::parseText(const QString& input, Format format)
{
    Table table;
    QString text = input;
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QChar separator = format == Tsv ? u'\t' : u',';
    if (format == Csv) {
        // A spreadsheet set to a language with a decimal comma writes semicolons or tabs.
        const qsizetype start = text.indexOf(QRegularExpression(QStringLiteral("^[^#\\r\\n]"), QRegularExpression::MultilineOption));
        const QString first = start < 0 ? QString() : text.mid(start, text.indexOf(u'\n', start) - start);
        // One comma in that line keeps the comma; otherwise a semicolon goes before a tab.
        // "Location;Name;Frequency" selects the semicolon.
        if (!first.contains(u',') && first.contains(u';'))
            separator = u';';
        else if (!first.contains(u',') && first.contains(u'\t'))
            separator = u'\t';
    }
    QList<Record> records;
    Note problem;
    const bool whole = splitRecords(text, separator, records, problem);
    // An unclosed quote does not end the reading: its note is kept and the records before it still
    // become rows.
    if (!whole)
        table.refusals << problem;
    if (records.isEmpty()) {
        // When the quote problem is the cause of having no records, its own note is enough.
        if (whole)
            table.refusals << Note{0, QString(), strings().LoadString(Msg::PlanNoRows)};
        return table;
    }
    bool hasFrequency = false;
    QList<int> columns = headerColumns(records.first().fields, &hasFrequency);
    // A Frequency column is what marks the first record as a header; without one the record is
    // taken for data or refused.
    if (hasFrequency) {
        records.removeFirst();
    } else if (format == Tsv) {
        // Pasted cells carry no header, so field k is column k; a chance match of a cell with a
        // column name is discarded here.
        columns.clear();
        for (int c = 0; c < ColumnCount; ++c)
            columns << c;
    } else {
        // Put first because it stops the import of every row, even if an unclosed quote was noted
        // before it.
        table.refusals.prepend(Note{records.first().line, QString(), strings().LoadString(Msg::PlanNoHeader)});
        return table;
    }
    for (const Record& r : records) {
        Row row{r.line, QStringList()};
        // Each row gets all the columns. A short record leaves the rest empty, fields beyond the
        // header are ignored, and of two header fields with the same name the later one wins.
        for (int c = 0; c < ColumnCount; ++c)
            row.cells << QString();
        for (int k = 0; k < r.fields.size() && k < columns.size(); ++k)
            if (columns[k] >= 0)
                row.cells[columns[k]] = r.fields[k];
        table.rows << row;
    }
    return table;
}

QString ChannelPlan::text(const QList<Row>& rows, Format format, bool header)
{
    const QString separator = format == Tsv ? QStringLiteral("\t") : QStringLiteral(",");
    const QString end = format == Tsv ? QStringLiteral("\n") : QStringLiteral("\r\n");
    QString out;
    if (header)
        out += columnNames().join(separator) + end;
    for (const Row& row : rows) {
        QStringList cells;
        // Goes by Column rather than by the cells present, so a row with fewer cells still yields
        // every column.
        for (int c = 0; c < ColumnCount; ++c)
            cells << (format == Tsv ? tsvCell(row.cell(Column(c))) : csvCell(row.cell(Column(c))));
        out += cells.join(separator) + end;
    }
    return out;
}

ChannelPlan::ChannelPlan(CDataItem root, NominalPower power) : m_root(std::move(root)), m_power(std::move(power)) {}

QList<ChannelPlan::Row> ChannelPlan::rows(const QList<int>& wanted) const
{
    const CDataItem limit = part(m_root, QStringLiteral("limit"));
    const CDataItem channels = part(m_root, QStringLiteral("channels"));
    const CDataItem frequencies = part(m_root, QStringLiteral("frequencies"));
    // The stored count is capped by the channels that exist, so the default export cannot run past
    // the list.
    const int inUse = int(qMin<qlonglong>(number(part(m_root, QStringLiteral("setting")), QStringLiteral("numberChannels")),
                                          channels.GetChildCount()));
    const bool repeaterModel = number(limit, QStringLiteral("disable_repeater_feature")) != 1;
    const bool powerControl = number(limit, QStringLiteral("power_cntrl_enabled")) == 1;
    const qint64 start = number(limit, QStringLiteral("start_freq"));
    const qint64 end = number(limit, QStringLiteral("end_freq"));
    const std::optional<NominalPower::Figures> figures = m_power.of(CDataItem::modelCodeOf(m_root).text());
    const CodeLabel::SettingReader setting = CodeLabel::fromProfile(m_root);
    // Channels hold positions in a shared frequency list, not frequencies. A position outside the
    // list gives 0 instead of an access out of range.
    const auto hertzAt = [&](qlonglong position) -> qint64 {
        if (position < 0 || position >= frequencies.GetChildCount())
            return 0;
        CDataItem entry;
        frequencies.GetChildByIndex(int(position), entry);
        return number(entry, QStringLiteral("freq"));
    };

    // Indices given by the caller are limited only by the channel list, so they may name channels
    // beyond those in use; an index given twice yields two rows. Those outside the list are left
    // out without a note.
    QList<int> indices = wanted;
    if (indices.isEmpty())
        for (int i = 0; i < inUse; ++i)
            indices << i;
    std::sort(indices.begin(), indices.end());
    QList<Row> out;
    for (const int index : indices) {
        if (index < 0 || index >= channels.GetChildCount())
            continue;
        CDataItem ch;
        channels.GetChildByIndex(index, ch);
        // Where the transmit side does not count (no repeater, or talkaround), it is the receive side.
        const bool separate = repeaterModel && number(ch, QStringLiteral("repeater")) == 1;
        const qint64 rx = hertzAt(number(ch, QStringLiteral("rx_freq_ndx")));
        const qint64 tx = separate ? hertzAt(number(ch, QStringLiteral("tx_freq_ndx"))) : rx;
        const PlanValues::Squelch rxSquelch = PlanValues::squelchOf(int(number(ch, QStringLiteral("rx_code"))), setting);
        const PlanValues::Squelch txSquelch =
            separate ? PlanValues::squelchOf(int(number(ch, QStringLiteral("tx_code"))), setting) : rxSquelch;

        Row row;
        // Indices count from 0, lines and locations from 1: index 2 becomes Location 3.
        row.line = index + 1;
        // Columns not set below, such as Comment and the call signs, stay empty.
        row.cells = QStringList(ColumnCount, QString());
        row.cells[Location] = QString::number(index + 1);
        row.cells[Name] = ch.GetAttributeValue(QStringLiteral("name")).toString();
        row.cells[Frequency] = PlanValues::mhz(rx);
        // Offset has two meanings. Receiving on 451 MHz and transmitting on 456 gives "+" and the
        // distance of 5 MHz; receiving on 440 and transmitting on 460 exceeds 15 MHz and gives
        // "split" with 460 itself. A transmit frequency outside the model's limits is also written
        // as split, however near it is.
        const qint64 offset = tx - rx;
        if (offset == 0) {
            row.cells[Offset] = PlanValues::mhz(0);
        } else if (std::abs(offset) <= kMaxOffset && tx >= start && tx <= end) {
            row.cells[Duplex] = offset > 0 ? QStringLiteral("+") : QStringLiteral("-");
            row.cells[Offset] = PlanValues::mhz(std::abs(offset));
        } else {
            row.cells[Duplex] = QStringLiteral("split");
            row.cells[Offset] = PlanValues::mhz(tx);
        }

        row.cells[RToneFreq] = kPlaceholderTone;
        row.cells[CToneFreq] = kPlaceholderTone;
        row.cells[DtcsCode] = kPlaceholderCode;
        row.cells[RxDtcsCode] = kPlaceholderCode;
        row.cells[DtcsPolarity] = QStringLiteral("NN");
        row.cells[CrossMode] = QStringLiteral("Tone->Tone");
        using S = PlanValues::Squelch;
        const auto letter = [](const S& s) { return s.inverted ? u'R' : u'N'; };
        // Nothing either way leaves Tone empty. The order of the cases matters: the simple forms
        // are tried first, and Cross takes what they cannot express.
        if (txSquelch.kind == S::None && rxSquelch.kind == S::None) {
        } else if (txSquelch.kind == S::Tone && rxSquelch.kind == S::None) {
            row.cells[Tone] = QStringLiteral("Tone");
            row.cells[RToneFreq] = PlanValues::toneText(txSquelch.value);
        } else if (txSquelch.kind == S::Tone && rxSquelch == txSquelch) {
            row.cells[Tone] = QStringLiteral("TSQL");
            // TSQL carries its tone in cToneFreq; rToneFreq keeps the placeholder.
            row.cells[CToneFreq] = PlanValues::toneText(txSquelch.value);
        } else if (txSquelch.kind == S::Dtcs && rxSquelch.kind == S::Dtcs && txSquelch.value == rxSquelch.value) {
            row.cells[Tone] = QStringLiteral("DTCS");
            row.cells[DtcsCode] = PlanValues::octalText(txSquelch.value);
            row.cells[DtcsPolarity] = QString(letter(txSquelch)) + letter(rxSquelch);
        } else {
            row.cells[Tone] = QStringLiteral("Cross");
            // Indexed by the squelch kind, so it relies on None, Tone and Dtcs being 0, 1 and 2.
            // No transmit code with a receive tone gives "->Tone".
            const QString kind[] = {QString(), QStringLiteral("Tone"), QStringLiteral("DTCS")};
            row.cells[CrossMode] = kind[txSquelch.kind] + QStringLiteral("->") + kind[rxSquelch.kind];
            // The transmit side fills rToneFreq or DtcsCode, the receive side cToneFreq or
            // RxDtcsCode, so both values fit even when they are of the same kind.
            if (txSquelch.kind == S::Tone)
                row.cells[RToneFreq] = PlanValues::toneText(txSquelch.value);
            if (txSquelch.kind == S::Dtcs)
                row.cells[DtcsCode] = PlanValues::octalText(txSquelch.value);
            if (rxSquelch.kind == S::Tone)
                row.cells[CToneFreq] = PlanValues::toneText(rxSquelch.value);
            if (rxSquelch.kind == S::Dtcs)
                row.cells[RxDtcsCode] = PlanValues::octalText(rxSquelch.value);
            row.cells[DtcsPolarity] = QString(letter(txSquelch)) + letter(rxSquelch);
        }

        row.cells[Mode] = number(ch, QStringLiteral("rx_bw")) == 1 ? QStringLiteral("FM") : QStringLiteral("NFM");
        row.cells[TStep] = figures && !figures->step.isEmpty() ? figures->step : QStringLiteral("12.5");
        row.cells[Skip] = number(ch, QStringLiteral("in_scanlist")) == 1 ? QString() : QStringLiteral("S");
        // Power stays empty when the model has no nominal figures or no power control.
        if (figures && powerControl)
            row.cells[Power] = NominalPower::wattsText(number(ch, QStringLiteral("talkaround_power")) == 1 ? figures->high
                                                                                                          : figures->low);
        out << row;
    }
    return out;
}

int ChannelPlan::Report::taken() const
{
    int n = 0;
    // Unchanged rows count as taken too; only Refused ones do not.
    for (const RowResult& r : rows)
        n += r.status != RowResult::Refused;
    return n;
}

// With 10 rows, 8 of them taken, and one file refusal this is 10 - 8 + 1 = 3.
int ChannelPlan::Report::refused() const { return int(rows.size()) - taken() + int(fileRefusals.size()); }

QList<ChannelPlan::Note> ChannelPlan::Report::refusals() const
{
    QList<Note> out = fileRefusals;
    // Only the first note of a refused row is its refusal; further notes on it appear neither here
    // nor in warnings().
    for (const RowResult& r : rows)
        if (r.status == RowResult::Refused && !r.notes.isEmpty())
            out << r.notes.first();
    return out;
}

QList<ChannelPlan::Note> ChannelPlan::Report::warnings() const
{
    QList<Note> out;
    for (const RowResult& r : rows)
        if (r.status != RowResult::Refused)
            out << r.notes;
    return out;
}

QString ChannelPlan::Report::summary() const
{
    // The total counts rows only, while the refused number includes file refusals, so taken and
    // refused can add up to more than the total.
    return strings().Format(Msg::PlanSummary, {taken(), int(rows.size()), refused()});
}

} // namespace kivo
