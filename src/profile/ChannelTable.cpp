/*
 * Shows the channels of a profile as a table, with one ChannelEditor for each row, so a cell
 * follows the same editing rules as the channel page. The load call builds the editors, the scan
 * list flags and the visible columns, and has to come before cells are read or changed; refresh
 * then rereads values into the same rows. A choice made in one row goes through choose to a set of
 * rows, where each editor writes through the shared Frontend to the Writer. Each row is then read
 * back, and rows that did not end with the chosen value are returned with a message number.
 */
#include "profile/ChannelTable.h"

#include "platform/MessageNumbers.h"
#include "platform/StringTable.h"
#include "profile/ProfileOutline.h"
#include "profile/ProfileParts.h"

#include <QHash>
#include <QSet>

namespace kivo {

namespace {

using E = ChannelEditor;
using ProfileParts::reading;

// In the channel page's order: name and disable first, then receive, transmit and the rest.
const QList<int> kColumnOrder = {ChannelTable::Number,      ChannelTable::Name,        ChannelTable::RxFrequency,
                                 ChannelTable::RxBandwidth, ChannelTable::RxPower,     ChannelTable::RxCode,
                                 ChannelTable::TxFrequency, ChannelTable::TxBandwidth, ChannelTable::TxPower,
                                 ChannelTable::TxCode,      ChannelTable::Scramble,    ChannelTable::Repeater,
                                 ChannelTable::TalkaroundScan, ChannelTable::AutoScan, ChannelTable::InScanList,
                                 ChannelTable::Disabled};

// Maps a column to the editor control whose caption heads it. Number and InScanList have no such
// control and would give 0, so headingParts answers them before it asks here.
int labelOf(int column)
{
    switch (column) {
    case ChannelTable::Name: return E::NameLabel;
    case ChannelTable::RxFrequency: return E::RxFrequencyLabel;
    case ChannelTable::TxFrequency: return E::TxFrequencyLabel;
    case ChannelTable::RxBandwidth: return E::RxBandwidthLabel;
    case ChannelTable::TxBandwidth: return E::TxBandwidthLabel;
    case ChannelTable::RxPower: return E::RxPowerLabel;
    case ChannelTable::TxPower: return E::TxPowerLabel;
    case ChannelTable::RxCode: return E::RxCodeLabel;
    case ChannelTable::TxCode: return E::TxCodeLabel;
    case ChannelTable::Scramble: return E::ScrambleLabel;
    case ChannelTable::Repeater: return E::RepeaterLabel;
    case ChannelTable::TalkaroundScan: return E::TalkaroundScanLabel;
    case ChannelTable::AutoScan: return E::AutoScanLabel;
    case ChannelTable::Disabled: return E::DisableLabel;
    default: return 0;
    }
}

bool isReceive(int column)
{
    return column == ChannelTable::RxFrequency || column == ChannelTable::RxBandwidth || column == ChannelTable::RxPower ||
           column == ChannelTable::RxCode;
}

bool isTransmit(int column)
{
    return column == ChannelTable::TxFrequency || column == ChannelTable::TxBandwidth || column == ChannelTable::TxPower ||
           column == ChannelTable::TxCode;
}

// Any column that is not a transmit one falls to Receive, so the answer means something only for
// frequency, bandwidth, power and code columns. The callers ask for those alone.
E::Side sideOf(int column) { return isTransmit(column) ? E::Transmit : E::Receive; }

const StringTable& strings() { return StringTable::Process(); }

const QString kInScanList = QStringLiteral("in_scanlist");

} // namespace

// The rows' editors write through the table's writer; during a choice it keeps the first refusal
// of the row being changed, asks each question once and shows each message once.
class ChannelTable::Frontend : public ChannelEditor::Frontend {
public:
    // The writer is kept by reference and has to outlive this object.
    explicit Frontend(Writer& writer) : m_writer(writer) {}

