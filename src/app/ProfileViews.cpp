/*
 * Connects a profile window to its tree and pages through one ProfileEditSession per window.
 * createTree() makes the session as a direct child of the frame, and the later calls that need it
 * look it up there, so the tree has to come before pages, undo or recorded changes. Edit commands
 * go either to the tree or to a focused channel table, each recognised by a cast that turns other
 * widgets away.
 */
#include "app/ProfileViews.h"

#include "app/CChildFrame.h"
#include "app/CKivoCPSApp.h"
#include "app/CMainFrame.h"
#include "app/CommandIds.h"
#include "profile/CKivoCPSDoc.h"
#include "settings/AppEnvironment.h"
#include "views/CBaseView.h"
#include "views/CKivoCPSTreeView.h"
#include "views/ChannelTableView.h"
#include "views/PageKind.h"
#include "views/ProfileEditSession.h"

#include <QAction>
#include <QUndoStack>

namespace kivo::app {

namespace {

// The profile window as the views see it: its page pane and its help pane.
class FrameHost : public QObject, public ProfileEditSession::Host {
public:
    FrameHost(CChildFrame& frame, QObject* owner) : QObject(owner), m_frame(frame) {}

    // The window makes its first page itself, after the tree.
    void showPage(int kind) override
    {
        // While the window has no page yet, a request from the tree is dropped; otherwise a
        // selection made during the tree's first update would create a page too early.
        if (m_frame.currentPage())
            m_frame.showPage(kind);
    }

    bool isHelpShown() const override { return m_frame.helpShown() && m_frame.helpView(); }

