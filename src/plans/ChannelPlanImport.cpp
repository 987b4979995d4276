/*
 * Carries the rows of a channel plan into the open profile and reports what became of each one. A
 * row is read into a Wish, given a target channel and applied: frequency entries and squelch codes
 * first, then the channel's attributes, then its name. A refusal on the way undoes that row's
 * edits and the next row goes on. The edits share one ProfileEditor batch, and later rows read
 * back what earlier ones left in the profile. The planned channels must be known before the first
 * row, and parked names go back before the batch ends.
 */
#include "plans/ChannelPlan.h"

#include "plans/PlanValues.h"
#include "platform/MessageNumbers.h"
#include "platform/StringTable.h"
#include "profile/ProfileParts.h"
#include "profile/CKivoCPSDoc.h"
#include "profile/ProfileChange.h"
#include "profile/ProfileEditor.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <cmath>

namespace kivo {

namespace {

const StringTable& strings() { return StringTable::Process(); }

constexpr int kSimilarName = 298; // the rule's refusal of a name another channel holds
// Both ranges include their ends, so there are six customized slots for tones and six for DTCS
// codes. A slot is shown to the user counted from 1: code 126 is tone slot 3.
constexpr int kFirstCustomizedPl = 124, kLastCustomizedPl = 129, kFirstCustomizedDpl = 214, kLastCustomizedDpl = 219;

using ProfileParts::number;
using ProfileParts::part;

using Squelch = PlanValues::Squelch;
using Column = ChannelPlan::Column;

// One side's squelch and the column that says it.
struct Side {
    Squelch squelch;
    // Kept with the squelch so that a refusal found later, in codeFor, can still point at the cell
    // the value came from.
    Column column = ChannelPlan::Tone;
};

// What one row asks for, read from its cells.
struct Wish {
    int location = 0; // from 1; 0 when the cell is empty
    QString name;
    QString nameAsWritten;
    // Both frequencies are in hertz.
    qint64 rx = 0;
    qint64 tx = 0;
    Side rxSide, txSide;
    // Without a value the channel keeps the bandwidth it has.
    std::optional<int> bandwidth; // 0 12.5 kHz, 1 25 kHz
    // Without a value the channel's power levels are left alone.
    std::optional<double> watts;
    std::optional<bool> skip;
};

// A refusal in the making: the column and the reason.
struct Refusal {
    Column column;
    QString reason;
};

QString format(int number, const QList<FormatArg>& args = {}) { return strings().Format(number, args); }

// Serves a single import: the sets of written, planned and parked channels grow from row to row
// and are not cleared.
class Importer {
public:
    Importer(CKivoCPSDoc& doc, const CDataItem& root, const NominalPower& power)
        : m_root(root), m_editor(doc, [](int number, const QString&, int) {
              // A replace deletes the channels no row takes, preset ones too: the user chose it.
              return number == Msg::PresetChannelDelete;
          })
    {
        const CDataItem limit = part(root, QStringLiteral("limit"));
        // The lower of the stated limit and the channel items present: a limit of 16 with 10 items
        // gives 10, so a target index below this has an item behind it.
        m_maxChannels = int(qMin<qlonglong>(number(limit, QStringLiteral("maxChannels")),
                                            part(root, QStringLiteral("channels")).GetChildCount()));
        m_maxCodes = int(number(limit, QStringLiteral("maxCodes")));
        m_separate = number(limit, QStringLiteral("disable_repeater_feature")) != 1;
        m_powerControl = number(limit, QStringLiteral("power_cntrl_enabled")) == 1;
        m_scan = number(limit, QStringLiteral("disable_scan_mode")) != 1;
        m_start = number(limit, QStringLiteral("start_freq"));
        m_end = number(limit, QStringLiteral("end_freq"));
        // Holds no value when no table entry fits the model code; a Power cell then brings a
        // warning instead of a level.
        m_figures = power.of(CDataItem::modelCodeOf(root).text());
    }

