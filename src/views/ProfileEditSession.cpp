#include "views/ProfileEditSession.h"

#include "platform/CKivoCPSException.h"
#include "platform/StringTable.h"
#include "profile/CKivoCPSDoc.h"
#include "profile/ProfileOutline.h"
#include "transfer/Prompter.h"
#include "views/CBaseView.h"
#include "views/CKivoCPSTreeView.h"
#include "views/PageFactory.h"

#include <QUndoCommand>
#include <QUndoStack>

namespace kivo {

namespace {

// Message-box styles whose buttons ask (OK/Cancel, Yes/No/Cancel, Yes/No).
bool isQuestion(int style)
{
    const int buttons = style & 0x0F;
    return buttons == 1 || buttons == 3 || buttons == 4;
}

bool sameValue(const QVariant& a, const QVariant& b)
{
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
        return a.toString() == b.toString();
    if (a.typeId() == QMetaType::Bool || b.typeId() == QMetaType::Bool)
        return a.toBool() == b.toBool();
    return a.toLongLong() == b.toLongLong() && a.toDouble() == b.toDouble();
}

constexpr int MsgNameLabel = 429;
constexpr int MsgLastValidChannel = 338;

} // namespace

// An added channel: undone by deleting it again, redone by adding it again (the rules name it as
// before, as nothing after it is left on the stack).
class ProfileEditSession::StructureCommand : public QUndoCommand {
public:
    StructureCommand(ProfileEditSession& session, int index)
        : QUndoCommand(StringTable::Process().LoadString(230)), m_session(session), m_index(index)
    {
    }

    void undo() override
    {
        m_session.removeAddedChannel(m_index);
        emit m_session.profileRestored(ChannelsPage, 0);
    }
    void redo() override
    {
        if (std::exchange(m_done, false))
            return;
        m_session.addChannelAgain();
        emit m_session.profileRestored(ChannelPage, m_index);
    }

private:
    ProfileEditSession& m_session;
    int m_index;
    bool m_done = true;
};

// One user action: the changes it made, undone and redone through the rules.
class ProfileEditSession::UndoCommand : public QUndoCommand {
public:
    UndoCommand(ProfileEditSession& session, const QString& text, EditPlace place, QList<Change> changes)
        : QUndoCommand(text), m_session(session), m_place(place), m_changes(std::move(changes))
    {
    }

