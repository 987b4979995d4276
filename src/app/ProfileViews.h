#pragma once

#include "app/ProfileViewFactory.h"

namespace kivo::app {

// The navigation tree and the pages of the views, with the profile's undo stack, in a profile
// window. The window's tree owns the editing session of its document.
class ProfileViews : public ProfileViewFactory {
public:
    QWidget* createTree(CChildFrame& frame, QWidget* parent) override;
    QWidget* createPage(CChildFrame& frame, int kind, QWidget* parent) override;
    bool commitEdits(QWidget* page) override;
    bool treeCommand(QWidget* tree, int commandId) override;
    bool treeCommandEnabled(QWidget* tree, int commandId) override;
    bool finishTreeEdit(QWidget* tree) override;
    bool takesEditCommands(QWidget* focus) override;
    void focusCommand(QWidget* focus, int commandId) override;
    bool focusCommandEnabled(QWidget* focus, int commandId) override;
    void documentSaved(CChildFrame& frame) override;
    QUndoStack* undoStack(CChildFrame& frame) override;
    bool recordChange(CChildFrame& frame, const EditOutcome& outcome, const QString& text) override;
};

} // namespace kivo::app