    ChannelPlan::Report run(const ChannelPlan::Table& table, const ChannelPlan::Options& options, const NominalPower& power)
    {
        ChannelPlan::Report report;
        report.fileRefusals = table.refusals;
        const ChannelPlan exporter(m_root, power);
        // Must be read before the first edit: these rows fill the before side of the report, name
        // the removed channels and tell a changed row from an unchanged one.
        const QList<ChannelPlan::Row> before = exporter.rows();
        planTargets(table, options);
        m_editor.beginBatch();
        QMap<int, int> lineOfChannel; // channel index -> line that set it
        int ordinal = 0;
        for (const ChannelPlan::Row& row : table.rows) {
            ChannelPlan::RowResult result;
            result.line = row.line;
            // Counts refused rows too. With options.first at 10, the third row goes to channel
            // index 12 even when the second was refused.
            const int position = ordinal++;
            Wish wish;
            QList<ChannelPlan::Note> warnings;
            std::optional<Refusal> refusal = read(row, wish, warnings);
            int target = -1;
            if (!refusal) {
                // A given first channel overrides the placement. In a replace the target is the
                // number of channels written so far, so a refused row leaves no gap: the next row
                // takes its place. Rows at their location that name none go to the end.
                if (options.first >= 0)
                    target = options.first + position;
                else if (options.placement == ChannelPlan::Replace)
                    target = m_written.size();
                else if (options.placement == ChannelPlan::Append)
                    target = inUse();
                else if (wish.location > 0)
                    target = wish.location - 1;
                else
                    target = inUse();
                // Lines are recorded for accepted rows, so a refused row does not block its
                // location for a later one. Two good rows for location 5 end with the second
                // refused, naming the line of the first.
                if (target >= m_maxChannels)
                    refusal = Refusal{ChannelPlan::Location, format(Msg::PlanChannelCount, {m_maxChannels})};
                else if (lineOfChannel.contains(target))
                    refusal = Refusal{ChannelPlan::Location, format(Msg::PlanLocationTwice, {target + 1, lineOfChannel[target]})};
            }
            if (!refusal) {
                // Taken before the channel is added, so that a revert removes the new channel as
                // well as the frequency entries, code slots and names this row touched.
                const ProfileChange::State state = ProfileChange::stateOf(m_root);
                bool added = false;
                if (target >= inUse()) {
                    const int wanted = target;
                    const EditOutcome o = m_editor.addChannel();
                    if (!o.accepted()) {
                        refusal = Refusal{ChannelPlan::Location, format(Msg::PlanChannelCount, {m_maxChannels})};
                    } else {
                        added = true;
                        // The editor decides where a new channel goes. With 5 channels in use and
                        // location 20 asked for, a channel added at index 5 gives the warning that
                        // 20 became 6, and index 5 is the one recorded as taken.
                        target = o.index;
                        if (wanted != target && options.placement == ChannelPlan::AtLocation && options.first < 0)
                            warnings << ChannelPlan::Note{row.line, ChannelPlan::columnNames()[ChannelPlan::Location],
                                                          format(Msg::PlanLocationMoved, {wanted + 1, target + 1})};
                    }
                }
                if (!refusal)
                    refusal = apply(wish, target, warnings, row.line);
                if (refusal) {
                    ProfileChange::between(state, ProfileChange::stateOf(m_root)).revert(m_root);
                } else {
                    result.channel = target;
                    result.status = added ? ChannelPlan::RowResult::Added : ChannelPlan::RowResult::Changed;
                    if (!added && target < before.size())
                        result.before = before[target];
                    lineOfChannel[target] = row.line;
                    m_written.insert(target);
                }
            }
            // A refused row reports just the refusal. Its warnings may tell of edits that have
            // been undone, such as a tone put in a free slot.
            if (refusal)
                result.notes << ChannelPlan::Note{row.line, ChannelPlan::columnNames()[refusal->column], refusal->reason};
            else
                result.notes << warnings;
            report.rows << result;
        }
        // Replace fills the channels from 0 without gaps, so those from m_written.size() up are
        // left over. Deleting from the end keeps the lower indices valid, and prepend puts the
        // report back in channel order: with 10 channels and 3 written, 9 down to 3 go. When no
        // row was accepted, nothing is deleted.
        if (options.placement == ChannelPlan::Replace && options.first < 0 && !m_written.isEmpty())
            for (int i = inUse() - 1; i >= int(m_written.size()); --i)
                if (m_editor.deleteChannel(i).accepted() && i < before.size())
                    report.removed.prepend(before[i]);
        // Comes after the deletions, so that deleted channels no longer count, and before
        // endBatch, so that the renames belong to the same batch.
        restoreParkedNames();
        report.outcome = m_editor.endBatch();
        const QList<ChannelPlan::Row> after = exporter.rows();
        for (ChannelPlan::RowResult& r : report.rows) {
            if (r.status == ChannelPlan::RowResult::Refused)
                continue;
            r.after = r.channel < after.size() ? after[r.channel] : ChannelPlan::Row();
            // Both sides were written by the same exporter, so equal cells mean that the row asked
            // for what the channel already held.
            if (r.status == ChannelPlan::RowResult::Changed && r.before.cells == r.after.cells)
                r.status = ChannelPlan::RowResult::Unchanged;
        }
        return report;
    }

private:
    // The channels in use that rows of this import will write (or a replace delete): only they
    // may lend their names to other rows for a while.
    void planTargets(const ChannelPlan::Table& table, const ChannelPlan::Options& options)
    {
        const int n = inUse();
        for (int k = 0; k < table.rows.size(); ++k) {
            // Follows the same order of choices as run, but ahead of reading the rows, so a row
            // that is refused later still counts as planned. Append plans nothing, as its rows go
            // to new channels.
            if (options.first >= 0) {
                m_planned.insert(options.first + k);
            } else if (options.placement == ChannelPlan::Replace) {
                for (int i = 0; i < n; ++i)
                    m_planned.insert(i);
            } else if (options.placement == ChannelPlan::AtLocation) {
                bool ok = false;
                const int location = table.rows[k].cell(ChannelPlan::Location).trimmed().toInt(&ok);
                // Location 7 is channel index 6. An empty or unreadable cell is passed over here;
                // read refuses the unreadable one.
                if (ok && location >= 1)
                    m_planned.insert(location - 1);
            }
        }
    }

