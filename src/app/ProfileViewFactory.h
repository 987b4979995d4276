#pragma once

#include "profile/EditOutcome.h"

class QUndoStack;
class QWidget;

namespace kivo::app {

class CChildFrame;

// What a profile window needs of its navigation tree and its pages. The views plug in by giving
// the application their factory (CKivoCPSApp::setViewFactory); until then a placeholder tree and an
// empty page pane are shown.
class ProfileViewFactory {
public:
    virtual ~ProfileViewFactory() = default;

    // The navigation tree of a profile window; it switches pages with frame.showPage(kind).
    virtual QWidget* createTree(CChildFrame& frame, QWidget* parent) = 0;
    // The page of a kind (0 radio information .. 9 customized DPL) for the window's document.
    virtual QWidget* createPage(CChildFrame& frame, int kind, QWidget* parent) = 0;
    // The page hook before Save, Write and Report: false when the page refuses its pending edits.
    virtual bool commitEdits(QWidget* page) { (void)page; return true; }
    // A command of the Edit menu or the tree's own step before Save, Write or Report; true when
    // the tree carried it out (Add, Delete, Rename).
    virtual bool treeCommand(QWidget* tree, int commandId) { (void)tree; (void)commandId; return false; }
    // Whether the tree would carry out a command of the Edit menu now (Cut, Copy, Paste of channels).
    virtual bool treeCommandEnabled(QWidget* tree, int commandId) { (void)tree; (void)commandId; return false; }
    // Whether the focused widget takes the Edit menu's commands itself (the Channels page's table);
    // then focusCommand carries one out and focusCommandEnabled tells whether it would now.
    virtual bool takesEditCommands(QWidget* focus) { (void)focus; return false; }
    virtual void focusCommand(QWidget* focus, int commandId) { (void)focus; (void)commandId; }
    virtual bool focusCommandEnabled(QWidget* focus, int commandId) { (void)focus; (void)commandId; return false; }
    // The tree's step before Save, Write and Report: a label edit in progress ends with its text;
    // false when the rules refused that name, and the command stops.
    virtual bool finishTreeEdit(QWidget* tree) { (void)tree; return true; }
    // The window's document was saved: its undo stack takes this state as the saved one.
    virtual void documentSaved(CChildFrame& frame) { (void)frame; }
    // A change already made in the window's document (an imported channel plan) as one undo step
    // named text; the tree and the page show it. False without an undo stack.
    virtual bool recordChange(CChildFrame& frame, const EditOutcome& outcome, const QString& text)
    {
        (void)frame; (void)outcome; (void)text;
        return false;
    }
    // Edit Undo and Redo of the window's profile; null without an undo stack.
    virtual QUndoStack* undoStack(CChildFrame& frame) { (void)frame; return nullptr; }
};

// The tree and page stand-ins of a window without the views.
class PlaceholderViewFactory : public ProfileViewFactory {
public:
    QWidget* createTree(CChildFrame& frame, QWidget* parent) override;
    QWidget* createPage(CChildFrame& frame, int kind, QWidget* parent) override;
};

} // namespace kivo::app
