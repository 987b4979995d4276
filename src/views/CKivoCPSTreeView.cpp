/*
 * Builds the tree of profile pages and keeps it in step with the profile. Every item carries one
 * number that packs its page kind and channel index; pages are shown, items found and commands
 * enabled from it. Selecting an item commits the edits of the page being left and then shows the
 * new page, while m_ready and m_reverting hold this back when the code itself moves the selection.
 * Adding, deleting, renaming and pasting ask the session first, and the items follow once it
 * agrees. FillTree has to run before these, as it sets the Channels item they work on.
 */
#include "views/CKivoCPSTreeView.h"

#include "platform/CKivoCPSException.h"
#include "platform/StringTable.h"
#include "platform/MessageNumbers.h"
#include "profile/CKivoCPSDoc.h"
#include "profile/ChannelClipboard.h"
#include "profile/ProfileOutline.h"
#include "radio/NamedLock.h"
#include "views/CBaseView.h"
#include "views/CChannelView.h"
#include "views/CChannelsView.h"
#include "views/PageKind.h"
#include "views/ProfileEditSession.h"
#include "views/TreeIcons.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QStyledItemDelegate>
#include <QTimer>

namespace kivo {

namespace {

constexpr int MsgChannelFrequencies = 511;
// Where an item keeps its ItemData number, which itemKind and itemIndex take apart again.
constexpr int DataRole = Qt::UserRole;
constexpr int NameLength = 8;
// Pause before the cable lock is tried again, so a running transfer is polled about four times a
// second.
constexpr int IconRetryMs = 250;

QString menuText(int number) { return StringTable::Process().LoadString(number); }

} // namespace

// The label editor of a channel item: at most 8 characters, and the edited text goes to the
// rules instead of straight into the item.
class CKivoCPSTreeView::NameDelegate : public QStyledItemDelegate {
public:
    explicit NameDelegate(CKivoCPSTreeView& tree) : QStyledItemDelegate(&tree), m_tree(tree) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The label is a string, for which Qt's standard editor is a QLineEdit; the cast relies on
        // that.
        auto* editor = static_cast<QLineEdit*>(QStyledItemDelegate::createEditor(parent, option, index));
        editor->setMaxLength(NameLength);
        // finishRename reads the typed text through this pointer. It is a QPointer, so it turns
        // null once the editor is deleted.
        m_tree.m_editor = editor;
        return editor;
    }

    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        // Nothing is written to the model here. RenameItem sets the item's text after the session
        // has accepted the name, so a refused name leaves the old label in place.
        m_tree.RenameItem(m_tree.itemFromIndex(index), static_cast<QLineEdit*>(editor)->text(), false);
    }

    // A menu opening (Save, Write, Report) does not end the edit: the command ends it itself.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Returning false hands the event on to the editor itself; the base class would take the
        // lost focus as the end of the edit, commit the text and close the editor.
        if (event->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason)
            return false;
        return QStyledItemDelegate::eventFilter(watched, event);
    }

private:
    CKivoCPSTreeView& m_tree;
};