    int inUse() const
    {
        // Read from the profile at each call, so the count follows added, deleted and reverted
        // channels. Don't keep it across an edit.
        return int(number(part(m_root, QStringLiteral("setting")), QStringLiteral("numberChannels")));
    }

    CDataItem channel(int index) const
    {
        CDataItem ch;
        part(m_root, QStringLiteral("channels")).GetChildByIndex(index, ch);
        return ch;
    }

    // The cells of a row as a wish, or why they cannot be one.
    std::optional<Refusal> read(const ChannelPlan::Row& row, Wish& w, QList<ChannelPlan::Note>& warnings)
    {
        using P = ChannelPlan;
        // Cells are compared without surrounding blanks, and a cell of blanks counts as empty.
        const auto cell = [&](Column c) { return row.cell(c).trimmed(); };
        if (!cell(P::Location).isEmpty()) {
            bool ok = false;
            w.location = cell(P::Location).toInt(&ok);
            if (!ok || w.location < 1)
                return Refusal{P::Location, format(Msg::PlanBadLocation, {cell(P::Location)})};
        }
        const std::optional<qint64> rx = PlanValues::hertz(cell(P::Frequency));
        if (!rx || *rx <= 0)
            return Refusal{P::Frequency, format(Msg::PlanBadFrequency, {cell(P::Frequency)})};
        // Transmit starts equal to receive, which is the result for an empty Duplex cell.
        w.rx = w.tx = *rx;
        const QString duplex = cell(P::Duplex).toLower();
        if (duplex == QLatin1String("off"))
            return Refusal{P::Duplex, strings().LoadString(Msg::PlanTransmitOff)};
        if (duplex == QLatin1String("+") || duplex == QLatin1String("-") || duplex == QLatin1String("split")) {
            const std::optional<qint64> offset = PlanValues::hertz(cell(P::Offset));
            if (!offset)
                return Refusal{P::Offset, format(Msg::PlanBadOffset, {cell(P::Offset)})};
            // For split the Offset cell is the transmit frequency itself, otherwise the distance
            // from receive. Receive 462.55 with + and 5 gives 467550000 Hz. A minus offset above
            // the receive frequency gives a negative value, which is refused before anything is
            // stored.
            w.tx = duplex == QLatin1String("split") ? *offset : duplex == QLatin1String("+") ? *rx + *offset : *rx - *offset;
        } else if (!duplex.isEmpty()) {
            return Refusal{P::Duplex, format(Msg::PlanBadDuplex, {cell(P::Duplex)})};
        }

        // The helpers below return a Side, so they leave a bad cell here. The first one is kept
        // and is checked once the tone mode has been worked out.
        std::optional<Refusal> bad;
        const auto tone = [&](Column c) {
            Side s{{Squelch::Tone, 0, false}, c};
            if (const std::optional<int> t = PlanValues::tenths(cell(c)))
                s.squelch.value = *t;
            else if (!bad)
                bad = Refusal{c, format(Msg::PlanBadToneFreq, {cell(c)})};
            return s;
        };
        // The first letter is for transmit and the second for receive, N normal and R inverted: NR
        // sends the code normal and expects it inverted. The cell is checked even when the tone
        // mode uses no DTCS code.
        const QString polarity = cell(P::DtcsPolarity).isEmpty() ? QStringLiteral("NN") : cell(P::DtcsPolarity).toUpper();
        if (polarity.size() != 2 || !QStringLiteral("NR").contains(polarity[0]) || !QStringLiteral("NR").contains(polarity[1]))
            return Refusal{P::DtcsPolarity, format(Msg::PlanBadPolarity, {cell(P::DtcsPolarity)})};
        const auto dtcs = [&](Column c, int letter) {
            Side s{{Squelch::Dtcs, 0, polarity[letter] == u'R'}, c};
            // Zero reads as an octal number but is refused here as a code.
            if (const std::optional<int> v = PlanValues::octal(cell(c)); v && *v > 0)
                s.squelch.value = *v;
            else if (!bad)
                bad = Refusal{c, format(Msg::PlanBadDtcs, {cell(c)})};
            return s;
        };
        const QString mode = cell(P::Tone).toUpper();
        if (mode.isEmpty()) {
        } else if (mode == QLatin1String("TONE")) {
            w.txSide = tone(P::RToneFreq);
        } else if (mode == QLatin1String("TSQL")) {
            // One cell serves both directions, as for DTCS below, where just the polarity can
            // differ.
            w.txSide = w.rxSide = tone(P::CToneFreq);
        } else if (mode == QLatin1String("DTCS")) {
            w.txSide = dtcs(P::DtcsCode, 0);
            w.rxSide = dtcs(P::DtcsCode, 1);
        } else if (mode == QLatin1String("DTCS-R") || mode == QLatin1String("TSQL-R")) {
            return Refusal{P::Tone, format(Msg::PlanReverseTone, {cell(P::Tone)})};
        } else if (mode == QLatin1String("CROSS")) {
            // Left of the arrow is transmit, right is receive. One side may be empty but not both:
            // "->Tone" sets a receive tone and leaves transmit without squelch. Tones come from a
            // separate cell for each direction, and so do the codes.
            const QString cross = cell(P::CrossMode).toUpper().remove(u' ');
            const qsizetype arrow = cross.indexOf(QLatin1String("->"));
            const QString txPart = arrow < 0 ? QString() : cross.left(arrow);
            const QString rxPart = arrow < 0 ? QString() : cross.mid(arrow + 2);
            const auto known = [](const QString& p) { return p.isEmpty() || p == QLatin1String("TONE") || p == QLatin1String("DTCS"); };
            if (arrow < 0 || !known(txPart) || !known(rxPart) || (txPart.isEmpty() && rxPart.isEmpty()))
                return Refusal{P::CrossMode, format(Msg::PlanBadCross, {cell(P::CrossMode)})};
            if (txPart == QLatin1String("TONE"))
                w.txSide = tone(P::RToneFreq);
            else if (txPart == QLatin1String("DTCS"))
                w.txSide = dtcs(P::DtcsCode, 0);
            if (rxPart == QLatin1String("TONE"))
                w.rxSide = tone(P::CToneFreq);
            else if (rxPart == QLatin1String("DTCS"))
                w.rxSide = dtcs(P::RxDtcsCode, 1);
        } else {
            return Refusal{P::Tone, format(Msg::PlanBadTone, {cell(P::Tone)})};
        }
        if (bad)
            return bad;

        // Without separate transmit settings the profile cannot hold a second frequency or code,
        // so the row is refused rather than imported with its transmit side dropped.
        if (!m_separate && w.tx != w.rx)
            return Refusal{P::Duplex, strings().LoadString(Msg::PlanSimplexFrequency)};
        if (!m_separate && !(w.txSide.squelch == w.rxSide.squelch))
            return Refusal{P::Tone, strings().LoadString(Msg::PlanSimplexCode)};

        const QString bandwidth = cell(P::Mode).toUpper();
        if (bandwidth == QLatin1String("NFM"))
            w.bandwidth = 0;
        else if (bandwidth == QLatin1String("FM"))
            w.bandwidth = 1;
        else if (!bandwidth.isEmpty())
            return Refusal{P::Mode, format(Msg::PlanBadMode, {cell(P::Mode)})};

        const QString skip = cell(P::Skip).toUpper();
        // An empty cell is an answer, not a gap: it puts the channel in the scan list.
        if (skip.isEmpty())
            w.skip = false;
        else if (skip == QLatin1String("S"))
            w.skip = true;
        else if (skip != QLatin1String("P")) // a priority channel is scanned like any other
            return Refusal{P::Skip, format(Msg::PlanBadSkip, {cell(P::Skip)})};

        // With power control off in the profile's limits the cell is ignored, even an unreadable
        // one.
        if (!cell(P::Power).isEmpty() && m_powerControl) {
            // Without figures the words low and high read as 0 W, which is enough to tell a
            // well-formed cell from a bad one. The bad one is refused, the good one is dropped
            // with a warning.
            w.watts = PlanValues::watts(cell(P::Power), m_figures ? m_figures->low : 0, m_figures ? m_figures->high : 0);
            if (!w.watts)
                return Refusal{P::Power, format(Msg::PlanBadPower, {cell(P::Power)})};
            if (!m_figures) {
                warnings << ChannelPlan::Note{row.line, P::columnNames()[P::Power], strings().LoadString(Msg::PlanNoPowerTable)};
                w.watts.reset();
            }
        }

        w.nameAsWritten = cell(P::Name);
        w.name = PlanValues::radioName(w.nameAsWritten);
        // Compared with the simplified text, so that extra blanks alone cause no warning.
        if (!w.nameAsWritten.isEmpty() && w.name != w.nameAsWritten.simplified())
            warnings << ChannelPlan::Note{row.line, P::columnNames()[P::Name], format(Msg::PlanNameChanged, {w.nameAsWritten, w.name})};
        return std::nullopt;
    }

