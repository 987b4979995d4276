/*
 * Holds the state and the rules of a form that edits one channel: the values, frequency lists,
 * captions, and which controls are hidden or enabled. load must come first, as it reads the limits
 * and builds the lists that the other methods use. User choices arrive through the choose and set
 * methods and commitName, go to the profile through the frontend, which may refuse them, and are
 * followed by a fresh read of the channel, so the cached state mirrors the profile. The recurring
 * theme is the pair of sides: a hidden transmit control follows its receive counterpart, and with
 * the repeater on the two frequencies are kept apart where the table allows it.
 */
#include "profile/ChannelEditor.h"

#include "platform/CKivoCPSException.h"
#include "platform/MessageNumbers.h"
#include "platform/StringTable.h"
#include "profile/CodeLabel.h"
#include "profile/ProfileOutline.h"
#include "profile/ProfileParts.h"

#include <algorithm>

namespace kivo {

namespace {

// Values of the button attributes that setDisabled maps to the first and the second preset.
constexpr int PresetOneFeature = 9, PresetTwoFeature = 10;

// Attribute names per side: frequency, bandwidth, power, code.
const char* const kFrequency[2] = {"rx_freq_ndx", "tx_freq_ndx"};
const char* const kBandwidth[2] = {"rx_bw", "tx_bw"};
// The two sides keep their power under unrelated names, so the pairs here let the same code serve
// both sides by index.
const char* const kPower[2] = {"talkaround_power", "repeater_power"};
const char* const kCode[2] = {"rx_code", "tx_code"};

const int kFrequencyList[2] = {ChannelEditor::RxFrequency, ChannelEditor::TxFrequency};

QString text(const char* n) { return QString::fromLatin1(n); }

// Booleans become 0 or 1 and values that do not convert become 0, so flags and numbers can be read
// alike.
qlonglong number(const CDataItem& item, const QString& attribute)
{
    const QVariant v = item.GetAttributeValue(attribute);
    return v.typeId() == QMetaType::Bool ? qlonglong(v.toBool()) : v.toLongLong();
}

// The choice an option of a frequency entry starts with: 12.5 kHz or low power for 0 and 2.
int optionDefault(int option) { return option % 2; }
// Values 2 and 3 leave the choice to the user, others fix it. Together with optionDefault, 3 means
// selectable and starting at 1, while 0 means fixed at 0.
bool optionSelectable(int option) { return option == 2 || option == 3; }

// Hidden as a block in the one-column form. Hiding these controls is also what makes
// followsReceive true for them, so an entry missing here would stop the transmit value from
// following.
const QList<int> kTransmitColumn = {ChannelEditor::TransmitHeading, ChannelEditor::TransmitFrame,
                                    ChannelEditor::TxFrequencyLabel, ChannelEditor::TxFrequency,
                                    ChannelEditor::TxBandwidthLabel, ChannelEditor::TxBandwidth,
                                    ChannelEditor::TxNote, ChannelEditor::TxPowerLabel, ChannelEditor::TxPower,
                                    ChannelEditor::TxCodeLabel, ChannelEditor::TxCode};

using ProfileParts::reading;

} // namespace

// Nothing is read from the profile until load runs.
ChannelEditor::ChannelEditor(CDataItem root, int channelIndex, QString decimalSeparator, Frontend& frontend)
    : m_root(std::move(root)), m_index(channelIndex), m_separator(std::move(decimalSeparator)), m_frontend(frontend)
{
}

const QList<int>& ChannelEditor::controls()
{
    static const QList<int> controls = {
        Title, NameLabel, Name, DisableLabel, Disable, ReceiveHeading, ReceiveFrame, RxFrequencyLabel, RxFrequency,
        RxBandwidthLabel, RxBandwidth, RxNote, RxPowerLabel, RxPower, RxCodeLabel, RxCode, TransmitHeading,
        TransmitFrame, TxFrequencyLabel, TxFrequency, TxBandwidthLabel, TxBandwidth, TxNote, TxPowerLabel, TxPower,
        TxCodeLabel, TxCode, ScrambleLabel, Scramble, RepeaterLabel, Repeater, TalkaroundNote, TalkaroundScanLabel,
        TalkaroundScan, AutoScanLabel, AutoScan};
    return controls;
}

// The receive heading and receive power label depend on m_oneColumn, so captions must be fetched
// again after load or setDisabled. Controls without a text of their own, such as frames and input
// fields, give an empty string.
QString ChannelEditor::caption(int control) const
{
    const StringTable& strings = StringTable::Process();
    switch (control) {
    case Title: return title();
    case NameLabel: return strings.LoadString(429);
    case DisableLabel: return strings.LoadString(528);
    case ReceiveHeading:
        return m_oneColumn ? strings.LoadString(232) + QLatin1Char('/') + strings.LoadString(236) : strings.LoadString(232);
    case TransmitHeading: return strings.LoadString(236);
    case RxFrequencyLabel:
    case TxFrequencyLabel: return strings.LoadString(233);
    case RxBandwidthLabel:
    case TxBandwidthLabel: return strings.LoadString(234);
    case RxNote:
    case TxNote: return strings.LoadString(515);
    case RxPowerLabel: return strings.LoadString(m_oneColumn ? 447 : 398);
    case TxPowerLabel: return strings.LoadString(241);
    case RxCodeLabel:
    case TxCodeLabel: return strings.LoadString(235);
    case ScrambleLabel: return strings.LoadString(237);
    case RepeaterLabel: return strings.LoadString(238);
    case TalkaroundNote: return strings.LoadString(400);
    case TalkaroundScanLabel: return strings.LoadString(529);
    case AutoScanLabel: return strings.LoadString(239);
    default: return QString();
    }
}

// The index counts from 0 and the title from 1: index 4 with the name "Alpha" gives "Alpha (5)".
QString ChannelEditor::title() const { return m_name + QStringLiteral(" (%1)").arg(m_index + 1); }

QStringList ChannelEditor::bandwidthTexts() const
{
    const StringTable& strings = StringTable::Process();
    QString narrow = strings.LoadString(189);
    // The string table holds this text with a decimal point, which is exchanged here for the
    // separator the editor was given.
    narrow.replace(QLatin1Char('.'), m_separator);
    return {narrow, strings.LoadString(190)};
}

QStringList ChannelEditor::powerTexts() const
{
    const StringTable& strings = StringTable::Process();
    return {strings.LoadString(191), strings.LoadString(192)};
}

QStringList ChannelEditor::scrambleTexts() const
{
    const StringTable& strings = StringTable::Process();
    return {strings.LoadString(193), strings.LoadString(194), strings.LoadString(195), strings.LoadString(196)};
}

// Fetched from the root at each use instead of being kept, as is the channel itself.
CDataItem ChannelEditor::part(const QString& partName) const
{
    CDataItem item;
    m_root.GetChildByName(partName, item);
    return item;
}

CDataItem ChannelEditor::channel() const
{
    CDataItem item;
    part(QStringLiteral("channels")).GetChildByIndex(m_index, item);
    return item;
}

CDataItem ChannelEditor::frequencyEntry(int position) const
{
    CDataItem item;
    // A position outside the table yields a null item, which optionsOf tests for. A profile can
    // store such a position, so callers must expect it.
    if (position >= 0 && position < m_tableSize)
        part(QStringLiteral("frequencies")).GetChildByIndex(position, item);
    return item;
}

// A position outside the table fixes nothing.
ChannelEditor::Option ChannelEditor::optionsOf(int position) const
{
    const CDataItem entry = frequencyEntry(position);
    // 2 is a selectable option that starts at 0, so bandwidth and power stay open to choice while
    // the frequency is out of range.
    if (entry.isNull())
        return {2, 2};
    return {int(number(entry, QStringLiteral("bandwidth"))), int(number(entry, QStringLiteral("power_level")))};
}

void ChannelEditor::load(const std::function<bool(int)>& hiddenByRules)
{
    m_hiddenByRules = hiddenByRules;
    // The order inside is needed: the range and table size feed the frequency lists, the stored
    // frequencies from readValues decide whether a list gets an "Out of range" entry, and two of
    // the flags read here are used by applyFeatureRules.
    reading("ChannelEditor::load", [&] {
        const CDataItem limit = part(QStringLiteral("limit"));
        m_start = number(limit, QStringLiteral("start_freq"));
        m_end = number(limit, QStringLiteral("end_freq"));
        m_tableSize = part(QStringLiteral("frequencies")).GetChildCount();
        m_powerControl = limit.flagValue(QStringLiteral("power_cntrl_enabled"));
        m_disableChannelFeature = limit.flagValue(QStringLiteral("disable_channel_enable"));
        m_codeTexts = CodeLabel::list(int(number(limit, QStringLiteral("maxCodes"))), CodeLabel::fromProfile(m_root), m_separator);
        readValues();
        buildFrequencyList(Receive);
        buildFrequencyList(Transmit);
        applyFeatureRules();
        return 0;
    });
    // Kept outside the read block because it may write to the profile, and run last because it
    // builds on the hidden set just made.
    adaptToOneColumn();
}

// Rereads the channel's values alone. The frequency lists, code texts and hidden controls stay as
// load or later edits left them, so a change to the limits or the table needs load again.
void ChannelEditor::refresh()
{
    reading("ChannelEditor::refresh", [&] {
        readValues();
        return 0;
    });
}

// Overwrites the cached channel values as a whole. Because the write methods end here, a value
// held from before a write may be stale after it.
void ChannelEditor::readValues()
{
    const CDataItem c = channel();
    m_name = c.GetAttributeValue(QStringLiteral("name")).toString();
    m_disabled = number(c, QStringLiteral("disable_channel")) != 0;
    m_repeater = number(c, QStringLiteral("repeater")) != 0;
    m_autoScan = number(c, QStringLiteral("autoScan")) != 0;
    m_talkaroundScan = number(c, QStringLiteral("talkaround_scan")) != 0;
    m_scramble = int(number(c, QStringLiteral("scramble_code")));
    for (int side : {Receive, Transmit}) {
        SideState& s = m_sides[side];
        s.frequency = int(number(c, text(kFrequency[side])));
        s.bandwidth = int(number(c, text(kBandwidth[side])));
        s.power = int(number(c, text(kPower[side])));
        s.code = int(number(c, text(kCode[side])));
    }
}

// The table's frequencies within the radio's range, and the stored one as "Out of range" when
// the table does not offer it.
void ChannelEditor::buildFrequencyList(Side side)
{
    SideState& s = m_sides[side];
    s.entries.clear();
    // Sized to cover the stored position even beyond the table: with 100 entries and a stored
    // position of 120 it gets 121 places, all -1 until an entry is listed.
    s.listPositions.fill(-1, std::max(m_tableSize, s.frequency + 1));
    const CDataItem frequencies = part(QStringLiteral("frequencies"));
    for (int position = 0; position < m_tableSize; ++position) {
        CDataItem entry;
        frequencies.GetChildByIndex(position, entry);
        const qlonglong hz = number(entry, QStringLiteral("freq"));
        // A skipped frequency keeps -1 in listPositions, which marks it as not offered.
        if (hz < m_start || hz > m_end)
            continue;
        QString mhz = QString::number(double(hz) * 0.000001, 'f', 6);
        mhz.replace(QLatin1Char('.'), m_separator);
        s.listPositions[position] = int(s.entries.size());
        // The label keeps the table number, not the place in the list: position 4 at 462562500 Hz
        // reads "5 - 462.562500" even if earlier entries were skipped.
        s.entries.append({position, QStringLiteral("%1 - %2").arg(position + 1).arg(mhz), false});
    }
    // Covers a negative position, one beyond the table and one whose frequency is outside the
    // range. The extra entry goes last, which removeTrailingOutOfRange and openFrequencyList rely
    // on.
    if (s.frequency < 0 || s.listPositions.value(s.frequency, -1) < 0)
        s.entries.append({s.frequency, StringTable::Process().LoadString(Msg::OutOfRange), true});
}

// Compares table positions and returns a list index, or -1 when the stored position is not in the
// list; callers must handle the latter.
int ChannelEditor::selectedFrequencyEntry(Side side) const
{
    const SideState& s = m_sides[side];
    for (int i = 0; i < s.entries.size(); ++i)
        if (s.entries[i].position == s.frequency)
            return i;
    return -1;
}

// Starts from an empty set, which also drops the transmit column hidden for the one-column form.
// adaptToOneColumn therefore has to run after this method.
void ChannelEditor::applyFeatureRules()
{
    const CDataItem limit = part(QStringLiteral("limit"));
    const auto hide = [this](std::initializer_list<int> ids) {
        for (int id : ids)
            m_hidden << id;
    };
    m_hidden.clear();
    if (!m_powerControl)
        hide({RxPowerLabel, RxPower, TxPowerLabel, TxPower});
    if (limit.flagValue(QStringLiteral("disable_scramble_feature")))
        hide({ScrambleLabel, Scramble});
    if (limit.flagValue(QStringLiteral("disable_repeater_feature")))
        hide({RepeaterLabel, Repeater, TalkaroundNote, TalkaroundScanLabel, TalkaroundScan});
    if (limit.flagValue(QStringLiteral("disable_scan_mode")))
        hide({AutoScanLabel, AutoScan});
    // Talkaround scan needs its own flag as well as the repeater feature, so either condition is
    // enough to hide it.
    if (!limit.flagValue(QStringLiteral("talkaround_scan_enable")))
        hide({TalkaroundScanLabel, TalkaroundScan});
    if (!m_disableChannelFeature)
        hide({DisableLabel, Disable});
}

// Without the repeater control the channel has one column; the transmit side follows it.
void ChannelEditor::adaptToOneColumn()
{
    // Asks isHidden and not the feature flag, so the rules passed to load can also bring about the
    // one-column form.
    m_oneColumn = isHidden(Repeater);
    if (m_oneColumn) {
        for (int id : kTransmitColumn)
            m_hidden << id;
        // With its control hidden the user could not switch the repeater off, so it is switched
        // off here; if the write is refused, m_repeater stays as read.
        if (m_repeater && write(QStringLiteral("repeater"), 0))
            m_repeater = false;
    }
    // Missing power control hides both power fields, so this becomes true when the rules passed to
    // load hide the transmit one alone.
    m_keepTransmitPowerPlace = !m_oneColumn && isHidden(TxPower) && !isHidden(RxPower);
}

bool ChannelEditor::isHidden(int control) const
{
    // The note depends on the current repeater state and is decided at each call, so it is not
    // entered in m_hidden.
    if (control == TalkaroundNote && m_repeater)
        return true;
    // Two sources count: the set made from the profile's limits and, if one was given, the
    // callback from load.
    return m_hidden.contains(control) || (m_hiddenByRules && m_hiddenByRules(control));
}

bool ChannelEditor::isEnabled(int control) const
{
    // A disabled channel locks the whole form except the control that enables it again.
    if (m_disabled && m_disableChannelFeature && control != DisableLabel && control != Disable)
        return false;
    const SideState& rx = m_sides[Receive];
    const SideState& tx = m_sides[Transmit];
    switch (control) {
    // Bandwidth and power can be changed only where the chosen frequency entry leaves them open.
    case RxBandwidth: return optionSelectable(optionsOf(rx.frequency).bandwidth);
    case RxPower: return optionSelectable(optionsOf(rx.frequency).power);
    case TxFrequencyLabel:
    case TxFrequency:
    case TxBandwidthLabel:
    case TxPowerLabel:
    case TxCodeLabel:
    case TxCode:
    case TalkaroundScanLabel:
    case TalkaroundScan: return m_repeater;
    case TxBandwidth: return m_repeater && optionSelectable(optionsOf(tx.frequency).bandwidth);
    case TxPower: return m_repeater && optionSelectable(optionsOf(tx.frequency).power);
    // Switching off is always possible. Switching on is blocked when both sides share a frequency
    // and the transmit list has a single entry, since there would be no other frequency to move
    // to.
    case Repeater: return m_repeater || !(rx.frequency == tx.frequency && tx.entries.size() == 1);
    // The last enabled channel cannot be disabled, but a disabled one can always be enabled.
    case Disable: return m_disabled || !onlyEnabledChannel();
    default: return true;
    }
}

// Rereads the channel whether or not the value was accepted, so the cached state follows the
// profile either way. The value is passed on as a 32-bit integer.
bool ChannelEditor::write(const QString& attribute, qlonglong value)
{
    const bool accepted = m_frontend.write(channel(), attribute, QVariant(qint32(value)));
    reading("ChannelEditor::write", [&] {
        readValues();
        return 0;
    });
    return accepted;
}

bool ChannelEditor::writeSide(Side side, const char* const names[2], qlonglong value)
{
    return write(text(names[side]), value);
}

// The frequency index goes first, so that the rules check the bandwidth and power against the
// entry being chosen; then a fixed option is taken and a selectable one starts at its default.
bool ChannelEditor::applyFrequency(Side side, int position)
{
    // A refused frequency leaves bandwidth and power untouched.
    if (!writeSide(side, kFrequency, position))
        return false;
    const Option option = optionsOf(position);
    const int bandwidth = optionDefault(option.bandwidth);
    const int power = optionDefault(option.power);
    // Needed when the transmit frequency is visible but its bandwidth or power is not. If the
    // frequency is hidden too, chooseFrequency applies the whole choice to the transmit side
    // itself, and copying here would be a second write.
    const bool follow = side == Receive && !followsReceive(TxFrequency);
    // Copies the value as reread after the write, not the one requested, so the transmit side gets
    // what the receive side now holds.
    if (writeSide(side, kBandwidth, bandwidth) && follow && followsReceive(TxBandwidth))
        writeSide(Transmit, kBandwidth, m_sides[Receive].bandwidth);
    if (writeSide(side, kPower, power) && follow && followsReceive(TxPower))
        writeSide(Transmit, kPower, m_sides[Receive].power);
    // Success means that the frequency was accepted; a refused bandwidth or power does not change
    // the result.
    return true;
}

void ChannelEditor::removeTrailingOutOfRange(Side side)
{
    QList<FrequencyEntry>& entries = m_sides[side].entries;
    // Drops the entry once the stored frequency has moved off it, so it cannot be chosen again. As
    // it is the last one, the indexes of the other entries stay valid.
    if (!entries.isEmpty() && entries.last().outOfRange && entries.last().position != m_sides[side].frequency)
        entries.removeLast();
}

// The transmit entry after the selected one, wrapping, never the "Out of range" entry.
int ChannelEditor::nextTransmitEntry() const
{
    const QList<FrequencyEntry>& entries = m_sides[Transmit].entries;
    int real = 0;
    for (const FrequencyEntry& e : entries)
        real += e.outOfRange ? 0 : 1;
    // Without this exit the loop below would never end on a list that holds nothing but the "Out
    // of range" entry.
    if (real == 0)
        return -1;
    // With three real entries and the last selected, the result is 0. Without a selection the
    // search starts from 0 and so finds 1. A single real entry is returned even if it is the
    // selected one.
    int i = std::max(selectedFrequencyEntry(Transmit), 0);
    do
        i = (i + 1) % int(entries.size());
    while (entries[i].outOfRange);
    return i;
}

void ChannelEditor::repeaterSafety(int receive, int transmit)
{
    // Both positions must be in their lists; two sides that merely share an out-of-range position
    // leave the repeater alone.
    const bool listed = m_sides[Receive].listPositions.value(receive, -1) >= 0
                        && m_sides[Transmit].listPositions.value(transmit, -1) >= 0;
    if (receive == transmit && m_repeater && listed)
        setRepeater(false);
}

// Where a transmit control is absent, the receive side's change is the transmit side's too.
bool ChannelEditor::followsReceive(int transmitControl) const { return isHidden(transmitControl); }

void ChannelEditor::chooseFrequency(Side side, int entryIndex)
{
    const QList<FrequencyEntry>& entries = m_sides[side].entries;
    if (entryIndex < 0 || entryIndex >= entries.size())
        return;
    // A copy, because the list may lose its last entry while the choice is being applied.
    const FrequencyEntry chosen = entries[entryIndex];
    if (chosen.outOfRange || chosen.position == m_sides[side].frequency)
        return;
    if (side == Receive) {
        if (!applyFrequency(Receive, chosen.position))
            return;
        removeTrailingOutOfRange(Receive);
        // In the one-column form the transmit side takes the same frequency, with the bandwidth
        // and power that belong to the entry.
        if (followsReceive(TxFrequency)) {
            applyFrequency(Transmit, chosen.position);
            removeTrailingOutOfRange(Transmit);
        }
        const SideState& tx = m_sides[Transmit];
        // With fewer than two transmit entries there is nothing to move to, so a clash switches
        // the repeater off. Otherwise the user is told and the transmit side moves on: if both
        // sides are at position 4 and 5 is listed next, transmit goes to 5.
        if (tx.entries.size() < 2) {
            repeaterSafety(m_sides[Receive].frequency, tx.frequency);
        } else if (!isHidden(Repeater) && m_repeater && m_sides[Receive].frequency == tx.frequency) {
            m_frontend.showMessage(Msg::SameFrequencyIndex);
            const int next = nextTransmitEntry();
            if (next >= 0)
                applyFrequency(Transmit, tx.entries[next].position);
            removeTrailingOutOfRange(Transmit);
        }
        return;
    }
    if (m_sides[Transmit].entries.size() < 2) {
        if (applyFrequency(Transmit, chosen.position))
            removeTrailingOutOfRange(Transmit);
        // Runs even after a refused write and compares the stored frequencies, so it acts on the
        // real state of the channel.
        repeaterSafety(m_sides[Receive].frequency, m_sides[Transmit].frequency);
        return;
    }
    int position = chosen.position;
    // On a clash the search goes on from the entry just chosen, not from the stored one. Choosing
    // the last of ten entries while receive holds it wraps to entry 0.
    if (m_repeater && position == m_sides[Receive].frequency) {
        m_frontend.showMessage(Msg::SameFrequencyIndex);
        int next = entryIndex;
        // Coming back to the starting entry ends the search, so the loop stops even when no other
        // real entry exists.
        do
            next = (next + 1) % int(entries.size());
        while (entries[next].outOfRange && next != entryIndex);
        position = entries[next].position;
    }
    if (applyFrequency(Transmit, position))
        removeTrailingOutOfRange(Transmit);
}

// Acts only while the "Out of range" entry is selected: opening the list then moves the side to a
// real frequency, so the user starts from a valid one.
void ChannelEditor::openFrequencyList(Side side)
{
    const QList<FrequencyEntry>& entries = m_sides[side].entries;
    const int selected = selectedFrequencyEntry(side);
    if (selected < 0 || !entries[selected].outOfRange)
        return;
    const int other = m_sides[side == Receive ? Transmit : Receive].frequency;
    int pick = -1;
    if (!entries.isEmpty() && !entries[0].outOfRange)
        pick = 0;
    // Prefers the second entry when the first is what the other side uses, which avoids a clash
    // from the outset. If there is no second real entry the first is kept, and chooseFrequency
    // deals with the clash.
    if (pick == 0 && entries[0].position == other && entries.size() > 1 && !entries[1].outOfRange)
        pick = 1;
    if (pick >= 0)
        chooseFrequency(side, pick);
}

void ChannelEditor::chooseBandwidth(Side side, int value)
{
    // The transmit side follows only an accepted receive change and only while its own control is
    // hidden; a choice on the transmit side never touches receive.
    if (writeSide(side, kBandwidth, value) && side == Receive && followsReceive(TxBandwidth))
        writeSide(Transmit, kBandwidth, m_sides[Receive].bandwidth);
}

void ChannelEditor::choosePower(Side side, int value)
{
    if (writeSide(side, kPower, value) && side == Receive && followsReceive(TxPower))
        writeSide(Transmit, kPower, m_sides[Receive].power);
}

// Works like the bandwidth and power choices, but the frequency entry has no say in the code.
void ChannelEditor::chooseCode(Side side, int code)
{
    if (writeSide(side, kCode, code) && side == Receive && followsReceive(TxCode))
        writeSide(Transmit, kCode, m_sides[Receive].code);
}

void ChannelEditor::chooseScramble(int value) { write(QStringLiteral("scramble_code"), value); }

void ChannelEditor::setRepeater(bool on)
{
    // Stops after a refusal, and also after switching off, because equal frequencies matter only
    // with the repeater on.
    if (!write(QStringLiteral("repeater"), on ? 1 : 0) || !m_repeater)
        return;
    if (m_sides[Receive].frequency == m_sides[Transmit].frequency) {
        // The transmit side is moved without a message here. If the list has no real entry, the
        // frequency stays as it is.
        const int next = nextTransmitEntry();
        if (next >= 0 && applyFrequency(Transmit, m_sides[Transmit].entries[next].position))
            removeTrailingOutOfRange(Transmit);
    }
}

void ChannelEditor::setAutoScan(bool on) { write(QStringLiteral("autoScan"), on ? 1 : 0); }

void ChannelEditor::setTalkaroundScan(bool on) { write(QStringLiteral("talkaround_scan"), on ? 1 : 0); }

QList<CDataItem> ChannelEditor::presets() const
{
    const CDataItem setting = part(QStringLiteral("setting"));
    QList<CDataItem> found;
    for (int i = 0; i < setting.GetChildCount(); ++i) {
        CDataItem child;
        setting.GetChildByIndex(i, child);
        // Matched by element name because the setting part can hold other children. The order
        // found is the preset number that setDisabled uses: index 0 is the first preset.
        if (child.element().baseName() == QLatin1String("preset"))
            found << child;
    }
    return found;
}

// Disabling a channel that a preset button selects asks first (display models have the
// buttons); the presets on it then move to an enabled channel. Repeaters have no presets to move.
void ChannelEditor::setDisabled(bool disable)
{
    const QList<CDataItem> presetEntries = reading("ChannelEditor::setDisabled", [&] { return presets(); });
    QList<bool> movesPreset;
    // Presets are looked after only when a channel is being disabled. When enabling, movesPreset
    // stays empty and the loop over it further down does nothing.
    const bool repair = disable && !reading("ChannelEditor::setDisabled", [&] { return CDataItem::IsRepeaterModel(m_root); });
    if (repair) {
        const bool ask = reading("ChannelEditor::setDisabled", [&] {
            bool onButton = false;
            // Filled here as a side result and used again after the write, so this block has to
            // run even when no question follows.
            for (const CDataItem& preset : presetEntries)
                movesPreset << (number(preset, QStringLiteral("channel")) == m_index);
            const CDataItem setting = part(QStringLiteral("setting"));
            for (const char* button : {"upper_right_but", "lower_left_but", "lower_right_but"}) {
                const qlonglong feature = number(setting, text(button));
                // Button value 9 stands for preset index 0 and 10 for index 1; any other value
                // gives -1 and does not count.
                const int preset = feature == PresetOneFeature ? 0 : feature == PresetTwoFeature ? 1 : -1;
                onButton = onButton || (preset >= 0 && preset < movesPreset.size() && movesPreset[preset]);
            }
            // Asks only if a preset selects this channel, a button calls that preset and the model
            // has a display. Without the question the presets are still moved.
            return movesPreset.contains(true) && onButton && CDataItem::IsDisplayModel(m_root);
        });
        if (ask && !m_frontend.askYesNo(Msg::PresetChannelDisable))
            return;
    }
    // The channel is disabled before the presets move, so that enabledChannelAt no longer offers
    // it as a target.
    if (!write(QStringLiteral("disable_channel"), disable ? 1 : 0))
        return;
    // Each affected preset goes to the enabled channel of its own number. If channels 0 to 2 were
    // enabled and 0 is now disabled, preset 0 moves to channel 1 and preset 1 to channel 2.
    for (int i = 0; i < movesPreset.size(); ++i)
        if (movesPreset[i])
            m_frontend.write(presetEntries[i], QStringLiteral("channel"), QVariant(qint32(enabledChannelAt(i))));
    reading("ChannelEditor::setDisabled", [&] {
        readValues();
        applyFeatureRules();
        return 0;
    });
    // applyFeatureRules has just rebuilt the hidden set, so the one-column adjustment must be made
    // again.
    adaptToOneColumn();
}

bool ChannelEditor::commitName(const QString& text)
{
    // An unchanged name counts as accepted without a write. The comparison uses the text as typed,
    // before trimming.
    if (text == m_name)
        return true;
    const QString trimmed = text.trimmed();
    // A blank name is refused here and does not reach the profile.
    if (trimmed.isEmpty())
        return false;
    // Goes to the frontend directly because write carries integers only.
    const bool accepted = m_frontend.write(channel(), QStringLiteral("name"), trimmed);
    reading("ChannelEditor::commitName", [&] {
        readValues();
        return 0;
    });
    return accepted;
}

bool ChannelEditor::onlyEnabledChannel() const
{
    return reading("ChannelEditor::onlyEnabledChannel", [&] {
        // A channel beyond those in use is not the only enabled one, whatever the count says, so
        // it does not block the Disable control.
        return !m_disabled && m_index < ProfileOutline::channelCount(m_root) && CDataItem::GetEnabledChannelCount(m_root) <= 1;
    });
}

// The (ordinal + 1)-th enabled channel in use, or the last enabled one when there are fewer.
int ChannelEditor::enabledChannelAt(int ordinal) const
{
    return reading("ChannelEditor::enabledChannelAt", [&] {
        const CDataItem channels = part(QStringLiteral("channels"));
        int last = 0, seen = 0;
        for (int i = 0; i < ProfileOutline::channelCount(m_root); ++i) {
            CDataItem c;
            channels.GetChildByIndex(i, c);
            if (number(c, QStringLiteral("disable_channel")) != 0)
                continue;
            last = i;
            // With channels 0 to 3 in use and 1 disabled, ordinal 1 gives channel 2, and ordinal 5
            // falls through to the last enabled one, 3. If none is enabled the result is 0.
            if (seen++ == ordinal)
                return i;
        }
        return last;
    });
}

} // namespace kivo