CKivoCPSTreeView::CKivoCPSTreeView(ProfileEditSession& session, QWidget* parent)
    : QTreeWidget(parent), m_session(session), m_delegate(new NameDelegate(*this)), m_iconRetry(new QTimer(this))
{
    setObjectName(QStringLiteral("NavigationTree"));
    setAccessibleName(StringTable::Process().LoadString(Msg::ProfilePages));
    setHeaderLabel(accessibleName());
    setHeaderHidden(true);
    setRootIsDecorated(true);
    setItemDelegate(m_delegate);
    // These triggers apply to items flagged editable, which addItem does for channels alone, so F2
    // on a settings page opens no editor.
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    setIconSize(QSize(TreeIcons::Width, TreeIcons::Height));
    setUniformRowHeights(true);
    setMouseTracking(true); // hot tracking
    QPalette p = palette();
    p.setColor(QPalette::Base, Qt::white);
    setPalette(p);

    m_add = new QAction(menuText(356), this);
    m_delete = new QAction(menuText(360), this);
    m_rename = new QAction(menuText(361), this);
    m_cut = new QAction(menuText(357), this);
    m_copy = new QAction(menuText(358), this);
    m_paste = new QAction(menuText(359), this);
    connect(m_cut, &QAction::triggered, this, &CKivoCPSTreeView::cutSelected);
    connect(m_copy, &QAction::triggered, this, &CKivoCPSTreeView::copySelected);
    connect(m_paste, &QAction::triggered, this, &CKivoCPSTreeView::pasteClipboard);
    // Another program can fill or empty the clipboard at any time, which changes whether Paste
    // applies. Without the focus the commands stay as they are, and focusInEvent works them out
    // again.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] {
        if (hasFocus())
            UpdateCommandState();
    });
    connect(m_add, &QAction::triggered, this, &CKivoCPSTreeView::addCommand);
    connect(m_delete, &QAction::triggered, this, &CKivoCPSTreeView::deleteSelected);
    connect(m_rename, &QAction::triggered, this, &CKivoCPSTreeView::startRename);
    // No command is offered until the tree gets the focus or an item becomes current.
    clearCommandState();

    // Single shot: tryRefreshChannelIcons starts the timer again itself for as long as the lock is
    // taken.
    m_iconRetry->setSingleShot(true);
    m_iconRetry->setInterval(IconRetryMs);
    connect(m_iconRetry, &QTimer::timeout, this, &CKivoCPSTreeView::tryRefreshChannelIcons);
    connect(this, &QTreeWidget::currentItemChanged, this, &CKivoCPSTreeView::onCurrentItemChanged);
    connect(&m_session, &ProfileEditSession::profileRestored, this, &CKivoCPSTreeView::showRestored);
    m_session.setTreeView(this);
}

CKivoCPSTreeView::~CKivoCPSTreeView() = default;

// Gives 0 for no item, so callers can pass currentItem() without a check of their own.
quint32 CKivoCPSTreeView::dataOf(const QTreeWidgetItem* item) { return item ? item->data(0, DataRole).toUInt() : 0; }

// Makes an item under parent, or at the top level when parent is null. The image is a position in
// m_images, so that list has to be built first; a position outside it gives an empty icon.
QTreeWidgetItem* CKivoCPSTreeView::addItem(QTreeWidgetItem* parent, const QString& text, int image, quint32 data)
{
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    item->setText(0, text);
    item->setIcon(0, m_images.value(image));
    item->setData(0, DataRole, data);
    if (itemKind(data) == ChannelPage)
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    return item;
}

void CKivoCPSTreeView::OnInitialUpdate()
{
    try {
        FillTree();
        expandAll();
        scrollToItem(topLevelItem(0));
    } catch (const CKivoCPSException& e) {
        m_session.showException(e);
    }
}

void CKivoCPSTreeView::FillTree()
{
    // While this is false, onCurrentItemChanged neither commits edits nor shows a page, so
    // clearing and filling the tree does not switch pages at each step.
    m_ready = false;
    clear();
    const CDataItem& root = m_session.root();
    const ProfileOutline outline = ProfileOutline::of(root, true);
    QList<bool> disabled;
    for (const auto& channel : outline.channels)
        disabled << channel.disabled;
    // The images must exist before the first addItem, which copies its icon from them. The list
    // passed in has one flag for each channel, in channel order.
    m_images = TreeIcons::build(disabled, devicePixelRatioF());

    const StringTable& strings = StringTable::Process();
    QTreeWidgetItem* top = addItem(nullptr, QStringLiteral("Q5 & Q7"), 0, ItemData(RadioInfoPage));
    // For these pages the kind doubles as the image number.
    for (int kind : {GeneralSettingsPage, AudioSettingsPage, ButtonsPage, RFFrequencyPage, ChannelsPage})
        addItem(top, strings.LoadString(pageIdentityOf(kind).treeText), kind, ItemData(kind));
    // clear() deleted the earlier items, so the pointer to the Channels item is taken anew before
    // channels are added below it.
    m_channels = itemFor(ChannelsPage);
    for (int i = 0; i < outline.channels.size(); ++i)
        addItem(m_channels, outline.channels[i].name, TreeIcons::FirstChannelImage + i, ItemData(ChannelPage, i));
    const std::pair<bool, int> optional[] = {{outline.scanList, ScanListPage},
                                             {outline.customizedPL, CustomizedPLPage},
                                             {outline.customizedDPL, CustomizedDPLPage}};
    // The images of these pages follow each other in the order of their kinds. ScanListPage itself
    // gets ScanListImage, and a kind one higher gets the image after it.
    for (const auto& [present, kind] : optional)
        if (present)
            addItem(top, strings.LoadString(pageIdentityOf(kind).treeText), TreeIcons::ScanListImage + kind - ScanListPage,
                    ItemData(kind));

    // With m_ready still false this selection shows no page, hence the explicit ShowPage that
    // follows.
    setCurrentItem(top);
    ShowPage(ItemData(RadioInfoPage));
    m_ready = true;
    // The compander rule and the frequency check come last, when the tree is already usable, since
    // the check may put up a message.
    CDataItem::SetNarrowbandCompander(root);
    if (!CDataItem::AreChannelFrequenciesInBand(root))
        m_session.showMessage(MsgChannelFrequencies);
}

