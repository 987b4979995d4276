#pragma once

#include "profile/CDataItem.h"
#include "profile/EditOutcome.h"

#include <QString>
#include <QVariant>
#include <functional>

namespace kivo {

class CKivoCPSDoc;

// Every change a user makes to a profile, from a page, the navigation tree or the command line, as
// one call: it asks the rule hooks, asks the rule's question through the question callback and
// calls again confirmed on Yes, keeps the tree's guards, marks the document modified when the
// change is accepted, and answers with an EditOutcome that an undo stack can keep.
//
//   ProfileEditor editor(document, [&](int number, const QString& text, int style) {
//       return messageBox(number, text, style) == Yes;
//   });
//   const EditOutcome o = editor.setAttribute(channel, "tx_freq_ndx", 3);
//   if (o.result == EditOutcome::Refused && o.messageNumber) messageBox(o.messageNumber, o.reasonText(), o.style);
//   if (o.accepted()) undoStack.push(o);      // later: editor.undo(o), editor.redo(o)
//
// Questions are message-box styles with Yes/No, Yes/No/Cancel or OK/Cancel buttons; without a
// callback every question is answered No. CKivoCPSException from the data items passes through
// (the caller shows its message); the profile is then as far as the rule got.
class ProfileEditor {
public:
    // Answers a rule's question: true for Yes (or OK).
    using Question = std::function<bool(int messageNumber, const QString& text, int style)>;

    explicit ProfileEditor(CKivoCPSDoc& document, Question ask = {});
    void setQuestion(Question ask) { m_ask = std::move(ask); }

    // Any attribute of any element, through its SetVal hook (a value of the attribute's type, as
    // a page passes it: integer, boolean or text).
    EditOutcome setAttribute(const CDataItem& element, const QString& attribute, const QVariant& value);

    // Channel i (from 0) of channels. A name is trimmed; an empty one changes nothing.
    EditOutcome renameChannel(int index, const QString& name);
    // A new channel as the rules make it (named, on a frequency in band); index is its position.
    EditOutcome addChannel();
    // Refused with "The last valid channel can not be deleted." for the last enabled channel in
    // use or where the rules allow no deletion; a preset channel asks first.
    EditOutcome deleteChannel(int index);

    // The same attribute of several channels (from 0), each through its hook as setAttribute
    // writes one; rows, when given, gets each channel's outcome in the order of indices. The
    // answer is the change of them all as one edit: Accepted, or Unchanged when no channel changed
    // (every refusal is in rows). A rule's question is asked once and its answer holds for the rest.
    EditOutcome setChannelsAttribute(const QList<int>& indices, const QString& attribute, const QVariant& value,
                                     QList<EditOutcome>* rows = nullptr);

    // The channels in use in a new order: order[i] is the channel (from 0) that comes to place i,
    // each channel once. A channel keeps all its values (its scan list membership is one of them);
    // the presets follow the channel they named. Unchanged for the order there is already.
    EditOutcome reorderChannels(const QList<int>& order);
    // Orders for reorderChannels: channel from to place to; the channels of indices one place up
    // (step -1) or down (+1) as they stand (none moves past the edge); sorted by name (ignoring
    // case) or by the receive frequency in hertz (an entry outside the table last), equal ones
    // keeping their order. count is the number of channels in use.
    static QList<int> orderMovingOne(int count, int from, int to);
    static QList<int> orderMovingBy(int count, const QList<int>& indices, int step);
    // The channels of indices together, in their order, before the channel now at place (count:
    // after the last), as a drop puts them.
    static QList<int> orderMovingTo(int count, const QList<int>& indices, int place);
    enum class SortKey { Name, ReceiveFrequency };
    QList<int> orderSortedBy(SortKey key) const;
    int channelCount() const;

    // Frequency entries of the RF frequency table: hertz, bandwidth option, power option, compander.
    EditOutcome addFrequency(quint32 hertz, quint32 bandwidth, quint32 power, quint32 compander);
    EditOutcome setFrequency(int index, quint32 hertz, quint32 bandwidth, quint32 power, quint32 compander);
    // Refused with message 288 while a channel in use refers to the entry.
    EditOutcome deleteFrequency(int index);

    // What the commands may offer (the Add and Delete flags of the tree and the pages).
    bool canAddChannel() const;
    bool canDeleteChannel(int index) const;
    bool canAddFrequency() const;
    bool canDeleteFrequency(int index) const;

    // The edits made between beginBatch and endBatch count as one, for one undo step (a page that
    // writes two attributes for one choice): endBatch answers Accepted with the change of them all,
    // or Unchanged when the profile ended as it began. Batches nest; the outermost counts.
    void beginBatch();
    EditOutcome endBatch();

    // Puts back the profile as it was before an accepted edit, or as the edit left it: an undo
    // stack calls these in its order. The outcome returned is Accepted with the change applied.
    EditOutcome undo(const EditOutcome& done);
    EditOutcome redo(const EditOutcome& done);

    // A message-box style that asks (Yes/No, Yes/No/Cancel, OK/Cancel).
    static bool isQuestion(int style);

private:
    CDataItem root() const;
    CDataItem child(const QString& name) const;
    CDataItem childAt(const QString& list, int index) const;
    // Runs edit, recording what it changed and marking the document when it is accepted.
    template <class Edit>
    EditOutcome recorded(Edit&& edit);
    // A call of a hook that answers 0 accepted, 1 refused with message A (a question when style B
    // asks), anything else a silent refusal; asks and calls again confirmed.
    EditOutcome confirmed(const std::function<int(int confirm, int& a, int& b)>& call, int silentReason);
    bool ask(int messageNumber, int style) const;
    EditOutcome replay(const EditOutcome& done, bool forward);

    CKivoCPSDoc& m_document;
    Question m_ask;
    int m_batchDepth = 0;
    ProfileChange::State m_batchStart;
};

} // namespace kivo
