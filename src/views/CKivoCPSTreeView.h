#pragma once

#include <QIcon>
#include <QList>
#include <QPointer>
#include <QTreeWidget>

class QAction;
class QLineEdit;
class QTimer;

namespace kivo {

class ProfileEditSession;

// The profile window's tree of pages: radio information at the root, the settings pages, the
// channels with their numbered icons, and the pages the radio's limits offer. Selecting an item
// shows its page; channels are added, deleted, renamed, cut, copied and pasted here.
class CKivoCPSTreeView : public QTreeWidget {
    Q_OBJECT
public:
    explicit CKivoCPSTreeView(ProfileEditSession& session, QWidget* parent = nullptr);
    ~CKivoCPSTreeView() override;

    // Builds the images and the items, shows the root's page and checks the channel frequencies.
    void OnInitialUpdate();
    void FillTree();
    // The channel icons afresh from the profile, while no radio transfer uses the cable.
    void RefreshChannelIcons();
    void RefreshTreeNode(QTreeWidgetItem* channels, int count);
    void AddNewItem(QTreeWidgetItem* item);
    void DelItem(QTreeWidgetItem* item);
    bool RenameItem(QTreeWidgetItem* item, const QString& text, bool forced);
    void UpdateCommandState(QTreeWidgetItem* item = nullptr);
    void ShowPage(quint32 itemData);

    // Ends a label edit in progress with its text, as Save, Write and Report do first; false when
    // the name was refused (the command then stops).
    bool finishRename();
    bool isRenaming() const { return state() == EditingState; }
    // The channel's item shows this name (after the channel page renamed it).
    void setChannelText(int index, const QString& name);
    // Brings the tree and the page back in line with the profile after an undo or redo.
    void showRestored(int kind, int index);

    QTreeWidgetItem* channelsItem() const { return m_channels; }
    QTreeWidgetItem* itemFor(int kind, int index = 0) const;
    static quint32 dataOf(const QTreeWidgetItem* item);

    // The tree's commands, enabled as its rules allow; the window's Edit menu shows the same actions.
    QAction* addChannelAction() const { return m_add; }
    QAction* deleteChannelAction() const { return m_delete; }
    QAction* renameChannelAction() const { return m_rename; }
    QAction* cutChannelAction() const { return m_cut; }
    QAction* copyChannelAction() const { return m_copy; }
    QAction* pasteChannelAction() const { return m_paste; }
    void clearCommandState();
    // The Add command: adds a channel when the Channels item or its page is shown.
    void addCommand();
    // The Delete command: deletes the selected channel (or says why it cannot), then refreshes.
    void deleteSelected();
    // The Rename command: label editing of the selected channel, or its page's name field when the
    // focus left the tree for the page.
    void startRename();
    // The selected channel to the clipboard (Cut deletes it too, as Delete does).
    void copySelected();
    void cutSelected();
    // The clipboard's channel as a new channel at the end, selected.
    void pasteClipboard();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    class NameDelegate;
    friend class NameDelegate;

    void onCurrentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    QTreeWidgetItem* addItem(QTreeWidgetItem* parent, const QString& text, int image, quint32 data);
    QIcon channelIcon(int index) const;
    void tryRefreshChannelIcons();

    ProfileEditSession& m_session;
    QList<QIcon> m_images;
    QTreeWidgetItem* m_channels = nullptr;
    bool m_ready = false;
    bool m_reverting = false;
    bool m_forcing = false; // a forced rename runs
    bool m_focusAway = false; // the focus went from the tree to another control
    NameDelegate* m_delegate;
    QPointer<QLineEdit> m_editor;
    QAction* m_add;
    QAction* m_delete;
    QAction* m_rename;
    QAction* m_cut;
    QAction* m_copy;
    QAction* m_paste;
    QTimer* m_iconRetry;
};

} // namespace kivo