    std::optional<Refusal> refusedBy(const EditOutcome& o, Column column) const
    {
        // Other outcomes pass as done. The column names the cell that the editor's reason is
        // reported against.
        if (o.result == EditOutcome::Refused || o.result == EditOutcome::Declined)
            return Refusal{column, o.reasonText()};
        return std::nullopt;
    }

    // The table position of hertz, added with options that allow the row's bandwidth and level.
    std::optional<Refusal> entryFor(qint64 hertz, const Wish& w, Column column, int& position)
    {
        const CDataItem frequencies = part(m_root, QStringLiteral("frequencies"));
        int nearest = -1;
        qint64 distance = 0;
        for (int i = 0; i < frequencies.GetChildCount(); ++i) {
            CDataItem entry;
            frequencies.GetChildByIndex(i, entry);
            const qint64 f = number(entry, QStringLiteral("freq"));
            // An exact match is used as it stands, with the options it already has. Its position
            // is what the channel stores.
            if (f == hertz) {
                position = i;
                return std::nullopt;
            }
            // Entries outside the profile's frequency limits are no model for a new one. Of two
            // equally near entries the earlier stays.
            if (f >= m_start && f <= m_end && (nearest < 0 || std::abs(f - hertz) < distance)) {
                nearest = i;
                distance = std::abs(f - hertz);
            }
        }
        const int level = w.watts && m_figures ? NominalPower::nearestLevel(*m_figures, *w.watts) : -1;
        // Options 0 and 1 fix the choice, 2 and above leave it open. A negative choice means that
        // the row asks for nothing.
        const auto allows = [](qlonglong option, int choice) { return choice < 0 || option >= 2 || option == choice; };
        // Starting values that allow either choice: a row asking for 25 kHz gets 3, one asking for
        // 12.5 kHz or nothing gets 2. Power goes the same way, except that a row without a level
        // gets 3.
        quint32 bandwidth = w.bandwidth.value_or(0) + 2;
        quint32 power = level < 0 ? 3 : quint32(level + 2);
        if (nearest >= 0) {
            // The options of the band's nearest entry, where they allow what the row asks.
            CDataItem entry;
            frequencies.GetChildByIndex(nearest, entry);
            const qlonglong b = number(entry, QStringLiteral("bandwidth"));
            const qlonglong p = number(entry, QStringLiteral("power_level"));
            // A nearest entry with option 0 does not suit a row asking for 1, so 3 stays; one with
            // option 2 suits it and is copied.
            if (b >= 0 && b <= 3 && allows(b, w.bandwidth.value_or(-1)))
                bandwidth = quint32(b);
            if (p >= 0 && p <= 3 && allows(p, level))
                power = quint32(p);
        }
        // Follows the bandwidth option finally chosen, so it has to come after the nearest entry
        // was looked at.
        const quint32 compander = bandwidth == 1 || bandwidth == 3 ? 3 : 2;
        // The editor takes the frequency as 32 unsigned bits. Without this check a value above
        // 4294967295 Hz or a negative one would wrap to another frequency.
        if (hertz < 0 || hertz > 0xFFFFFFFFLL)
            return Refusal{column, strings().LoadString(269)};
        const EditOutcome o = m_editor.addFrequency(quint32(hertz), bandwidth, power, compander);
        if (auto r = refusedBy(o, column))
            return r;
        position = o.index;
        return std::nullopt;
    }