    // A topic "page.htm#anchor" of the language's help file.
    void showHelpTopic(const QString& pageName) override { m_frame.showHelpTopic(pageName); }

private:
    CChildFrame& m_frame;
};

// Null until createTree() has run for this frame. Searching direct children only is enough because
// the session is parented to the frame itself.
ProfileEditSession* sessionOf(CChildFrame& frame) { return frame.findChild<ProfileEditSession*>(QString(), Qt::FindDirectChildrenOnly); }

} // namespace

QWidget* ProfileViews::createTree(CChildFrame& frame, QWidget* parent)
{
    CKivoCPSApp* app = CKivoCPSApp::instance();
    // a new tree (after a read replaced the profile) starts a new session, with a new undo stack;
    // the old one goes once the old tree and page, which still refer to it, are gone
    if (ProfileEditSession* old = sessionOf(frame)) {
        // Taken off the frame at once, so that sessionOf() finds only the new session while the
        // old one waits for its deferred deletion.
        old->setParent(nullptr);
        old->deleteLater();
    }
    ProfileEditSession::Services services;
    services.catalog = &app->environment().catalog();
    services.decimalSeparator = app->environment().decimalSeparator();
    services.prompter = &app->prompter();
    services.installPath = app->environment().installPath();
    auto* session = new ProfileEditSession(frame.document(), services, &frame);
    // The host belongs to the session and goes with it.
    session->setHost(new FrameHost(frame, session));

    auto* tree = new CKivoCPSTreeView(*session, parent);
    CMainFrame& main = frame.mainFrame();
    // Copies the state of the tree's Add, Delete and Rename actions into the main window's flags,
    // then has it refresh its commands. Cut, Copy and Paste have no flag here;
    // treeCommandEnabled() reads their actions directly, but their changes need the same refresh.
    const auto flags = [tree, &main] {
        main.flags().addAllowed = tree->addChannelAction()->isEnabled();
        main.flags().deleteAllowed = tree->deleteChannelAction()->isEnabled();
        main.flags().renameAllowed = tree->renameChannelAction()->isEnabled();
        main.updateCommands();
    };
    // With the tree as context object, these connections end when the tree is destroyed, so the
    // lambda cannot run with a dangling tree pointer.
    for (QAction* a : {tree->addChannelAction(), tree->deleteChannelAction(), tree->renameChannelAction(),
                       tree->cutChannelAction(), tree->copyChannelAction(), tree->pasteChannelAction()})
        QObject::connect(a, &QAction::changed, tree, flags);
    QObject::connect(session->undoStack(), &QUndoStack::indexChanged, &main, &CMainFrame::updateCommands);
    QObject::connect(session->undoStack(), &QUndoStack::cleanChanged, &frame, &CChildFrame::updateTitle);
    // Runs after the connections are made, so that action changes during the first update already
    // reach the main window.
    tree->OnInitialUpdate();
    return tree;
}

QWidget* ProfileViews::createPage(CChildFrame& frame, int kind, QWidget* parent)
{
    ProfileEditSession* session = sessionOf(frame);
    // Without a session there is nothing to edit, and the caller gets null instead of a page.
    return session ? session->createPage(kind, parent) : nullptr;
}

bool ProfileViews::commitEdits(QWidget* page)
{
    auto* view = qobject_cast<CBaseView*>(page);
    // A page that is no CBaseView, or no page at all, has no edits to refuse and counts as
    // committed.
    return !view || view->CommitEdits();
}

bool ProfileViews::treeCommand(QWidget* widget, int commandId)
{
    auto* tree = qobject_cast<CKivoCPSTreeView*>(widget);
    if (!tree)
        return false;
    switch (commandId) {
    case IdEditAdd: tree->addCommand(); return true;
    case IdEditDelete: tree->deleteSelected(); return true;
    case IdEditRename: tree->startRename(); return true;
    case IdEditCut: tree->cutSelected(); return true;
    case IdEditCopy: tree->copySelected(); return true;
    case IdEditPaste: tree->pasteClipboard(); return true;
    // Any other command, such as Save, first ends a rename in progress; the result is then false
    // when the name was refused, not when the command is unknown.
    default: return finishTreeEdit(tree);
    }
}

bool ProfileViews::treeCommandEnabled(QWidget* widget, int commandId)
{
    auto* tree = qobject_cast<CKivoCPSTreeView*>(widget);
    if (!tree)
        return false;
    switch (commandId) {
    case IdEditCut: return tree->cutChannelAction()->isEnabled();
    case IdEditCopy: return tree->copyChannelAction()->isEnabled();
    case IdEditPaste: return tree->pasteChannelAction()->isEnabled();
    // Add, Delete and Rename end up here as false; their state travels through the flags set in
    // createTree().
    default: return false;
    }
}

// The focused widget itself must be the table. A cell editor inside it does not count, and neither
// does null.
bool ProfileViews::takesEditCommands(QWidget* focus) { return qobject_cast<ChannelTableView*>(focus) != nullptr; }

void ProfileViews::focusCommand(QWidget* focus, int commandId)
{
    auto* table = qobject_cast<ChannelTableView*>(focus);
    if (!table)
        return;
    switch (commandId) {
    case IdEditDelete: table->deleteSelected(); break;
    case IdEditRename: table->editCurrent(); break;
    case IdEditCopy: table->copySelected(); break;
    // Copying has to come first, since the rows are gone after the deletion.
    case IdEditCut:
        table->copySelected();
        table->deleteSelected();
        break;
    case IdEditPaste: table->paste(); break;
    default: break;
    }
}

bool ProfileViews::focusCommandEnabled(QWidget* focus, int commandId)
{
    auto* table = qobject_cast<ChannelTableView*>(focus);
    if (!table)
        return false;
    switch (commandId) {
    case IdEditDelete:
    case IdEditCopy:
    // These three need selected rows, while Rename needs only a current cell, so Rename can be
    // enabled when Delete is not.
    case IdEditCut: return !table->selectedRowList().isEmpty();
    case IdEditRename: return table->currentIndex().isValid();
    case IdEditPaste: return table->canPaste();
    default: return false;
    }
}

bool ProfileViews::finishTreeEdit(QWidget* widget)
{
    auto* tree = qobject_cast<CKivoCPSTreeView*>(widget);
    // True when there is no such tree, so a placeholder tree never blocks a command.
    return !tree || tree->finishRename();
}

void ProfileViews::documentSaved(CChildFrame& frame)
{
    if (ProfileEditSession* session = sessionOf(frame))
        session->markSaved();
}

QUndoStack* ProfileViews::undoStack(CChildFrame& frame)
{
    ProfileEditSession* session = sessionOf(frame);
    return session ? session->undoStack() : nullptr;
}

bool ProfileViews::recordChange(CChildFrame& frame, const EditOutcome& outcome, const QString& text)
{
    ProfileEditSession* session = sessionOf(frame);
    if (!session)
        return false;
    // The step is recorded against the Channels page, whichever page the window is showing.
    session->recordApplied(outcome, text, {ChannelsPage, 0});
    return true;
}

} // namespace kivo::app
