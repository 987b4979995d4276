/*
 * Carries edits from the views to the profile and keeps the undo stack and the document's modified
 * flag in step with them. An edit runs through m_editor, which returns an EditOutcome; settle
 * shows a refusal or hands a change to record. While an EditGroup is open, record collects
 * outcomes for one common undo step; otherwise it pushes a command at once. Undo and redo replay
 * the stored outcomes through the same editor and then emit profileRestored with the place of the
 * edit.
 */
#include "views/ProfileEditSession.h"

#include "platform/CKivoCPSException.h"
#include "platform/StringTable.h"
#include "profile/CKivoCPSDoc.h"
#include "profile/ChannelClipboard.h"
#include "transfer/Prompter.h"
#include "views/CBaseView.h"
#include "views/CKivoCPSTreeView.h"
#include "views/PageFactory.h"

#include <QUndoCommand>
#include <QUndoStack>

namespace kivo {

namespace {

constexpr int NameCaption = 429;
constexpr int PasteCaption = 256;

// Compares by the looser type of the two: if either side is a string both are compared as text, so
// the number 5 equals "5", and if either is a bool both are compared as truth values, so 2 equals
// true.
bool sameValue(const QVariant& a, const QVariant& b)
{
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
        return a.toString() == b.toString();
    if (a.typeId() == QMetaType::Bool || b.typeId() == QMetaType::Bool)
        return a.toBool() == b.toBool();
    // Both conversions are needed. 1.4 and 1 round to the same integer but differ as doubles,
    // while 9007199254740992 and 9007199254740993 are the same double but differ as integers.
    return a.toLongLong() == b.toLongLong() && a.toDouble() == b.toDouble();
}

// The icon bits of a rule's message-box style.
Prompter::Style promptStyle(int boxStyle)
{
    // The mask drops the button bits: 0x24 becomes 0x20 and gives Question. 0x30 and a style
    // without icon bits fall to Warning.
    switch (boxStyle & 0xF0) {
    case 0x10: return Prompter::Error;
    case 0x20: return Prompter::Question;
    case 0x40: return Prompter::Information;
    default: return Prompter::Warning;
    }
}

} // namespace

// One user action: the edits it made, put back in reverse order and done again in order. Pushing
// records what was done already.
class ProfileEditSession::UndoCommand : public QUndoCommand {
public:
    UndoCommand(ProfileEditSession& session, const QString& text, EditPlace place, QList<EditOutcome> outcomes)
        : QUndoCommand(text), m_session(session), m_place(place), m_outcomes(std::move(outcomes))
    {
    }

    void undo() override { replay(false); }
    void redo() override
    {
        // QUndoStack::push calls redo at once, though the edit is already in the profile. The
        // first call therefore only clears m_pushed, and later calls replay.
        if (!std::exchange(m_pushed, false))
            replay(true);
    }

private:
    void replay(bool forward)
    {
        m_session.replay(m_outcomes, forward);
        // Emitted after the replay, so listeners read the profile as it stands after the undo or
        // redo.
        emit m_session.profileRestored(m_place.kind, m_place.index);
    }