    // Whether a channel in use other than except uses code.
    bool codeUsed(int code, int except) const
    {
        for (int i = 0; i < inUse(); ++i) {
            if (i == except)
                continue;
            const CDataItem ch = channel(i);
            if (number(ch, QStringLiteral("rx_code")) == code || number(ch, QStringLiteral("tx_code")) == code)
                return true;
        }
        return false;
    }

    // The code number of a side's squelch: a standard code, a customized one holding it, or a free
    // customized slot set to it (with a warning).
    std::optional<Refusal> codeFor(const Side& side, int target, int line, QList<ChannelPlan::Note>& warnings, int& code)
    {
        const Squelch& s = side.squelch;
        const QString shown = s.kind == Squelch::Tone ? PlanValues::toneText(s.value) : PlanValues::octalText(s.value);
        // Tried first, so that a customized slot is spent only on a value the standard table
        // lacks.
        if (const std::optional<int> standard = PlanValues::standardCode(s)) {
            code = *standard;
            if (code > m_maxCodes)
                return Refusal{side.column, format(Msg::PlanCodeBeyond, {m_maxCodes, code})};
            return std::nullopt;
        }
        // A slot stores the bare number and has no place for the polarity.
        if (s.kind == Squelch::Dtcs && s.inverted)
            return Refusal{side.column, format(Msg::PlanNoInverted, {shown})};
        const bool tone = s.kind == Squelch::Tone;
        const int first = tone ? kFirstCustomizedPl : kFirstCustomizedDpl;
        // A profile with fewer codes has fewer slots or none: with m_maxCodes at 122 the tone
        // range is empty, both loops are skipped and the side is refused.
        const int last = qMin(tone ? kLastCustomizedPl : kLastCustomizedDpl, m_maxCodes);
        const CodeLabel::SettingReader setting = CodeLabel::fromProfile(m_root);
        // A slot that already holds the value is shared, so many rows with the same odd tone use
        // one slot.
        for (int c = first; c <= last; ++c)
            if (setting(QStringLiteral("PLcode%1").arg(c)) == s.value) {
                code = c;
                return std::nullopt;
            }
        for (int c = first; c <= last; ++c) {
            // Changing a slot that another channel uses would change that channel's squelch too.
            if (codeUsed(c, target))
                continue;
            const EditOutcome o = m_editor.setAttribute(part(m_root, QStringLiteral("setting")), QStringLiteral("PLcode%1").arg(c),
                                                        QVariant(qint32(s.value)));
            if (auto r = refusedBy(o, side.column))
                return r;
            code = c;
            warnings << ChannelPlan::Note{line, ChannelPlan::columnNames()[side.column],
                                          format(tone ? Msg::PlanToneSlot : Msg::PlanDtcsSlot, {shown, c - first + 1, c})};
            return std::nullopt;
        }
        return Refusal{side.column, format(tone ? Msg::PlanNoTone : Msg::PlanNoDtcs, {shown})};
    }