QTreeWidgetItem* CKivoCPSTreeView::itemFor(int kind, int index) const
{
    // The index counts for channels alone. For other kinds it is replaced by 0, the value their
    // items were made with, so a stray index does not hide the item.
    const quint32 wanted = ItemData(kind, kind == ChannelPage ? index : 0);
    for (QTreeWidgetItemIterator it(const_cast<CKivoCPSTreeView*>(this)); *it; ++it)
        if (dataOf(*it) == wanted)
            return *it;
    return nullptr;
}

QIcon CKivoCPSTreeView::channelIcon(int index) const
{
    // Channels past the last numbered image share that image. If there were 16 numbered ones,
    // index 15 and index 20 would both get FirstChannelImage + 15.
    return m_images.value(std::min(TreeIcons::FirstChannelImage + index, TreeIcons::FirstChannelImage + TreeIcons::NumberedChannels - 1));
}

void CKivoCPSTreeView::RefreshChannelIcons()
{
    tryRefreshChannelIcons();
}

// The cable lock keeps the refresh clear of a transfer; while one runs (in any instance) the
// icons follow once it has ended, instead of the window waiting for it.
void CKivoCPSTreeView::tryRefreshChannelIcons()
{
    NamedLock cable(QString::fromLatin1(NamedLock::CableLock));
    if (!cable.tryLock()) {
        // Starting a timer that is already running begins its wait anew, so several refreshes
        // asked for during one transfer end in a single pending try.
        m_iconRetry->start();
        return;
    }
    try {
        const ProfileOutline outline = ProfileOutline::of(m_session.root(), false);
        QList<bool> disabled;
        for (const auto& channel : outline.channels)
            disabled << channel.disabled;
        // The whole set is rebuilt because a channel's icon depends on whether it is disabled, and
        // that may have changed for any of them.
        m_images = TreeIcons::build(disabled, devicePixelRatioF());
        // m_channels is null until FillTree has run; then there are no items to repaint.
        for (int i = 0; m_channels && i < m_channels->childCount(); ++i)
            m_channels->child(i)->setIcon(0, channelIcon(i));
    } catch (const CKivoCPSException& e) {
        m_session.showException(e);
    }
    viewport()->update();
}

// Makes the items under channels match the profile by position instead of finding out which
// channel came or went. With A, B, C and B deleted, the first two items become A and C and the
// third is removed. The selection thus stays at its position, now on another channel.
void CKivoCPSTreeView::RefreshTreeNode(QTreeWidgetItem* channels, int count)
{
    m_ready = false;
    try {
        const ProfileOutline outline = ProfileOutline::of(m_session.root(), false);
        for (int i = 0; i < channels->childCount() && i < count; ++i) {
            QTreeWidgetItem* child = channels->child(i);
            const QString name = outline.channels.value(i).name;
            if (child->text(0) != name)
                child->setText(0, name);
            child->setData(0, DataRole, ItemData(ChannelPage, i));
        }
        // Removing the current item makes Qt choose another one; m_ready is false here, so that
        // choice shows no page. Callers show the right page themselves.
        while (channels->childCount() > count)
            delete channels->takeChild(channels->childCount() - 1);
        for (int i = channels->childCount(); i < count && i < outline.channels.size(); ++i)
            addItem(channels, outline.channels[i].name, TreeIcons::FirstChannelImage + i, ItemData(ChannelPage, i));
    } catch (CKivoCPSException& e) {
        // The flag has to be set again before the exception leaves, or later selections would no
        // longer show their pages.
        m_ready = true;
        e.addContext("CKivoCPSTreeView::RefreshTreeNode", __LINE__, QStringLiteral("Exception Catched"));
        throw;
    }
    m_ready = true;
}