    // Any result other than Refused or Declined counts as accepted. A refusal without a reason
    // number is stored as RulesRefused, so that a refusal of 0 can keep meaning that nothing was
    // refused.
    bool write(const CDataItem& item, const QString& attribute, const QVariant& value) override
    {
        const EditOutcome o = m_writer.write(item, attribute, value);
        if ((o.result == EditOutcome::Refused || o.result == EditOutcome::Declined) && !refusal)
            refusal = o.reasonNumber ? o.reasonNumber : int(Msg::RulesRefused);
        return o.result != EditOutcome::Refused && o.result != EditOutcome::Declined;
    }
    void showMessage(int number) override
    {
        if (!m_shown.contains(number)) {
            m_shown << number;
            m_writer.showMessage(number);
        }
    }
    // The answer is remembered by question number until beginChoice. If five rows raise the same
    // question and the user says No once, the stored No is returned for the other four, and each
    // of the five rows gets that question's number as its refusal, unless an earlier one was
    // noted.
    bool askYesNo(int number) override
    {
        if (!m_answers.contains(number))
            m_answers.insert(number, m_writer.askYesNo(number));
        const bool yes = m_answers.value(number);
        if (!yes && !refusal)
            refusal = number;
        return yes;
    }
    // Forgets messages and answers but leaves refusal alone, because refusal belongs to a single
    // row and choose resets it inside its loop.
    void beginChoice()
    {
        m_shown.clear();
        m_answers.clear();
    }