    std::optional<Refusal> write(const CDataItem& ch, const char* attribute, int value, Column column)
    {
        return refusedBy(m_editor.setAttribute(ch, QString::fromLatin1(attribute), QVariant(qint32(value))), column);
    }

    // Can stop halfway with table entries, slots or attributes already written; run relies on its
    // revert to undo them. Positions and codes are settled before the channel is touched, because
    // its attributes store just these numbers.
    std::optional<Refusal> apply(const Wish& w, int target, QList<ChannelPlan::Note>& warnings, int line)
    {
        using P = ChannelPlan;
        const CDataItem ch = channel(target);
        const int level = w.watts && m_figures ? NominalPower::nearestLevel(*m_figures, *w.watts) : -1;
        int rx = 0, tx = 0;
        if (auto r = entryFor(w.rx, w, P::Frequency, rx))
            return r;
        tx = rx;
        // Different squelch alone is enough to need the separate settings, even on one frequency;
        // both directions then share one frequency entry.
        const bool separate = m_separate && (w.tx != w.rx || !(w.txSide.squelch == w.rxSide.squelch));
        if (separate && w.tx != w.rx)
            if (auto r = entryFor(w.tx, w, P::Offset, tx))
                return r;
        int rxCode = 0, txCode = 0;
        if (auto r = codeFor(w.rxSide, target, line, warnings, rxCode))
            return r;
        if (auto r = codeFor(w.txSide, target, line, warnings, txCode))
            return r;
        // Written as 0 too, so a simplex row clears the setting on a channel that had it.
        if (m_separate)
            if (auto r = write(ch, "repeater", separate ? 1 : 0, P::Duplex))
                return r;
        struct Step {
            const char* attribute;
            int value;
            Column column;
            // False leaves the attribute as the channel has it, as with an empty Mode cell.
            bool wanted;
        };
        // Written in this order up to the first refusal. One bandwidth and one level serve both
        // directions, and in_scanlist is the opposite of skip.
        const Step steps[] = {
            {"rx_freq_ndx", rx, P::Frequency, true},
            {"tx_freq_ndx", tx, P::Offset, true},
            {"rx_bw", w.bandwidth.value_or(0), P::Mode, w.bandwidth.has_value()},
            {"tx_bw", w.bandwidth.value_or(0), P::Mode, w.bandwidth.has_value()},
            {"talkaround_power", level, P::Power, level >= 0},
            {"repeater_power", level, P::Power, level >= 0},
            {"rx_code", rxCode, P::Tone, true},
            {"tx_code", txCode, P::Tone, true},
            {"in_scanlist", w.skip.value_or(false) ? 0 : 1, P::Skip, m_scan && w.skip.has_value()},
        };
        for (const Step& s : steps)
            if (s.wanted)
                if (auto r = write(ch, s.attribute, s.value, s.column))
                    return r;
        // An empty name keeps the one the channel has.
        if (!w.name.isEmpty())
            return rename(target, w.name);
        return std::nullopt;
    }