// The index is stored first, so that it is already in place when the page for the kind is shown.
void CKivoCPSTreeView::ShowPage(quint32 itemData)
{
    m_session.setCurrentItemIndex(itemIndex(itemData));
    m_session.showPage(itemKind(itemData));
}

// Runs for each change of the current item, by the user or by code. A page with edits the session
// refuses keeps the selection where it was; otherwise the new item's page is shown and the
// commands are set for it.
void CKivoCPSTreeView::onCurrentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous)
{
    if (m_reverting || !current)
        return;
    try {
        if (m_ready && previous && !m_session.commitEdits()) {
            // setCurrentItem raises this signal again. The flag makes that nested call return at
            // once, so going back does not try to commit the refused edits a second time.
            m_reverting = true;
            setCurrentItem(previous);
            m_reverting = false;
            return;
        }
        if (m_ready)
            ShowPage(dataOf(current));
        UpdateCommandState(current);
    } catch (const CKivoCPSException& e) {
        m_session.showException(e);
    }
}

// Sets all six commands for an item, or for the current one when none is given. Add belongs to the
// Channels item, the rename, delete, cut and copy commands to a channel, and Paste to both.
void CKivoCPSTreeView::UpdateCommandState(QTreeWidgetItem* item)
{
    if (!item)
        item = currentItem();
    bool add = false, del = false, rename = false;
    try {
        const int kind = itemKind(dataOf(item));
        if (item && kind == ChannelsPage) {
            add = m_session.canAddChannel();
        } else if (item && kind == ChannelPage) {
            // Set before the delete rule is asked, so an exception there leaves Rename available
            // and Delete off.
            rename = true;
            del = m_session.canDeleteChannel(itemIndex(dataOf(item)));
        }
    } catch (const CKivoCPSException& e) {
        m_session.showException(e);
    }
    m_add->setEnabled(add);
    m_delete->setEnabled(del);
    m_rename->setEnabled(rename);
    const int kind = itemKind(dataOf(item));
    m_copy->setEnabled(kind == ChannelPage);
    // Cut also removes the channel, so it needs the same permission as Delete.
    m_cut->setEnabled(kind == ChannelPage && del);
    const QMimeData* clip = QGuiApplication::clipboard()->mimeData();
    m_paste->setEnabled((kind == ChannelPage || kind == ChannelsPage) && clip && clip->hasFormat(ChannelClipboard::MimeType));
}

void CKivoCPSTreeView::clearCommandState()
{
    for (QAction* a : {m_add, m_delete, m_rename, m_cut, m_copy, m_paste})
        a->setEnabled(false);
}

void CKivoCPSTreeView::focusInEvent(QFocusEvent* event)
{
    QTreeWidget::focusInEvent(event);
    // startRename reads this flag to choose between the label and the page's name field.
    m_focusAway = false;
    UpdateCommandState();
}

void CKivoCPSTreeView::focusOutEvent(QFocusEvent* event)
{
    QTreeWidget::focusOutEvent(event);
    // the tree's own menu and label editor take the focus while the tree works
    if (m_editor || event->reason() == Qt::PopupFocusReason)
        return;
    // Rename stays: from the channel's page it goes to the page's name field
    const bool rename = m_rename->isEnabled();
    clearCommandState();
    m_rename->setEnabled(rename);
    m_focusAway = true;
}

