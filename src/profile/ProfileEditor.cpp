/*
 * Carries out edits on a profile's data tree and reports them as outcomes that can be undone. An
 * edit runs inside recorded(), which takes the tree's state before and after and keeps the
 * difference. Within it, confirmed() or the deletion code calls a rule, puts its question to the
 * callback and calls again with confirm set. Batches take the same kind of difference over several
 * edits through m_batchDepth and m_batchStart, so beginBatch and endBatch must be paired. The
 * static order functions compute permutations for reorderChannels without touching the profile.
 */
#include "profile/ProfileEditor.h"

#include "platform/CKivoCPSException.h"
#include "platform/MessageNumbers.h"
#include "platform/StringTable.h"
#include "profile/CKivoCPSDoc.h"
#include "profile/ProfileFields.h"
#include "profile/ProfileOutline.h"
#include "profile/SettingsForm.h"

#include <QHash>
#include <algorithm>
#include <limits>
#include <numeric>
#include <utility>

namespace kivo {

namespace {

// messageNumber is what a caller shows, reasonNumber is why. With no reason given the message
// serves as one; with message 0 and a reason the refusal is silent, but reasonText() can still
// explain it.
EditOutcome outcome(EditOutcome::Result result, int messageNumber = 0, int style = 0, int reasonNumber = 0)
{
    EditOutcome o;
    o.result = result;
    o.messageNumber = messageNumber;
    o.style = style;
    o.reasonNumber = reasonNumber ? reasonNumber : messageNumber;
    return o;
}

EditOutcome accepted(int index = -1)
{
    EditOutcome o = outcome(EditOutcome::Accepted);
    o.index = index;
    return o;
}

// A frequency value as the hook takes it: a 32-bit integer, or a double above that range.
QVariant hookNumber(quint32 v)
{
    // 2147483647 still goes as an integer, 2147483648 as a double. A double holds 32-bit values
    // exactly, so no hertz is lost.
    return v <= quint32(std::numeric_limits<qint32>::max()) ? QVariant(qint32(v)) : QVariant(double(v));
}

// Counts the element siblings before the item, so text or comment nodes between them don't shift
// the position. The first element gives 0.
int positionOf(const CDataItem& item)
{
    int position = 0;
    for (XmlNode c = item.element().previousSibling(); c; c = c.previousSibling())
        if (c.nodeType() == XmlNodeType::Element)
            ++position;
    return position;
}

} // namespace

QString EditOutcome::reasonText() const { return StringTable::Process().LoadString(reasonNumber); }

ProfileEditor::ProfileEditor(CKivoCPSDoc& document, Question ask) : m_document(document), m_ask(std::move(ask)) {}

bool ProfileEditor::isQuestion(int style)
{
    // The low four bits of a message-box style select the buttons and the icon sits above them:
    // 0x24 gives 4, a Yes/No question, while 0x30 gives 0, a plain OK message.
    const int buttons = style & 0x0F;
    return buttons == 1 || buttons == 3 || buttons == 4; // OK/Cancel, Yes/No/Cancel, Yes/No
}

CDataItem ProfileEditor::root() const { return m_document.RootItem(); }

CDataItem ProfileEditor::child(const QString& name) const
{
    CDataItem item;
    root().GetChildByName(name, item);
    return item;
}

// Throws for an index outside the list. setFrequency and deleteFrequency call it for this check
// alone and drop the item.
CDataItem ProfileEditor::childAt(const QString& list, int index) const
{
    const CDataItem parent = child(list);
    if (index < 0 || index >= parent.GetChildCount())
        KIVO_THROW(Msg::MissingAttribute, "ProfileEditor::childAt", QStringLiteral("Index='%1'").arg(index));
    CDataItem item;
    parent.GetChildByIndex(index, item);
    return item;
}

bool ProfileEditor::ask(int messageNumber, int style) const
{
    // Without a callback the expression ends before the text is loaded and counts as No.
    return m_ask && m_ask(messageNumber, StringTable::Process().LoadString(messageNumber), style);
}

// The state must be taken before edit runs, since the change is the difference between the two
// states. An outcome that isn't accepted comes back without a change, and the modified flag isn't
// set here.
template <class Edit>
EditOutcome ProfileEditor::recorded(Edit&& edit)
{
    const ProfileChange::State before = ProfileChange::stateOf(root());
    EditOutcome o = edit();
    if (o.accepted()) {
        o.change = ProfileChange::between(before, ProfileChange::stateOf(root()));
        m_document.SetModifiedFlag(true);
    }
    return o;
}

EditOutcome ProfileEditor::confirmed(const std::function<int(int confirm, int& a, int& b)>& call, int silentReason)
{
    int a = 0;
    int b = 0;
    int result = call(0, a, b);
    // Result 1 covers both a refusal and a question; the button style in b tells them apart.
    if (result == 1 && isQuestion(b)) {
        if (!ask(a, b))
            return outcome(EditOutcome::Declined, a, b, a ? a : silentReason);
        // The confirmed call overwrites a and b, so a refusal below reports what this second call
        // said. A further question isn't put to the user: result 1 now counts as refused.
        result = call(1, a, b);
    }
    if (result == 0)
        return accepted();
    if (result == 1)
        return outcome(EditOutcome::Refused, a, b, a ? a : silentReason);
    return outcome(EditOutcome::Refused, 0, 0, silentReason);
}

// The password check comes before recorded(), so a refused password reaches no hook and leaves the
// tree untouched. InvalidValue is the reason given where the rule names none.
EditOutcome ProfileEditor::setAttribute(const CDataItem& element, const QString& attribute, const QVariant& value)
{
    // The password page's rule, for every front end (a radio's own shorter password is read and
    // written back as it is: only a new one is checked).
    if (attribute == QLatin1String("password") && element.element().baseName() == QLatin1String("setting"))
        if (const int refusal = PasswordPair::refusal(value.toString()))
            return outcome(EditOutcome::Refused, refusal);
    return recorded([&] {
        CDataItem item = element;
        return confirmed([&](int confirm, int& a, int& b) { return item.SetAttributeValue(attribute, value, a, confirm, b); },
                         Msg::InvalidValue);
    });
}

// An empty name returns before childAt runs, so the index isn't checked in that case.
EditOutcome ProfileEditor::renameChannel(int index, const QString& name)
{
    const QString trimmed = name.trimmed();
    EditOutcome o = trimmed.isEmpty() ? outcome(EditOutcome::Unchanged)
                                      : setAttribute(childAt(QStringLiteral("channels"), index), QStringLiteral("name"), trimmed);
    o.index = index;
    return o;
}

EditOutcome ProfileEditor::addChannel()
{
    return recorded([&] {
        CDataItem channels = child(QStringLiteral("channels"));
        CDataItem added;
        if (!channels.CanAddChild() || !channels.AddNewChild(added))
            return outcome(EditOutcome::Refused, 0, 0, Msg::NoFurtherChannel);
        // The position is read from the tree instead of assuming that the new channel is the last.
        return accepted(positionOf(added));
    });
}

EditOutcome ProfileEditor::deleteChannel(int index)
{
    return recorded([&] {
        CDataItem channels = child(QStringLiteral("channels"));
        const CDataItem channel = childAt(QStringLiteral("channels"), index);
        const bool enabled = !channel.flagValue(QStringLiteral("disable_channel"));
        // A disabled channel may go even when one enabled channel is left, but the last enabled
        // one is refused before the removal rule is called. CanDeleteChild can veto either kind.
        if ((CDataItem::GetEnabledChannelCount(root()) <= 1 && enabled) || !channel.CanDeleteChild())
            return outcome(EditOutcome::Refused, Msg::LastValidChannel);
        int a = 0;
        int b = 0;
        int result = channels.RemoveChildByIndex(index, a, 0, b);
        // Here 2 is the answer that asks, unlike in confirmed(), where it is 1 with a question
        // style. If the rule gives no number, PresetChannelDelete is asked.
        if (result == 2) {
            const int question = a ? a : int(Msg::PresetChannelDelete);
            if (!ask(question, b))
                return outcome(EditOutcome::Declined, question, b);
            result = channels.RemoveChildByIndex(index, a, 1, b);
        }
        // Any other answer stops without a message, as the tree has it.
        return result == 0 ? accepted(index) : outcome(EditOutcome::Refused, 0, 0, a ? a : int(Msg::RulesRefused));
    });
}

EditOutcome ProfileEditor::addFrequency(quint32 hertz, quint32 bandwidth, quint32 power, quint32 compander)
{
    return recorded([&] {
        CDataItem frequencies = child(QStringLiteral("frequencies"));
        if (!frequencies.CanAddChild())
            return outcome(EditOutcome::Refused, 0, 0, Msg::NoFurtherFrequency);
        int a = 0;
        int b = 0;
        if (!frequencies.AddFrequency(hertz, bandwidth, power, compander, a, b))
            return outcome(EditOutcome::Refused, a, b, a ? a : int(Msg::RulesRefused));
        // The new entry is taken to be the last: with 8 entries after the addition its index is 7.
        return accepted(frequencies.GetChildCount() - 1);
    });
}

EditOutcome ProfileEditor::setFrequency(int index, quint32 hertz, quint32 bandwidth, quint32 power, quint32 compander)
{
    return recorded([&] {
        childAt(QStringLiteral("frequencies"), index);
        CDataItem frequencies = child(QStringLiteral("frequencies"));
        EditOutcome o = confirmed(
            [&](int confirm, int& a, int& b) {
                return frequencies.SetFreqAttributeValue(qint32(index), hookNumber(hertz), hookNumber(bandwidth),
                                                         hookNumber(power), hookNumber(compander), a, b, confirm);
            },
            Msg::InvalidValue);
        o.index = index;
        return o;
    });
}

EditOutcome ProfileEditor::deleteFrequency(int index)
{
    return recorded([&] {
        childAt(QStringLiteral("frequencies"), index);
        CDataItem frequencies = child(QStringLiteral("frequencies"));
        // An entry in use is refused before the removal rule is called, so the user isn't asked
        // about a deletion that can't happen.
        if (!frequencies.CanDeleteFrequency(quint32(index)))
            return outcome(EditOutcome::Refused, Msg::FrequencyInUse);
        int a = 0;
        int b = 0;
        int result = frequencies.RemoveChildByIndex(index, a, 0, b);
        if (result == 2) {
            if (!ask(a, b))
                return outcome(EditOutcome::Declined, a, b, a ? a : int(Msg::RulesRefused));
            result = frequencies.RemoveChildByIndex(index, a, 1, b);
        }
        return result == 0 ? accepted(index) : outcome(EditOutcome::Refused, a, b, a ? a : int(Msg::RulesRefused));
    });
}

EditOutcome ProfileEditor::setChannelsAttribute(const QList<int>& indices, const QString& attribute, const QVariant& value,
                                                QList<EditOutcome>* rows)
{
    // one question for all rows: the first answer is kept
    QHash<int, bool> answers;
    const Question ask = m_ask;
    // Answers are kept by message number: if channels 2, 5 and 7 raise the same question, it is
    // asked for 2 and the answer is reused for 5 and 7. A different number is asked separately.
    m_ask = [&](int number, const QString& text, int style) {
        if (!answers.contains(number))
            answers.insert(number, ask && ask(number, text, style));
        return answers.value(number);
    };
    beginBatch();
    try {
        for (int index : indices) {
            EditOutcome o = setAttribute(childAt(QStringLiteral("channels"), index), attribute, value);
            o.index = index;
            if (rows)
                rows->append(o);
        }
    } catch (...) {
        // The batch must be closed here, or later batches would count as nested in it. The
        // callback must be restored as well, because the temporary one refers to local variables
        // of this call.
        endBatch();
        m_ask = ask;
        throw;
    }
    m_ask = ask;
    // Inside an outer batch this answers Unchanged even when channels changed; the outermost
    // endBatch then reports the change.
    return endBatch();
}

int ProfileEditor::channelCount() const { return ProfileOutline::channelCount(root()); }

EditOutcome ProfileEditor::reorderChannels(const QList<int>& order)
{
    const int count = channelCount();
    QList<int> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    QList<int> identity(count);
    std::iota(identity.begin(), identity.end(), 0);
    // Sorting must give 0 to count-1, which proves that each channel occurs once. For three
    // channels, {2, 0, 0} sorts to {0, 0, 2} and is refused before anything is written.
    if (sorted != identity)
        return outcome(EditOutcome::Refused, Msg::InvalidValue);
    if (order == identity)
        return outcome(EditOutcome::Unchanged);
    return recorded([&] {
        const QList<XmlNode> channels = ProfileFields::elementsOf(child(QStringLiteral("channels")).element(), QStringLiteral("channel"));
        // The values are copied first because the loop below overwrites the elements they come
        // from. The elements stay in place and their attributes move, without going through
        // SetAttributeValue.
        QList<QList<QPair<QString, QString>>> values;
        for (int i = 0; i < count; ++i) {
            QList<QPair<QString, QString>> attributes;
            for (const XmlNode& a : channels[i].attributes())
                attributes.append({a.nodeName(), a.nodeValue()});
            values << attributes;
        }
        for (int i = 0; i < count; ++i) {
            XmlNode target = channels[i];
            const auto& source = values[order[i]];
            // An attribute that the incoming channel lacks has to go, or the previous channel's
            // value would remain in this place.
            for (const auto& attribute : values[i]) // no structured binding: clang 14 cannot capture one
                if (std::none_of(source.begin(), source.end(), [&](const auto& a) { return a.first == attribute.first; }))
                    target.removeAttribute(attribute.first);
            for (const auto& [name, value] : source)
                target.setAttribute(name, value);
        }
        // a preset names its channel by position
        for (XmlNode preset : ProfileFields::elementsOf(child(QStringLiteral("setting")).element(), QStringLiteral("preset"))) {
            bool ok = false;
            const int channel = preset.getAttribute(QStringLiteral("channel")).toInt(&ok);
            // order holds old positions by new place, so the new place is found by searching: with
            // {2, 0, 1} a preset on channel 2 becomes 0 and one on 0 becomes 1. Presets outside
            // the channels in use keep their value.
            if (ok && channel >= 0 && channel < count)
                preset.setAttribute(QStringLiteral("channel"), QString::number(order.indexOf(channel)));
        }
        return accepted();
    });
}

// With count 4, moving 0 to 2 gives {1, 2, 0, 3}. An index out of range leaves the order as it is,
// which reorderChannels answers with Unchanged.
QList<int> ProfileEditor::orderMovingOne(int count, int from, int to)
{
    QList<int> order(count);
    std::iota(order.begin(), order.end(), 0);
    if (from >= 0 && from < count && to >= 0 && to < count)
        order.move(from, to);
    return order;
}

QList<int> ProfileEditor::orderMovingBy(int count, const QList<int>& indices, int step)
{
    QList<int> order(count);
    std::iota(order.begin(), order.end(), 0);
    QList<bool> moving(count, false);
    for (int i : indices)
        if (i >= 0 && i < count)
            moving[i] = true;
    // each selected channel swaps with the unselected neighbour in the direction of the step;
    // a selected block at the edge stays
    const int first = step < 0 ? 0 : count - 1;
    // The walk starts at the edge being moved towards, so the front of a block makes room for the
    // channel behind it. With 5 channels, {1, 2} and step -1, the order becomes {1, 0, 2, 3, 4}
    // and then {1, 2, 0, 3, 4}. step must be 1 or -1, since the loop advances by it.
    for (int i = first; i >= 0 && i < count; i -= step) {
        const int other = i + step;
        if (!moving[order[i]] || other < 0 || other >= count || moving[order[other]])
            continue;
        std::swap(order[i], order[other]);
    }
    return order;
}

// With count 5, indices {0, 3} and place 2, moving is {0, 3} and rest is {1, 2, 4}; one of rest
// lies before 2, so the order is {1, 0, 3, 2, 4}. Duplicate indices count once and those out of
// range are ignored.
QList<int> ProfileEditor::orderMovingTo(int count, const QList<int>& indices, int place)
{
    QList<int> moving, rest;
    for (int i = 0; i < count; ++i)
        (indices.contains(i) ? moving : rest) << i;
    int at = 0;
    while (at < rest.size() && rest[at] < place)
        ++at;
    QList<int> order = rest.mid(0, at) + moving + rest.mid(at);
    return order;
}

QList<int> ProfileEditor::orderSortedBy(SortKey key) const
{
    const int count = channelCount();
    const QList<XmlNode> channels = ProfileFields::elementsOf(child(QStringLiteral("channels")).element(), QStringLiteral("channel"));
    const QList<XmlNode> entries = ProfileFields::elementsOf(child(QStringLiteral("frequencies")).element(), QStringLiteral("frequency"));
    // A missing, non-numeric or out-of-range index gives the largest value, which sorts the
    // channel behind those with an entry.
    const auto hertz = [&](int i) {
        bool ok = false;
        const int entry = channels[i].getAttribute(QStringLiteral("rx_freq_ndx")).toInt(&ok);
        return ok && entry >= 0 && entry < entries.size() ? entries[entry].getAttribute(QStringLiteral("freq")).toULongLong()
                                                          : std::numeric_limits<qulonglong>::max();
    };
    QList<int> order(count);
    std::iota(order.begin(), order.end(), 0);
    if (key == SortKey::Name)
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return channels[a].getAttribute(QStringLiteral("name")).compare(channels[b].getAttribute(QStringLiteral("name")),
                                                                            Qt::CaseInsensitive) < 0;
        });
    else
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return hertz(a) < hertz(b); });
    return order;
}