    // A name another channel holds is taken from it when that channel is still to be written (or,
    // in a replace, to be deleted): it is parked on a spare name and gets its own back at the end.
    std::optional<Refusal> rename(int target, const QString& name)
    {
        // Lets a plan swap names. With ALPHA and BRAVO on channels 0 and 1, the first row wants
        // BRAVO: channel 1 is parked as *1 and channel 0 gets the name. The second row then names
        // channel 1 ALPHA, which ends its parking.
        EditOutcome o = m_editor.renameChannel(target, name);
        if (o.result == EditOutcome::Refused && o.reasonNumber == kSimilarName) {
            for (int i = 0; i < inUse(); ++i) {
                // A written channel has its final name, and one outside the plan must not lose its
                // own; in both cases the refusal stands.
                if (i == target || m_written.contains(i) || !m_planned.contains(i))
                    continue;
                const QString held = channel(i).GetAttributeValue(QStringLiteral("name")).toString();
                if (held.compare(name, Qt::CaseInsensitive) != 0)
                    continue;
                const QString spare = spareName();
                if (!m_editor.renameChannel(i, spare).accepted())
                    break;
                // A spare name is a valid plan name too, so a channel may be parked twice. The
                // first entry holds its real name and must not be overwritten.
                if (!m_parked.contains(i))
                    m_parked.insert(i, held);
                o = m_editor.renameChannel(target, name);
                break;
            }
        }
        // The target now has the name its row asked for; a leftover entry would put the old one
        // back at the end.
        if (o.accepted())
            m_parked.remove(target);
        return refusedBy(o, ChannelPlan::Name);
    }