void CKivoCPSTreeView::AddNewItem(QTreeWidgetItem* item)
{
    if (!item || itemKind(dataOf(item)) != ChannelsPage)
        return;
    try {
        const int index = m_session.addChannel();
        // A negative index means no channel was added, so the tree stays as it is.
        if (index < 0)
            return;
        QTreeWidgetItem* added = itemFor(ChannelPage, index);
        // The item may already be there by the time addChannel returns; adding it regardless would
        // show the channel twice.
        if (!added) {
            const ProfileOutline outline = ProfileOutline::of(m_session.root(), false);
            added = addItem(m_channels, outline.channels.value(index).name, TreeIcons::FirstChannelImage + index,
                            ItemData(ChannelPage, index));
        }
        if (auto* page = qobject_cast<CChannelsView*>(m_session.currentPage()))
            page->updateAddButton();
        UpdateCommandState();
        // This goes through onCurrentItemChanged, which shows the new channel's page. If that page
        // switch is refused the selection goes back, which is why the current item is tested
        // before BeginRename.
        setCurrentItem(added);
        // the new channel's page takes the focus in its name field
        if (CBaseView* page = m_session.currentPage(); page && itemKind(dataOf(currentItem())) == ChannelPage)
            page->BeginRename();
    } catch (const CKivoCPSException& e) {
        m_session.showException(e);
    }
}

void CKivoCPSTreeView::addCommand()
{
    if (itemKind(dataOf(currentItem())) == ChannelsPage || m_session.currentPageKind() == ChannelsPage)
        AddNewItem(m_channels);
}

// Exceptions pass through to deleteSelected, which reports them.
void CKivoCPSTreeView::DelItem(QTreeWidgetItem* item)
{
    if (!item || itemKind(dataOf(item)) != ChannelPage)
        return;
    if (!m_session.deleteChannel(itemIndex(dataOf(item))))
        return;
    RefreshTreeNode(m_channels, ProfileOutline::channelCount(m_session.root()));
    // The current item now stands for another channel or is another item, and RefreshTreeNode kept
    // the page from following, so it is shown here.
    ShowPage(dataOf(currentItem()));
}

void CKivoCPSTreeView::deleteSelected()
{
    try {
        DelItem(currentItem());
        RefreshChannelIcons();
        UpdateCommandState();
    } catch (const CKivoCPSException& e) {
        m_session.showException(e);
    }
}

void CKivoCPSTreeView::startRename()
{
    QTreeWidgetItem* item = currentItem();
    if (!item || itemKind(dataOf(item)) != ChannelPage)
        return;
    CBaseView* page = m_session.currentPage();
    if (m_focusAway && page && m_session.currentPageKind() == ChannelPage)
        page->BeginRename();
    else
        editItem(item);
}

void CKivoCPSTreeView::copySelected()
{
    QTreeWidgetItem* item = currentItem();
    if (itemKind(dataOf(item)) != ChannelPage)
        return;
    try {
        const QByteArray copy = ChannelClipboard::copy(m_session.root(), itemIndex(dataOf(item)));
        // The clipboard takes ownership of this object. The plain text beside the own format lets
        // other programs paste the channel's name.
        auto* data = new QMimeData;
        data->setData(ChannelClipboard::MimeType, copy);
        data->setText(ChannelClipboard::nameOf(copy));
        QGuiApplication::clipboard()->setMimeData(data);
    } catch (const CKivoCPSException& e) {
        m_session.showException(e);
    }
    UpdateCommandState();
}

void CKivoCPSTreeView::cutSelected()
{
    if (itemKind(dataOf(currentItem())) != ChannelPage)
        return;
    copySelected();
    // Deletes by the same rules as Delete; if that is refused, the copy stays on the clipboard.
    deleteSelected();
}

void CKivoCPSTreeView::pasteClipboard()
{
    const QMimeData* clip = QGuiApplication::clipboard()->mimeData();
    // The bytes are taken out before commitEdits, since the clipboard's data object may be
    // replaced once other code runs.
    const QByteArray copy = clip ? clip->data(ChannelClipboard::MimeType) : QByteArray();
    if (!m_session.commitEdits())
        return;
    try {
        const int index = m_session.pasteChannel(copy);
        if (index < 0)
            return;
        // The item for the new channel has to exist before itemFor can find it and select it.
        RefreshTreeNode(m_channels, ProfileOutline::channelCount(m_session.root()));
        RefreshChannelIcons();
        setCurrentItem(itemFor(ChannelPage, index));
        UpdateCommandState();
    } catch (const CKivoCPSException& e) {
        m_session.showException(e);
    }
}