    ProfileEditSession& m_session;
    EditPlace m_place;
    QList<EditOutcome> m_outcomes;
    bool m_pushed = true;
};

ProfileEditSession::ProfileEditSession(CKivoCPSDoc& document, Services services, QObject* parent)
    : QObject(parent), m_document(document), m_services(std::move(services)), m_editor(document), m_undo(new QUndoStack(this))
{
    // The prompter is used below without a null check, so the caller has to supply one.
    Q_ASSERT(m_services.prompter);
    m_editor.setQuestion([this](int number, const QString& text, int) {
        return m_services.prompter->askYesNo(number, text) == Prompter::Yes;
    });
    // An empty stack counts as clean. For a document that is already modified, resetClean removes
    // the clean state, so updateModified keeps reporting it as modified until markSaved.
    if (m_document.IsModified())
        m_undo->resetClean();
    connect(m_undo, &QUndoStack::indexChanged, this, &ProfileEditSession::updateModified);
    connect(m_undo, &QUndoStack::cleanChanged, this, &ProfileEditSession::updateModified);
}

// The stack goes with the session, often while the window around it is being torn down: it tells
// no one of the steps it drops.
ProfileEditSession::~ProfileEditSession() { m_undo->blockSignals(true); }

CDataItem& ProfileEditSession::root() { return m_document.RootItem(); }

void ProfileEditSession::setTreeView(CKivoCPSTreeView* tree) { m_tree = tree; }

CKivoCPSTreeView* ProfileEditSession::treeView() const { return m_tree; }

void ProfileEditSession::showPage(int kind)
{
    m_currentPageKind = kind;
    if (m_host)
        m_host->showPage(kind);
    else
        createPage(kind);
}

CBaseView* ProfileEditSession::createPage(int kind, QWidget* parent)
{
    m_currentPageKind = kind;
    CBaseView* page = PageFactory::create(kind, *this);
    if (parent)
        page->setParent(parent);
    // Set before OnInitialUpdate, so currentPage already returns the new page while it loads its
    // data.
    m_page = page;
    page->OnInitialUpdate();
    return page;
}

CBaseView* ProfileEditSession::currentPage() const { return m_page; }

// False means that the page kept an edit it could not commit; without a page there is nothing
// pending.
bool ProfileEditSession::commitEdits() { return !m_page || m_page->CommitEdits(); }

// Returns true only for an accepted edit that changed something. Callers for which an accepted
// edit without a change is also a success must look at the outcome itself, as setFrequency does.
bool ProfileEditSession::settle(const EditOutcome& outcome, EditPlace place)
{
    switch (outcome.result) {
    case EditOutcome::Accepted:
        record(outcome, place);
        updateModified(); // an edit that changed nothing leaves the document as the stack has it
        return !outcome.change.isEmpty();
    case EditOutcome::Refused:
        // A refusal with message number 0 is not shown.
        if (outcome.messageNumber)
            m_services.prompter->showMessage(outcome.messageNumber, outcome.reasonText(), promptStyle(outcome.style));
        return false;
    case EditOutcome::Declined:
    case EditOutcome::Unchanged:
        return false;
    }
    return false;
}

ProfileEditSession::Write ProfileEditSession::setAttribute(const CDataItem& item, const QString& attribute, const QVariant& value,
                                                           Refusal refusal)
{
    try {
        // Comparing first keeps an edit to the same value away from the rules and off the undo
        // stack.
        if (sameValue(item.GetAttributeValue(attribute), value))
            return Write::Unchanged;
        const EditOutcome o = m_editor.setAttribute(item, attribute, value);
        // A quiet refusal skips settle, which would show the rule's message; the caller learns of
        // it from the return value.
        if (o.result != EditOutcome::Refused || refusal == Refusal::Shown)
            settle(o, {m_currentPageKind, m_currentItemIndex});
        return o.accepted() ? Write::Accepted : Write::Refused;
    } catch (const CKivoCPSException& e) {
        // A page with a refusal of its own shows the exception in its place: one message per edit.
        if (refusal == Refusal::Quiet)
            throw;
        showException(e);
    }
    return Write::Refused;
}

// Does not catch exceptions and shows no refusal: the caller gets the outcome and has to report
// both itself. Accepted changes are still recorded for undo.
EditOutcome ProfileEditSession::writeQuiet(const CDataItem& item, const QString& attribute, const QVariant& value)
{
    if (sameValue(item.GetAttributeValue(attribute), value))
        return {};
    const EditOutcome o = m_editor.setAttribute(item, attribute, value);
    if (o.accepted())
        settle(o, {m_currentPageKind, m_currentItemIndex});
    return o;
}

bool ProfileEditSession::reorderChannels(const QList<int>& order, const QString& text)
{
    try {
        EditGroup step(*this, text, {ChannelsPage, 0});
        const EditOutcome o = m_editor.reorderChannels(order);
        if (!settle(o, {ChannelsPage, 0}))
            return false;
        // order lists old indexes by new position, so the current channel's new index is where its
        // old one is found. With order {2, 0, 1} and current index 0, the channel moves to index
        // 1.
        if (order.contains(m_currentItemIndex))
            m_currentItemIndex = int(order.indexOf(m_currentItemIndex));
        return true;
    } catch (const CKivoCPSException& e) {
        showException(e);
    }
    return false;
}

bool ProfileEditSession::canAddChannel() { return m_editor.canAddChannel(); }

bool ProfileEditSession::canDeleteChannel(int index) { return m_editor.canDeleteChannel(index); }

int ProfileEditSession::addChannel()
{
    try {
        const EditOutcome o = m_editor.addChannel();
        if (o.accepted()) {
            // The edit is already made; the group is opened only to give its undo step a text,
            // because record outside a group pushes one with an empty text.
            EditGroup step(*this, StringTable::Process().LoadString(230), {ChannelPage, o.index});
            settle(o, {ChannelPage, o.index});
            return o.index;
        }
    } catch (const CKivoCPSException& e) {
        showException(e);
    }
    return -1;
}

bool ProfileEditSession::deleteChannel(int index)
{
    try {
        const EditOutcome o = m_editor.deleteChannel(index);
        // If the deletion was not accepted the group stays empty, and endGroup pushes nothing.
        // Otherwise the step is pushed when the group goes out of scope, before the caller sees
        // the result.
        EditGroup step(*this, StringTable::Process().LoadString(253), {ChannelPage, index});
        return settle(o, {ChannelPage, index});
    } catch (const CKivoCPSException& e) {
        showException(e);
    }
    return false;
}

bool ProfileEditSession::renameChannel(int index, const QString& name)
{
    try {
        EditGroup step(*this, StringTable::Process().LoadString(NameCaption), {ChannelPage, index});
        return settle(m_editor.renameChannel(index, name), {ChannelPage, index});
    } catch (const CKivoCPSException& e) {
        showException(e);
    }
    return false;
}

bool ProfileEditSession::canAddFrequency() { return m_editor.canAddFrequency(); }

bool ProfileEditSession::canDeleteFrequency(int index) { return m_editor.canDeleteFrequency(index); }

int ProfileEditSession::addFrequency(quint32 hertz, quint32 bandwidth, quint32 power, quint32 compander)
{
    try {
        const EditOutcome o = m_editor.addFrequency(hertz, bandwidth, power, compander);
        // No group is opened here, so unless a caller has one open the change becomes an undo step
        // of its own without a text.
        return settle(o, {RFFrequencyPage, 0}) ? o.index : -1;
    } catch (const CKivoCPSException& e) {
        showException(e);
    }
    return -1;
}

// Adds a channel and fills it from the copy as one undo step. Returns the new channel's index, or
// -1 if the plan carries a message, the channel was not added or an exception was shown.
int ProfileEditSession::pasteChannel(const QByteArray& copy)
{
    try {
        const ChannelClipboard::Paste plan = ChannelClipboard::planPaste(root(), copy, m_services.decimalSeparator);
        if (plan.message) {
            m_services.prompter->showMessage(plan.message, StringTable::Process().Format(plan.message, {plan.argument}),
                                             Prompter::Warning);
            return -1;
        }
        EditGroup step(*this, StringTable::Process().LoadString(PasteCaption), {ChannelsPage, 0});
        const EditOutcome added = m_editor.addChannel();
        if (!settle(added, {ChannelPage, added.index}))
            return -1;
        // The index is known only after the channel was added, so the group's place is moved from
        // the channel list to the new channel; undo and redo then report that place.
        m_groupPlace = {ChannelPage, added.index};
        CDataItem channels, channel;
        root().GetChildByName(QStringLiteral("channels"), channels);
        channels.GetChildByIndex(added.index, channel);
        // what this radio lacks (a feature, a fixed option, the name taken) keeps the rules' value
        for (const auto& [attribute, value] : plan.values)
            record(m_editor.setAttribute(channel, attribute, value), m_groupPlace);
        // Calls record and not settle, so a name the rules refuse brings up no message and the
        // paste still succeeds.
        record(m_editor.setAttribute(channel, QStringLiteral("name"), plan.name), m_groupPlace);
        return added.index;
    } catch (const CKivoCPSException& e) {
        showException(e);
    }
    return -1;
}

bool ProfileEditSession::setFrequency(int index, quint32 hertz, quint32 bandwidth, quint32 power, quint32 compander)
{
    try {
        const EditOutcome o = m_editor.setFrequency(index, hertz, bandwidth, power, compander);
        // the entry as it was is no refusal
        return settle(o, {RFFrequencyPage, 0}) || o.result == EditOutcome::Accepted;
    } catch (const CKivoCPSException& e) {
        showException(e);
    }
    return false;
}

bool ProfileEditSession::deleteFrequency(int index)
{
    try {
        return settle(m_editor.deleteFrequency(index), {RFFrequencyPage, 0});
    } catch (const CKivoCPSException& e) {
        showException(e);
    }
    return false;
}

// Opens a group for the lifetime of the object, so early returns and exceptions close it too.
ProfileEditSession::EditGroup::EditGroup(ProfileEditSession& session, const QString& text, EditPlace place)
    : m_session(session)
{
    m_session.beginGroup(text, place);
}

ProfileEditSession::EditGroup::~EditGroup() { m_session.endGroup(); }

void ProfileEditSession::beginGroup(const QString& text, EditPlace place)
{
    // Only the outermost group sets the text and place. A group opened inside another adds its
    // edits to the outer step, and its own text is ignored.
    if (m_groupDepth++ > 0)
        return;
    m_groupText = text;
    m_groupPlace = place;
    m_groupOutcomes.clear();
}

void ProfileEditSession::endGroup()
{
    // With two groups open, the inner one takes the depth from 2 to 1 and returns here; the outer
    // one reaches 0 and pushes the collected edits.
    if (--m_groupDepth > 0 || m_groupOutcomes.isEmpty())
        return;
    m_undo->push(new UndoCommand(*this, m_groupText, m_groupPlace, std::exchange(m_groupOutcomes, {})));
}

// Takes over a change that was already made to the profile: it is put on the undo stack, not
// applied again.
void ProfileEditSession::recordApplied(const EditOutcome& outcome, const QString& text, EditPlace place)
{
    if (!outcome.accepted() || outcome.change.isEmpty())
        return;
    {
        // The inner scope closes the group first, so that unless an outer group is open the step
        // is on the stack before the modified flag is compared and listeners are told.
        EditGroup step(*this, text, place);
        record(outcome, place);
    }
    updateModified();
    emit profileRestored(place.kind, place.index);
}

void ProfileEditSession::record(const EditOutcome& outcome, EditPlace place)
{
    if (outcome.change.isEmpty())
        return;
    if (m_groupDepth > 0)
        m_groupOutcomes << outcome;
    else
        m_undo->push(new UndoCommand(*this, QString(), place, {outcome}));
}

void ProfileEditSession::replay(const QList<EditOutcome>& outcomes, bool forward)
{
    try {
        if (forward) {
            for (const EditOutcome& o : outcomes)
                m_editor.redo(o);
        } else {
            // Later edits can depend on earlier ones. A paste adds a channel and then sets its
            // values, so undo must put the values back before it removes the channel.
            for (auto it = outcomes.rbegin(); it != outcomes.rend(); ++it)
                m_editor.undo(*it);
        }
    } catch (const CKivoCPSException& e) {
        // Shown here so that the exception does not pass through QUndoStack, which called the
        // command.
        showException(e);
    }
}

void ProfileEditSession::markSaved()
{
    m_undo->setClean();
    updateModified();
}

void ProfileEditSession::resetUndo()
{
    m_undo->clear();
    if (m_document.IsModified())
        m_undo->resetClean();
}

// The document is modified exactly while the undo stack stands away from the saved state.
void ProfileEditSession::updateModified()
{
    // If the profile is saved after three steps, undoing one makes it modified, and redoing that
    // step makes it unmodified again.
    const bool modified = !m_undo->isClean();
    // Listeners get modifiedChanged only when the state really changes, although this runs after
    // every settled edit and stack signal.
    if (modified == m_document.IsModified())
        return;
    m_document.SetModifiedFlag(modified);
    emit modifiedChanged(modified);
}

void ProfileEditSession::showMessage(int number)
{
    m_services.prompter->showMessage(number, StringTable::Process().Format(number), Prompter::Warning);
}

void ProfileEditSession::showException(const CKivoCPSException& e)
{
    m_services.prompter->showMessage(e.messageNumber(), StringTable::Process().Format(e.messageNumber()), Prompter::Error);
}

} // namespace kivo