    void undo() override
    {
        m_session.apply(m_changes, true);
        emit m_session.profileRestored(m_place.kind, m_place.index);
    }
    void redo() override
    {
        // pushing records what was done already
        if (m_done) {
            m_done = false;
            return;
        }
        m_session.apply(m_changes, false);
        emit m_session.profileRestored(m_place.kind, m_place.index);
    }

private:
    ProfileEditSession& m_session;
    EditPlace m_place;
    QList<Change> m_changes;
    bool m_done = true;
};

ProfileEditSession::ProfileEditSession(CKivoCPSDoc& document, Services services, QObject* parent)
    : QObject(parent), m_document(document), m_services(std::move(services)), m_undo(new QUndoStack(this))
{
    Q_ASSERT(m_services.prompter);
    if (m_document.IsModified())
        m_undo->resetClean();
    connect(m_undo, &QUndoStack::indexChanged, this, &ProfileEditSession::updateModified);
    connect(m_undo, &QUndoStack::cleanChanged, this, &ProfileEditSession::updateModified);
}

ProfileEditSession::~ProfileEditSession() = default;

CDataItem& ProfileEditSession::root() { return m_document.RootItem(); }

void ProfileEditSession::setTreeView(CKivoCPSTreeView* tree) { m_tree = tree; }

CKivoCPSTreeView* ProfileEditSession::treeView() const { return m_tree; }

CBaseView* ProfileEditSession::showPage(int kind)
{
    m_currentPageKind = kind;
    CBaseView* page = PageFactory::Create(kind, *this);
    m_page = page;
    if (m_host)
        m_host->setPage(page);
    page->OnInitialUpdate();
    return page;
}

CBaseView* ProfileEditSession::currentPage() const { return m_page; }

bool ProfileEditSession::commitEdits() { return !m_page || m_page->CommitEdits(); }

ProfileEditSession::Write ProfileEditSession::setAttribute(const CDataItem& item, const QString& attribute, const QVariant& value)
{
    try {
        CDataItem target = item;
        const QVariant before = target.GetAttributeValue(attribute);
        if (sameValue(before, value))
            return Write::Unchanged;
        int a = 0, b = 0;
        int result = target.SetAttributeValue(attribute, value, a, 0, b);
        if (result == 1 && isQuestion(b)) {
            const QString text = StringTable::Process().Format(a);
            if (m_services.prompter->askYesNo(a, text) != Prompter::Yes)
                return Write::Refused;
            result = target.SetAttributeValue(attribute, value, a, 1, b);
        }
        if (result == 0) {
            record({pathOf(target), attribute, before, target.GetAttributeValue(attribute)});
            return Write::Accepted;
        }
        if (result == 1 && a != 0)
            showMessage(a);
    } catch (const CKivoCPSException& e) {
        showException(e);
    }
    return Write::Refused;
}

CDataItem ProfileEditSession::channels()
{
    CDataItem item;
    root().GetChildByName(QStringLiteral("channels"), item);
    return item;
}

CDataItem ProfileEditSession::channel(int index)
{
    CDataItem item;
    channels().GetChildByIndex(index, item);
    return item;
}

bool ProfileEditSession::canAddChannel() { return channels().CanAddChild(); }

bool ProfileEditSession::canDeleteChannel(int index) { return channel(index).CanDeleteChild(); }

int ProfileEditSession::addChannel()
{
    try {
        CDataItem list = channels();
        CDataItem added;
        if (!list.CanAddChild() || !list.AddNewChild(added))
            return -1;
        const int index = ProfileOutline::ChannelCount(root()) - 1;
        m_undo->push(new StructureCommand(*this, index));
        return index;
    } catch (const CKivoCPSException& e) {
        showException(e);
    }
    return -1;
}

bool ProfileEditSession::deleteChannel(int index)
{
    try {
        CDataItem list = channels();
        CDataItem target = channel(index);
        const bool enabled = !target.GetFlagValue(QStringLiteral("disable_channel"));
        if ((CDataItem::GetEnabledChannelCount(root()) <= 1 && enabled) || !target.CanDeleteChild()) {
            showMessage(MsgLastValidChannel);
            return false;
        }
        int a = 0, b = 0;
        int result = list.RemoveChildByIndex(index, a, 0, b);
        if (result == 2) {
            if (m_services.prompter->askYesNo(a, StringTable::Process().Format(a)) != Prompter::Yes)
                return false;
            result = list.RemoveChildByIndex(index, a, 1, b);
        }
        if (result != 0)
            return false;
        // a deleted record cannot come back through the rules yet: the steps before it go
        m_undo->clear();
        m_undo->resetClean();
        updateModified();
        return true;
    } catch (const CKivoCPSException& e) {
        showException(e);
    }
    return false;
}

bool ProfileEditSession::renameChannel(int index, const QString& name)
{
    EditGroup step(*this, StringTable::Process().LoadString(MsgNameLabel), {ChannelPage, index});
    return setAttribute(channel(index), QStringLiteral("name"), name) != Write::Refused;
}

ProfileEditSession::EditGroup::EditGroup(ProfileEditSession& session, const QString& text, EditPlace place)
    : m_session(session)
{
    m_session.beginGroup(text, place);
}

ProfileEditSession::EditGroup::~EditGroup() { m_session.endGroup(); }

void ProfileEditSession::beginGroup(const QString& text, EditPlace place)
{
    if (m_groupDepth++ > 0)
        return;
    m_groupText = text;
    m_groupPlace = place;
    m_groupChanges.clear();
}

void ProfileEditSession::endGroup()
{
    if (--m_groupDepth > 0 || m_groupChanges.isEmpty())
        return;
    m_undo->push(new UndoCommand(*this, m_groupText, m_groupPlace, std::exchange(m_groupChanges, {})));
}

void ProfileEditSession::record(const Change& change)
{
    if (m_applying)
        return;
    // one step keeps the first value before and the last value after of each attribute
    for (Change& known : m_groupChanges) {
        if (known.path == change.path && known.attribute == change.attribute) {
            known.after = change.after;
            return;
        }
    }
    if (m_groupDepth > 0) {
        m_groupChanges << change;
        return;
    }
    m_undo->push(new UndoCommand(*this, change.attribute, {m_currentPageKind, m_currentItemIndex}, {change}));
}

// Both ways apply the values in the order they were first changed: later changes depend on the
// earlier ones (options follow the frequency entry, presets follow an enabled channel).
bool ProfileEditSession::apply(const QList<Change>& changes, bool toBefore)
{
    m_applying = true;
    bool complete = true;
    try {
        for (const Change& change : changes) {
            CDataItem item = itemAt(change.path);
            int a = 0, b = 0;
            const QVariant& value = toBefore ? change.before : change.after;
            if (item.SetAttributeValue(change.attribute, value, a, 1, b) != 0) {
                complete = false;
                if (a != 0)
                    showMessage(a);
            }
        }
    } catch (const CKivoCPSException& e) {
        complete = false;
        showException(e);
    }
    m_applying = false;
    return complete;
}

CDataItem ProfileEditSession::itemAt(const QList<int>& path)
{
    CDataItem item = root();
    for (int position : path) {
        CDataItem child;
        item.GetChildByIndex(position, child);
        item = child;
    }
    return item;
}

QList<int> ProfileEditSession::pathOf(const CDataItem& item) const
{
    QList<int> path;
    const XmlNode top = m_document.RootItem().Element();
    for (XmlNode node = item.Element(); node && node != top; node = node.parentNode()) {
        int position = 0;
        for (XmlNode sibling = node.parentNode().firstChild(); sibling && sibling != node; sibling = sibling.nextSibling())
            ++position;
        path.prepend(position);
    }
    return path;
}

void ProfileEditSession::removeAddedChannel(int index)
{
    try {
        int a = 0, b = 0;
        if (channels().RemoveChildByIndex(index, a, 1, b) != 0 && a != 0)
            showMessage(a);
    } catch (const CKivoCPSException& e) {
        showException(e);
    }
}

void ProfileEditSession::addChannelAgain()
{
    try {
        CDataItem added;
        channels().AddNewChild(added);
    } catch (const CKivoCPSException& e) {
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

void ProfileEditSession::updateModified()
{
    const bool modified = !m_undo->isClean();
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
    m_services.prompter->showMessage(e.MessageNumber(), StringTable::Process().Format(e.MessageNumber()), Prompter::Error);
}

} // namespace kivo