bool CKivoCPSTreeView::RenameItem(QTreeWidgetItem* item, const QString& text, bool forced)
{
    // the message box of a refused forced rename takes the focus and so ends the edit: that end
    // is no rename of its own
    if (!forced && m_forcing)
        return false;
    // Surrounding spaces are dropped, and a name of spaces alone is turned down without a message.
    const QString trimmed = text.trimmed();
    if (!item || trimmed.isEmpty() || itemKind(dataOf(item)) != ChannelPage)
        return false;
    const int index = itemIndex(dataOf(item));
    if (!m_session.renameChannel(index, trimmed))
        return false;
    item->setText(0, trimmed);
    // The page on show may display the same name, so it reads the profile again. At most one of
    // these two casts succeeds.
    if (auto* page = qobject_cast<CChannelView*>(m_session.currentPage()))
        page->OnUpdate();
    if (auto* page = qobject_cast<CChannelsView*>(m_session.currentPage()))
        page->OnUpdate();
    return true;
}

// A refused name shows its message once; the edit ends either way.
bool CKivoCPSTreeView::finishRename()
{
    // With no label being edited there is nothing to end, and the calling command may go on.
    if (state() != QAbstractItemView::EditingState || !m_editor)
        return true;
    const QString text = m_editor->text();
    m_forcing = true;
    const bool renamed = RenameItem(currentItem(), text, true);
    m_forcing = false;
    // The message box may already have ended the edit, so both conditions are tested again.
    // Closing this way does not commit the text a second time.
    if (m_editor && state() == QAbstractItemView::EditingState)
        closeEditor(m_editor, QAbstractItemDelegate::RevertModelCache);
    // An empty label counts as a cancelled rename: the old name stays, yet Save or Write goes on.
    return renamed || text.trimmed().isEmpty();
}

void CKivoCPSTreeView::setChannelText(int index, const QString& name)
{
    if (QTreeWidgetItem* item = itemFor(ChannelPage, index))
        item->setText(0, name);
}

void CKivoCPSTreeView::showRestored(int kind, int index)
{
    try {
        RefreshTreeNode(m_channels, ProfileOutline::channelCount(m_session.root()));
        RefreshChannelIcons();
        QTreeWidgetItem* item = itemFor(kind, index);
        // The restored channel may no longer exist; then the Channels item is selected, and for
        // other pages the root.
        if (!item)
            item = kind == ChannelPage ? m_channels : topLevelItem(0);
        // The change handler would commit the edits of the page still open into the profile just
        // restored. It is held off, so the page and the commands are set explicitly afterwards.
        m_reverting = true;
        setCurrentItem(item);
        m_reverting = false;
        ShowPage(dataOf(item));
        UpdateCommandState();
    } catch (const CKivoCPSException& e) {
        m_session.showException(e);
    }
}

void CKivoCPSTreeView::contextMenuEvent(QContextMenuEvent* event)
{
    // A menu opened from the keyboard has no useful pointer position, so it belongs to the current
    // item and appears at that item's centre.
    QTreeWidgetItem* item = event->reason() == QContextMenuEvent::Mouse ? itemAt(event->pos()) : currentItem();
    if (!item)
        return;
    setCurrentItem(item);
    // The page being left may have refused its edits and kept the selection; the menu would then
    // act on a different item than the one clicked.
    if (currentItem() != item)
        return;
    UpdateCommandState(item);
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("TreeMenu"));
    menu.addAction(m_add);
    menu.addAction(m_delete);
    menu.addAction(m_rename);
    menu.addSeparator();
    menu.addAction(m_cut);
    menu.addAction(m_copy);
    menu.addAction(m_paste);
    const QPoint at = event->reason() == QContextMenuEvent::Mouse ? event->globalPos()
                                                                   : viewport()->mapToGlobal(visualItemRect(item).center());
    menu.exec(at);
}

void CKivoCPSTreeView::keyPressEvent(QKeyEvent* event)
{
    // While a label is edited the key is left to the base class, so it does not delete the
    // channel.
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier && state() != EditingState) {
        deleteSelected();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

} // namespace kivo