bool ProfileEditor::canAddChannel() const { return child(QStringLiteral("channels")).CanAddChild(); }

bool ProfileEditor::canDeleteChannel(int index) const { return childAt(QStringLiteral("channels"), index).CanDeleteChild(); }

bool ProfileEditor::canAddFrequency() const { return child(QStringLiteral("frequencies")).CanAddChild(); }

bool ProfileEditor::canDeleteFrequency(int index) const
{
    // The sign is tested before the cast, which would turn -1 into 4294967295.
    return index >= 0 && child(QStringLiteral("frequencies")).CanDeleteFrequency(quint32(index));
}

void ProfileEditor::beginBatch()
{
    // An inner call must not replace the starting state, or the edits made before it would be
    // missing from the change.
    if (m_batchDepth++ == 0)
        m_batchStart = ProfileChange::stateOf(root());
}

EditOutcome ProfileEditor::endBatch()
{
    // Covers both a call without an open batch, where the depth must not go below 0, and the end
    // of an inner batch.
    if (m_batchDepth == 0 || --m_batchDepth > 0)
        return outcome(EditOutcome::Unchanged);
    EditOutcome o = accepted();
    o.change = ProfileChange::between(std::exchange(m_batchStart, {}), ProfileChange::stateOf(root()));
    if (o.change.isEmpty())
        o.result = EditOutcome::Unchanged;
    return o;
}

EditOutcome ProfileEditor::undo(const EditOutcome& done) { return replay(done, false); }

EditOutcome ProfileEditor::redo(const EditOutcome& done) { return replay(done, true); }

// Marks the document modified for an undo too. The same outcome comes back, so an undo stack can
// pass it on to redo.
EditOutcome ProfileEditor::replay(const EditOutcome& done, bool forward)
{
    if (!done.accepted())
        return outcome(EditOutcome::Unchanged);
    if (forward)
        done.change.reapply(root());
    else
        done.change.revert(root());
    m_document.SetModifiedFlag(true);
    return done;
}

} // namespace kivo