    QString spareName() const
    {
        // Ends after at most one try more than there are channels in use, since each channel can
        // block one candidate.
        for (int k = 1;; ++k) {
            const QString candidate = QStringLiteral("*%1").arg(k);
            bool taken = false;
            for (int i = 0; i < inUse() && !taken; ++i)
                taken = channel(i).GetAttributeValue(QStringLiteral("name")).toString() == candidate;
            if (!taken)
                return candidate;
        }
    }

    void restoreParkedNames()
    {
        // What is left are channels that got no name from a row of their own. Indices past the
        // count belong to channels a replace has deleted.
        for (auto it = m_parked.cbegin(); it != m_parked.cend(); ++it)
            if (it.key() < inUse())
                m_editor.renameChannel(it.key(), it.value());
    }

    CDataItem m_root;
    ProfileEditor m_editor;
    int m_maxChannels = 0;
    int m_maxCodes = 0;
    // Whether a channel may have its own transmit frequency and squelch.
    bool m_separate = false;
    bool m_powerControl = false;
    bool m_scan = true;
    // Frequency limits in hertz, both ends included.
    qint64 m_start = 0, m_end = 0;
    std::optional<NominalPower::Figures> m_figures;
    // Channels finished by accepted rows; in a replace its size is the next target.
    QSet<int> m_written;
    QSet<int> m_planned;
    QMap<int, QString> m_parked; // channel -> its own name while it holds a spare one
};

} // namespace

ChannelPlan::Report ChannelPlan::import(CKivoCPSDoc& doc, const Table& table, const Options& options, const NominalPower& power)
{
    // A new Importer for each call, so nothing carries over from an earlier import.
    Importer importer(doc, doc.RootItem(), power);
    return importer.run(table, options, power);
}

} // namespace kivo
