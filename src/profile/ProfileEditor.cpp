/*
 * Turns each edit asked of a profile into calls on the item tree and folds the answers into one
 * EditOutcome. The edits run inside recorded, which compares the tree before and after and flags
 * the document. Attribute writes and changes to an existing frequency go on through confirmed,
 * while deletions ask their question themselves, because the removal call signals it with 2
 * instead of 1. Undo and redo work from the recorded change. A batch only widens the comparison:
 * the edits inside it still record and flag the document one by one.
 */
#include "profile/ProfileEditor.h"

#include "platform/CKivoCPSException.h"
#include "platform/MessageNumbers.h"
#include "platform/StringTable.h"
#include "profile/CKivoCPSDoc.h"

#include <limits>
#include <utility>

namespace kivo {

namespace {

// reasonNumber falls back to messageNumber, so a refusal with a message names it once; a silent
// one passes 0 as the message and its own reason, which reasonText can still load.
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
    // 2147483647 still goes out as an integer, while 2147483648 would not fit in 32 signed bits
    // and goes out as a double, which holds it exactly.
    return v <= quint32(std::numeric_limits<qint32>::max()) ? QVariant(qint32(v)) : QVariant(double(v));
}

int positionOf(const CDataItem& item)
{
    int position = 0;
    // Counts the element siblings ahead of the item, so text and comment nodes do not shift the
    // result; the first element gets 0.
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
    // The low four bits of a message-box style hold the button set: 0x24 gives 4, Yes/No, while
    // 0x30 gives 0, a lone OK that asks nothing.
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

CDataItem ProfileEditor::childAt(const QString& list, int index) const
{
    const CDataItem parent = child(list);
    // A bad index leaves as an exception, not as an outcome, and an index equal to the child count
    // is already bad. setFrequency and deleteFrequency call this for the check alone.
    if (index < 0 || index >= parent.GetChildCount())
        KIVO_THROW(Msg::MissingAttribute, "ProfileEditor::childAt", QStringLiteral("Index='%1'").arg(index));
    CDataItem item;
    parent.GetChildByIndex(index, item);
    return item;
}

bool ProfileEditor::ask(int messageNumber, int style) const
{
    return m_ask && m_ask(messageNumber, StringTable::Process().LoadString(messageNumber), style);
}

template <class Edit>
EditOutcome ProfileEditor::recorded(Edit&& edit)
{
    // Taken before the edit runs, since the tree is changed in place and the old state could not
    // be read afterwards.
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
    // confirm is 0 on the first call so that the rule can object; only a refusal whose style is a
    // question leads to the second call with 1. If the rule gives no message number, silentReason
    // becomes the reason.
    if (result == 1 && isQuestion(b)) {
        if (!ask(a, b))
            return outcome(EditOutcome::Declined, a, b, a ? a : silentReason);
        result = call(1, a, b);
    }
    if (result == 0)
        return accepted();
    if (result == 1)
        return outcome(EditOutcome::Refused, a, b, a ? a : silentReason);
    return outcome(EditOutcome::Refused, 0, 0, silentReason);
}

EditOutcome ProfileEditor::setAttribute(const CDataItem& element, const QString& attribute, const QVariant& value)
{
    return recorded([&] {
        CDataItem item = element;
        return confirmed([&](int confirm, int& a, int& b) { return item.SetAttributeValue(attribute, value, a, confirm, b); },
                         Msg::InvalidValue);
    });
}

EditOutcome ProfileEditor::renameChannel(int index, const QString& name)
{
    const QString trimmed = name.trimmed();
    // A blank name is settled before childAt runs, so the index is not checked in that case.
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
        return accepted(positionOf(added));
    });
}

EditOutcome ProfileEditor::deleteChannel(int index)
{
    return recorded([&] {
        CDataItem channels = child(QStringLiteral("channels"));
        const CDataItem channel = childAt(QStringLiteral("channels"), index);
        const bool enabled = !channel.flagValue(QStringLiteral("disable_channel"));
        // A disabled channel does not count as the last one: with one enabled and one disabled
        // channel, the disabled one passes the first test and the enabled one is refused.
        if ((CDataItem::GetEnabledChannelCount(root()) <= 1 && enabled) || !channel.CanDeleteChild())
            return outcome(EditOutcome::Refused, Msg::LastValidChannel);
        int a = 0;
        int b = 0;
        int result = channels.RemoveChildByIndex(index, a, 0, b);
        // Here 2 is the request for confirmation, and the second call passes 1 to go through with
        // the removal.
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
        return accepted(frequencies.GetChildCount() - 1);
    });
}

EditOutcome ProfileEditor::setFrequency(int index, quint32 hertz, quint32 bandwidth, quint32 power, quint32 compander)
{
    return recorded([&] {
        // The returned item is dropped; the call is there to throw on a bad index before the hook
        // sees it.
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

bool ProfileEditor::canAddChannel() const { return child(QStringLiteral("channels")).CanAddChild(); }

bool ProfileEditor::canDeleteChannel(int index) const { return childAt(QStringLiteral("channels"), index).CanDeleteChild(); }

bool ProfileEditor::canAddFrequency() const { return child(QStringLiteral("frequencies")).CanAddChild(); }

bool ProfileEditor::canDeleteFrequency(int index) const
{
    // The sign is tested before the cast, which would turn -1 into 4294967295. A negative index
    // gives false here, whereas canDeleteChannel throws.
    return index >= 0 && child(QStringLiteral("frequencies")).CanDeleteFrequency(quint32(index));
}

void ProfileEditor::beginBatch()
{
    // Only the outermost begin takes the state; an inner one just raises the depth.
    if (m_batchDepth++ == 0)
        m_batchStart = ProfileChange::stateOf(root());
}

EditOutcome ProfileEditor::endBatch()
{
    // At depth 0 the first test stops the decrement, so a stray call cannot drive the depth
    // negative. From depth 2 the inner call leaves 1 and answers Unchanged; the outer one reaches
    // 0 and goes on.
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

EditOutcome ProfileEditor::replay(const EditOutcome& done, bool forward)
{
    if (!done.accepted())
        return outcome(EditOutcome::Unchanged);
    if (forward)
        done.change.reapply(root());
    else
        done.change.revert(root());
    // An undo alters the document too, so the flag is set in both directions, even when the undo
    // leads back to the saved state.
    m_document.SetModifiedFlag(true);
    return done;
}

} // namespace kivo