    // Message number of the first refusal in the current row, 0 when there was none.
    int refusal = 0;

private:
    Writer& m_writer;
    QSet<int> m_shown;
    QHash<int, bool> m_answers;
};

// The editors made in load keep a reference to the Frontend created here, so one instance serves
// all rows and must not be replaced while they exist.
ChannelTable::ChannelTable(CDataItem root, QString decimalSeparator, Writer& writer)
    : m_root(std::move(root)), m_separator(std::move(decimalSeparator)), m_writer(writer), m_frontend(std::make_unique<Frontend>(writer))
{
}

// Defaulted here and not in the header, because Frontend is a complete type only in this file and
// its owning pointer needs that to delete it.
ChannelTable::~ChannelTable() = default;

// Can be called again: the old editors are dropped and new ones built from the profile. Without
// channels the column list stays empty.
void ChannelTable::load(const std::function<bool(int)>& hiddenByRules)
{
    const int count = reading("ChannelTable::load", [&] { return ProfileOutline::channelCount(m_root); });
    m_scanList = reading("ChannelTable::load", [&] { return ProfileOutline::of(m_root, false).scanList; });
    m_rows.clear();
    for (int i = 0; i < count; ++i) {
        auto editor = std::make_unique<ChannelEditor>(m_root, i, m_separator, *m_frontend);
        editor->load(hiddenByRules);
        m_rows.push_back(std::move(editor));
    }
    // Needs the finished rows, as it reads one flag for each of them.
    readScanList();
    m_columns.clear();
    if (m_rows.empty())
        return;
    // what the page hides for this model hides the column; a channel's own state (a disabled
    // channel, repeater mode) only disables its cells
    const ChannelEditor& first = *m_rows.front();
    // A hidden repeater control marks a model with a single receive/transmit column, for which
    // headingParts leaves out the side.
    m_oneColumn = first.isHidden(E::Repeater);
    // Column values are passed to isHidden as control identifiers, so the two sets of numbers have
    // to agree. InScanList is no editor control and depends on the profile's outline instead.
    for (int column : kColumnOrder) {
        if (column == Number || column == Name)
            m_columns << column;
        else if (column == InScanList)
            m_scanList ? void(m_columns << column) : void();
        else if (!first.isHidden(column))
            m_columns << column;
    }
}

// Keeps the rows and columns that load made. When channels are added or removed, load has to run
// again.
void ChannelTable::refresh()
{
    for (auto& row : m_rows)
        row->refresh();
    readScanList();
}

// Caches one flag per row, in row order. The flags are not part of the editors' state, so they
// have to be reread after each write to the attribute.
void ChannelTable::readScanList()
{
    m_inScanList.clear();
    reading("ChannelTable::readScanList", [&] {
        for (int i = 0; i < rowCount(); ++i)
            m_inScanList << (ProfileParts::number(channel(i), kInScanList) != 0);
        return 0;
    });
}

CDataItem ChannelTable::channel(int row) const
{
    return ProfileParts::childAt(ProfileParts::part(m_root, QStringLiteral("channels")), row);
}

// Gives the side heading first and the column's label second. The side is empty for columns that
// belong to neither side and for one-column models. The captions come from the first row, so
// without rows both parts are empty.
QPair<QString, QString> ChannelTable::headingParts(int column) const
{
    if (column == Number)
        return {QString(), strings().LoadString(Msg::ChannelNumberHeading)};
    if (column == InScanList)
        return {QString(), strings().LoadString(184)};
    if (m_rows.empty())
        return {};
    const ChannelEditor& first = *m_rows.front();
    const QString label = first.caption(labelOf(column));
    if (m_oneColumn || !(isReceive(column) || isTransmit(column)))
        return {QString(), label};
    return {first.caption(isReceive(column) ? E::ReceiveHeading : E::TransmitHeading), label};
}

QString ChannelTable::heading(int column) const
{
    const auto [side, label] = headingParts(column);
    return side.isEmpty() ? label : strings().Format(Msg::ChannelSideHeading, {side, label});
}

// A column not named here counts as a list, so a new check or text column needs its own case.
ChannelTable::Kind ChannelTable::kind(int column) const
{
    switch (column) {
    case Number: return Kind::Fixed;
    case Name: return Kind::Text;
    case Repeater:
    case TalkaroundScan:
    case AutoScan:
    case InScanList:
    case Disabled: return Kind::Check;
    default: return Kind::List;
    }
}

QStringList ChannelTable::choices(int row, int column) const
{
    const ChannelEditor& e = *m_rows.at(row);
    switch (column) {
    case RxFrequency:
    case TxFrequency: {
        QStringList texts;
        for (const auto& entry : e.frequencyEntries(sideOf(column)))
            texts << entry.text;
        return texts;
    }
    case RxBandwidth:
    case TxBandwidth: return e.bandwidthTexts();
    case RxPower:
    case TxPower: return e.powerTexts();
    case RxCode:
    case TxCode: return e.codeTexts();
    case Scramble: return e.scrambleTexts();
    default: return {};
    }
}

// For a list this is the index into choices, for a check column 0 or 1, and -1 for Number and
// Name. A frequency can also give -1 when no entry is selected.
int ChannelTable::choice(int row, int column) const
{
    const ChannelEditor& e = *m_rows.at(row);
    switch (column) {
    case RxFrequency:
    case TxFrequency: return e.selectedFrequencyEntry(sideOf(column));
    case RxBandwidth:
    case TxBandwidth: return e.bandwidth(sideOf(column));
    case RxPower:
    case TxPower: return e.power(sideOf(column));
    case RxCode:
    case TxCode: return e.code(sideOf(column));
    case Scramble: return e.scramble();
    case Repeater: return e.repeater();
    case TalkaroundScan: return e.talkaroundScan();
    case AutoScan: return e.autoScan();
    case InScanList: return m_inScanList.value(row);
    case Disabled: return e.disabled();
    default: return -1;
    }
}

// An index outside the list, such as -1, gives an empty text, because value() returns a default
// string instead of failing.
QString ChannelTable::text(int row, int column) const
{
    switch (kind(column)) {
    case Kind::Fixed: return QString::number(row + 1);
    case Kind::Text: return m_rows.at(row)->name();
    case Kind::Check: return QString();
    case Kind::List: return choices(row, column).value(choice(row, column));
    }
    return QString();
}

QString ChannelTable::checkText(bool on) const { return strings().LoadString(on ? Msg::CellOn : Msg::CellOff); }

QString ChannelTable::accessibleText(int row, int column) const
{
    const QString value = kind(column) == Kind::Check ? checkText(choice(row, column) == 1) : text(row, column);
    return strings().Format(Msg::CellAccessibleText, {heading(column), row + 1, value});
}

bool ChannelTable::isDisabled(int row) const { return m_rows.at(row)->disabled(); }

// InScanList is unknown to the editor, so the row's disabled state decides. For the other columns,
// the column value doubles as the control identifier given to isEnabled.
bool ChannelTable::isEditable(int row, int column) const
{
    const ChannelEditor& e = *m_rows.at(row);
    if (column == Number)
        return false;
    if (column == InScanList)
        return !e.disabled();
    if (!e.isEnabled(column))
        return false;
    // a list of one entry that is the stored one offers nothing
    return kind(column) != Kind::List || choices(row, column).size() > 0;
}

// Applies one choice to several rows and returns those that did not take it, each with a message
// number. Rows that do not exist are skipped without an entry. An unknown source row, or a source
// frequency that is out of range, ends the call with an empty list before anything is written.
QList<ChannelTable::Refusal> ChannelTable::choose(const QList<int>& rows, int column, int sourceRow, const QVariant& value)
{
    QList<Refusal> refused;
    if (sourceRow < 0 || sourceRow >= rowCount())
        return refused;
    // the choice as the source row has it: a frequency by its table position, the rest as they are
    int position = -1;
    // The same frequency can stand at different places in two rows' lists. If entry 3 of the
    // source row has table position 12, another row may list position 12 as entry 5, so the
    // position is carried over and each row looks up its own entry.
    if (column == RxFrequency || column == TxFrequency) {
        const auto& entries = m_rows.at(sourceRow)->frequencyEntries(sideOf(column));
        const int entry = value.toInt();
        if (entry < 0 || entry >= entries.size() || entries[entry].outOfRange)
            return refused;
        position = entries[entry].position;
    }
    // Called once before the loop, so that shown messages and given answers hold for all rows of
    // this choice.
    m_frontend->beginChoice();
    for (int row : rows) {
        if (row < 0 || row >= rowCount())
            continue;
        ChannelEditor& e = *m_rows.at(row);
        m_frontend->refusal = 0;
        if (!isEditable(row, column)) {
            refused.append({row, Msg::CellNotEditable});
            continue;
        }
        bool taken = true;
        switch (column) {
        case Name:
            // The stored name is compared with the trimmed input, ignoring case. For " Base " a
            // stored "BASE" counts as taken, while a shortened "BAS" is reported as refused.
            taken = e.commitName(value.toString()) &&
                    e.name().compare(value.toString().trimmed(), Qt::CaseInsensitive) == 0;
            break;
        case RxFrequency:
        case TxFrequency: {
            const auto& entries = e.frequencyEntries(sideOf(column));
            int entry = -1;
            for (int i = 0; i < entries.size(); ++i)
                if (entries[i].position == position && !entries[i].outOfRange)
                    entry = i;
            if (entry < 0) {
                refused.append({row, Msg::CellNotOffered});
                // Continues with the next row of the outer loop, past the check at its end, so the
                // row is not reported twice.
                continue;
            }
            e.chooseFrequency(sideOf(column), entry);
            // Reads the selection back and compares table positions, since the choice itself can
            // change the entries and shift their indexes.
            const int now = e.selectedFrequencyEntry(sideOf(column));
            taken = now >= 0 && e.frequencyEntries(sideOf(column))[now].position == position;
            break;
        }
        case RxBandwidth:
        case TxBandwidth: e.chooseBandwidth(sideOf(column), value.toInt()); break;
        case RxPower:
        case TxPower: e.choosePower(sideOf(column), value.toInt()); break;
        case RxCode:
        case TxCode: e.chooseCode(sideOf(column), value.toInt()); break;
        case Scramble: e.chooseScramble(value.toInt()); break;
        case Repeater: e.setRepeater(value.toBool()); break;
        case TalkaroundScan: e.setTalkaroundScan(value.toBool()); break;
        case AutoScan: e.setAutoScan(value.toBool()); break;
        case Disabled: e.setDisabled(value.toBool()); break;
        case InScanList:
            m_frontend->write(channel(row), kInScanList, QVariant(qint32(value.toBool() ? 1 : 0)));
            // The check after the switch reads the cached flag through choice, so without this
            // reread it would compare the value from before the write.
            readScanList();
            break;
        default: break;
        }
        // Whether a row took the value is judged by its state afterwards, not by the writes. If
        // power 1 is chosen and the row still holds 0, it is refused; a row that already held 1
        // counts as taken. Name and frequencies were judged in their own cases.
        if (column != Name && column != RxFrequency && column != TxFrequency)
            taken = choice(row, column) == (kind(column) == Kind::Check ? int(value.toBool()) : value.toInt());
        // a follow-up the rules refused (an option beside a frequency) leaves the choice made
        if (!taken)
            refused.append({row, m_frontend->refusal ? m_frontend->refusal : int(Msg::RulesRefused)});
    }
    // a disabled channel moves presets of other rows; the rest of the table reads them again
    refresh();
    return refused;
}

} // namespace kivo
