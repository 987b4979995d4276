/*
 * Works in an open profile window as a user does, with clicks in the tree and typing on the pages,
 * and checks the document, the undo steps and the saved file behind it. The helpers pick a tree
 * item and find controls on the current page by object name. A rule refuses a value through a
 * numbered message box, so its OK is queued before the key or command that commits the value.
 * Where focus matters, the frame is activated first, because commands and commits follow the
 * focused widget.
 */
#include "AppRig.h"

#include "app/CommandIds.h"
#include "profile/CKivoCPSDoc.h"
#include "profile/ChannelTable.h"
#include "views/CChannelView.h"
#include "views/CChannelsView.h"
#include "views/ChannelTableView.h"
#include "views/CKivoCPSTreeView.h"
#include "views/PageKind.h"

#include <QApplication>
#include <QComboBox>
#include <QUndoStack>
#include <QDir>
#include <QLineEdit>
#include <QItemSelectionModel>
#include <QTest>

using namespace kivo;
using namespace kivo::app;
using namespace kivo::test;

namespace {

// Gives null when the window's tree is of another class, which the first test checks for.
CKivoCPSTreeView* treeOf(CChildFrame* child) { return qobject_cast<CKivoCPSTreeView*>(child->tree()); }

// Clicks a channel's item in the window's tree.
void selectChannel(CChildFrame* child, int index)
{
    CKivoCPSTreeView* tree = treeOf(child);
    QTreeWidgetItem* item = tree->itemFor(ChannelPage, index);
    // The position of an item is known only when the tree is laid out, so the click waits until
    // the tree is visible.
    ASSERT_TRUE(AppRig::waitFor([tree] { return tree->isVisible(); }));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
}

QString scramble(CChildFrame* child)
{
    // Reads the first channel from the document and not from the page, so it shows whether an edit
    // has really arrived there.
    CDataItem channels, channel;
    child->document().RootItem().GetChildByName(QStringLiteral("channels"), channels);
    channels.GetChildByIndex(0, channel);
    return channel.GetAttributeValue(QStringLiteral("scramble_code")).toString();
}

} // namespace

// The views in the profile window: a change on a page, Edit Undo and Redo from the menu, and a save
// that makes the state the unmodified one.
TEST(ProfileWindow, EditUndoRedoAndSave)
{
    AppRig rig;
    CChildFrame* child = rig.app().newFromTemplate(rig.templatePath(QStringLiteral("Q5 UHF Display 19 Channels")));
    ASSERT_TRUE(child);
    ASSERT_TRUE(treeOf(child));
    // A profile just made from a template has no step to take back.
    EXPECT_FALSE(rig.action(IdEditUndo)->isEnabled());
    selectChannel(child, 0);
    ASSERT_TRUE(qobject_cast<CChannelView*>(child->currentPage()));
    auto* list = child->currentPage()->findChild<QComboBox*>(QStringLiteral("1023"));
    list->setFocus();
    // One key press moves the list from entry 0 to entry 1, and the document must have the new
    // value at once, without a separate commit.
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(scramble(child), "1");
    EXPECT_TRUE(child->document().IsModified());
    EXPECT_TRUE(rig.action(IdEditUndo)->isEnabled());

    rig.trigger(IdEditUndo);
    EXPECT_EQ(scramble(child), "0");
    EXPECT_FALSE(child->document().IsModified());
    // The list is found again instead of using the earlier pointer, so the check holds even if the
    // undo has rebuilt the page.
    EXPECT_EQ(child->currentPage()->findChild<QComboBox*>(QStringLiteral("1023"))->currentIndex(), 0);
    rig.trigger(IdEditRedo);
    EXPECT_EQ(scramble(child), "1");

    const QString path = rig.temp.file(QStringLiteral("saved.rc9"));
    // Saving under a path first gives the document its file, so that the Save command below has no
    // name to ask for.
    ASSERT_TRUE(child->document().DoSave(path, true));
    rig.trigger(IdFileSave);
    EXPECT_FALSE(child->document().IsModified());
    rig.trigger(IdEditUndo);
    // The saved state is the one with value 1. Undo returns to value 0, and although that is how
    // the profile was made, it now differs from what is saved.
    EXPECT_TRUE(child->document().IsModified()); // before the saved state
}

// Save with a channel's label being edited: the name goes to the rules first, and a refused one
// stops the save after its message.
TEST(ProfileWindow, SaveEndsTheLabelEditFirst)
{
    AppRig rig;
    CChildFrame* child = rig.app().newFromTemplate(rig.templatePath(QStringLiteral("Q5 UHF Display 19 Channels")));
    ASSERT_TRUE(child);
    const QString path = rig.temp.file(QStringLiteral("named.rc9"));
    ASSERT_TRUE(child->document().DoSave(path, true));
    // Kept byte for byte, to show later that the refused save has not touched the file.
    const QByteArray saved = readAll(path);
    selectChannel(child, 0);
    CKivoCPSTreeView* tree = treeOf(child);
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_F2);
    // The label's editor has no name to search for, but once F2 has opened it, it is the widget
    // with the focus.
    auto* editor = qobject_cast<QLineEdit*>(tree->window()->focusWidget());
    ASSERT_TRUE(editor);
    editor->selectAll();
    // The second channel already has this name, so the rules refuse it for the first one.
    QTest::keyClicks(editor, QStringLiteral("CHAN 2"));
    // The message comes up inside the Save command, before anything is written.
    rig.modal.click(QStringLiteral("OK"));
    rig.trigger(IdFileSave);
    ASSERT_TRUE(AppRig::waitFor([&] { return rig.modal.done(); }));
    EXPECT_EQ(rig.modal.numbers, QList<int>{298});
    EXPECT_EQ(readAll(path), saved) << "nothing saved";
    // The label edit is over even though its text was refused.
    EXPECT_FALSE(tree->isRenaming());
}

// Rename while a control of the channel's page has the focus, by F2 and by the menu: the page's
// name field takes it, Enter commits, a refused name keeps the old one after its message.
TEST(ProfileWindow, RenameFromTheChannelPage)
{
    AppRig rig;
    CChildFrame* child = rig.app().newFromTemplate(rig.templatePath(QStringLiteral("Q5 UHF Display 19 Channels")));
    ASSERT_TRUE(child);
    rig.frame().activateWindow();
    // Focus changes take effect only in an active window, and activation is left to the window
    // system, so it has to be waited for.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&rig.frame()));
    selectChannel(child, 0);
    CKivoCPSTreeView* tree = treeOf(child);
    auto* list = child->currentPage()->findChild<QComboBox*>(QStringLiteral("1023"));
    auto* name = child->currentPage()->findChild<QLineEdit*>(QStringLiteral("1085"));
    ASSERT_TRUE(list && name);

    list->setFocus();
    // The key goes to a list and not to the tree, which is the case that must end up in the name
    // field.
    QTest::keyClick(list, Qt::Key_F2);
    ASSERT_TRUE(name->hasFocus());
    // The whole name is selected, so the typed text replaces it: the result is GATE and not CHAN
    // 1GATE.
    EXPECT_EQ(name->selectedText(), "CHAN 1");
    // Just one editor may be open for a name; the tree's own must stay closed here.
    EXPECT_FALSE(tree->isRenaming());
    QTest::keyClicks(name, QStringLiteral("GATE"));
    QTest::keyClick(name, Qt::Key_Return);
    // The tree is read instead of the field, since the new name reaches it only after being
    // accepted.
    EXPECT_EQ(tree->itemFor(ChannelPage, 0)->text(0), "GATE");

    list->setFocus();
    rig.trigger(IdEditRename);
    // The focus may move after the command has returned, so it is polled here, unlike after the
    // key above.
    ASSERT_TRUE(AppRig::waitFor([name] { return name->hasFocus(); }));
    EXPECT_EQ(name->selectedText(), "GATE");
    // Queued before typing, because Return opens the message at once.
    rig.modal.click(QStringLiteral("OK"));
    QTest::keyClicks(name, QStringLiteral("CHAN 2"));
    QTest::keyClick(name, Qt::Key_Return);
    ASSERT_TRUE(AppRig::waitFor([&] { return rig.modal.done(); }));
    EXPECT_EQ(rig.modal.numbers, QList<int>{298});
    EXPECT_EQ(tree->itemFor(ChannelPage, 0)->text(0), "GATE");
}

namespace {

// Clicks the tree item of a page and types into one of its fields, leaving the focus there.
QLineEdit* typeOnPage(CChildFrame* child, int kind, const char* fieldId, const QString& text)
{
    // The page is changed through the tree, so moving to it follows the same path as a user's
    // click.
    CKivoCPSTreeView* tree = treeOf(child);
    QTreeWidgetItem* item = tree->itemFor(kind, 0);
    EXPECT_TRUE(AppRig::waitFor([tree] { return tree->isVisible(); }));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    auto* field = child->currentPage()->findChild<QLineEdit*>(QLatin1String(fieldId));
    EXPECT_TRUE(field) << fieldId;
    // A function with a result cannot use ASSERT, so the failure is recorded and null returned;
    // the callers stop on it.
    if (!field)
        return nullptr;
    QTest::mouseClick(field, Qt::LeftButton);
    field->selectAll();
    // Nothing commits the text here. With an empty text no key is sent and the content stays as it
    // was, which lets a caller use this helper just to reach a field.
    QTest::keyClicks(field, text);
    return field;
}

} // namespace

// What was typed and not yet committed is part of the document on every way a profile closes:
// the close asks to save it, Cancel keeps the window with the text, Yes saves it.
TEST(ProfileWindow, EveryCloseCommitsWhatWasTypedThenAsks)
{
    struct Page {
        // An item kind of the tree, the object name of a field on its page, and a text that the
        // field's rules accept.
        const char* name;
        int kind;
        const char* field;
        const char* typed;
    };
    struct Close {
        const char* name;
        // The way of closing is a function, so the same steps can run through a command of the
        // frame or through the window itself.
        std::function<void(AppRig&, CChildFrame*)> close;
    };
    const Page pages[] = {{"general settings", GeneralSettingsPage, "1003", "HELLO"},
                          {"customized PL", CustomizedPLPage, "1084", "100.0"},
                          {"customized DPL", CustomizedDPLPage, "1092", "025"}};
    const Close closes[] = {{"File > Close", [](AppRig& rig, CChildFrame*) { rig.trigger(IdFileClose); }},
                            {"File > Exit", [](AppRig& rig, CChildFrame*) { rig.trigger(IdAppExit); }},
                            {"the window's close button", [](AppRig&, CChildFrame* child) { child->close(); }}};
    // Three pages by three ways of closing make nine runs, each with a rig of its own so that no
    // run sees the state of another.
    for (const Page& page : pages) {
        for (const Close& close : closes) {
            SCOPED_TRACE(std::string(page.name) + ", " + close.name);
            AppRig rig;
            const QString path = rig.temp.file(QStringLiteral("typed.rc9"));
            CChildFrame* child = rig.app().newFromTemplate(rig.templatePath(QStringLiteral("Q5 UHF Display 19 Channels")));
            ASSERT_TRUE(child);
            // Leaves the document unmodified and with a file name. The question can then come only
            // from the typed text, and Yes can save without asking for a path.
            ASSERT_TRUE(child->document().DoSave(path, true));
            ASSERT_FALSE(child->document().IsModified());
            QLineEdit* field = typeOnPage(child, page.kind, page.field, QString::fromLatin1(page.typed));
            ASSERT_TRUE(field);

            rig.modal.click(QStringLiteral("Cancel"));
            close.close(rig, child);
            ASSERT_TRUE(AppRig::waitFor([&] { return rig.modal.done(); }));
            // The question itself proves the commit: had the text stayed in the field alone, the
            // document would be unmodified and would close silently.
            EXPECT_EQ(rig.modal.messages, QStringList{"Save changes to typed.rc9?"});
            ASSERT_EQ(rig.frame().childFrames().size(), 1) << "Cancel keeps the window";
            EXPECT_TRUE(child->document().IsModified());
            // The field's pointer is still good here because Cancel has kept the window and its
            // page.
            EXPECT_EQ(field->text(), QString::fromLatin1(page.typed));

            rig.modal.click(QStringLiteral("Yes"));
            close.close(rig, child);
            // Exit may take the main frame away entirely, so its existence is tested before its
            // child windows are counted.
            ASSERT_TRUE(AppRig::waitFor([&] { return rig.modal.done() && (!rig.app().mainFrame() || rig.frame().childFrames().isEmpty()); }));
            // The frame can be hidden a moment before it is gone; starting again in between would
            // meet the old run.
            if (rig.app().mainFrame() && !rig.frame().isVisible()) { // Exit ended the program
                ASSERT_TRUE(AppRig::waitFor([&] { return !rig.app().mainFrame(); }));
            }
            // After an exit the application is started again on the same installation; the other
            // two ways leave it running.
            if (!rig.app().mainFrame()) {
                ASSERT_TRUE(rig.start());
            }
            CChildFrame* again = rig.app().OpenDocumentFile(path);
            ASSERT_TRUE(again);
            // Called with an empty text, so it opens the page and returns the field with what was
            // read from the saved file.
            QLineEdit* reopened = typeOnPage(again, page.kind, page.field, QString());
            ASSERT_TRUE(reopened);
            EXPECT_EQ(reopened->text(), QString::fromLatin1(page.typed));
        }
    }
}

// Each accepted change is one step of Edit > Undo, also after a refusal: a refused power-up text,
// an accepted one, then a back light change; the first Undo takes back the back light alone.
TEST(ProfileWindow, ARefusalLeavesNoStepBehind)
{
    struct Case {
        const char* leave;
        Qt::Key key;
    };
    // Return keeps the focus in the field, while Tab tries to move it on, so the two keys reach
    // the commit by different ways.
    for (const Case& c : {Case{"Enter", Qt::Key_Return}, Case{"Tab", Qt::Key_Tab}}) {
        SCOPED_TRACE(c.leave);
        AppRig rig;
        CChildFrame* child = rig.app().newFromTemplate(rig.templatePath(QStringLiteral("Q5 UHF Display 19 Channels")));
        ASSERT_TRUE(child);
        // Counting on the stack is stricter than looking at the Undo command, which cannot tell
        // one step from two.
        QUndoStack* undo = rig.frame().activeUndoStack();
        ASSERT_TRUE(undo);
        rig.frame().activateWindow(); // the focus moves as on a desktop
        ASSERT_TRUE(QTest::qWaitForWindowActive(&rig.frame()));
        QLineEdit* powerUp = typeOnPage(child, GeneralSettingsPage, "1003", QStringLiteral("HI#"));
        ASSERT_TRUE(powerUp);
        // The refusal is shown while the key is being handled, so its answer must be waiting by
        // then.
        rig.modal.click(QStringLiteral("OK"));
        QTest::keyClick(powerUp, c.key);
        ASSERT_TRUE(AppRig::waitFor([&] { return rig.modal.done(); }));
        EXPECT_EQ(rig.modal.numbers, QList<int>{280});
        EXPECT_EQ(undo->count(), 0) << "a refusal is no step";
        EXPECT_EQ(powerUp->text(), QStringLiteral("HI#")) << "the refused text stays to be mended";
        rig.frame().activateWindow(); // the message box gone, the window is active again
        ASSERT_TRUE(QTest::qWaitForWindowActive(&rig.frame()));
        // Polled for up to two seconds, as the focus returns only after the message box has closed
        // and the frame is active again.
        EXPECT_TRUE(AppRig::waitFor([&] { return QApplication::focusWidget() == powerUp; }, 2000)) << "and keeps the focus";
        powerUp->selectAll();
        QTest::keyClicks(powerUp, QStringLiteral("HELLO"));
        QTest::keyClick(powerUp, c.key);
        // One step in total: the refused attempt has left nothing below the accepted one.
        EXPECT_EQ(undo->count(), 1);
        auto* backLight = child->currentPage()->findChild<QComboBox*>(QStringLiteral("1060"));
        ASSERT_TRUE(backLight);
        const int light = backLight->currentIndex();
        backLight->setFocus();
        // At the first entry Up would change nothing, so the direction depends on where the list
        // stands. The check after it makes sure that there really was a change to undo.
        QTest::keyClick(backLight, light == 0 ? Qt::Key_Down : Qt::Key_Up);
        ASSERT_NE(backLight->currentIndex(), light);
        EXPECT_EQ(undo->count(), 2);
        EXPECT_EQ(rig.modal.numbers, QList<int>{280}) << "nothing else refused";

        rig.trigger(IdEditUndo);
        // Both controls are looked up again after the undo, in case the page has been filled with
        // new ones.
        backLight = child->currentPage()->findChild<QComboBox*>(QStringLiteral("1060"));
        powerUp = child->currentPage()->findChild<QLineEdit*>(QStringLiteral("1003"));
        EXPECT_EQ(backLight->currentIndex(), light);
        EXPECT_EQ(powerUp->text(), QStringLiteral("HELLO")) << "the accepted text is a step of its own";
        rig.trigger(IdEditUndo);
        powerUp = child->currentPage()->findChild<QLineEdit*>(QStringLiteral("1003"));
        // The text from before is not spelled out; it is enough that the accepted one is gone and
        // the document counts as unmodified.
        EXPECT_NE(powerUp->text(), QStringLiteral("HELLO"));
        EXPECT_FALSE(child->document().IsModified()) << "two steps back is the profile as it was made";
    }
}

// With the focus in the Channels page's table, Edit > Delete deletes the rows selected there (not
// the tree's channel) and Edit > Rename edits the current cell; both one undo step.
TEST(ProfileWindow, EditMenuActsOnTheChannelTable)
{
    AppRig rig;
    CChildFrame* child = rig.app().newFromTemplate(rig.templatePath(QStringLiteral("Q5 UHF Display 19 Channels")));
    ASSERT_TRUE(child);
    rig.frame().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&rig.frame()));
    CKivoCPSTreeView* tree = treeOf(child);
    ASSERT_TRUE(AppRig::waitFor([tree] { return tree->isVisible(); }));
    // Clicks the parent item of the channels, which opens the table page and leaves the tree
    // without a single channel chosen.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(tree->channelsItem()).center());
    auto* page = qobject_cast<CChannelsView*>(child->currentPage());
    ASSERT_TRUE(page);
    ChannelTableView* table = page->channelTable();
    table->setFocus();
    ASSERT_TRUE(AppRig::waitFor([table] { return table->hasFocus(); }));
    // Rows count from 0, so these are the fifth and sixth of the six channels.
    table->selectRows({4, 5});
    // NoUpdate moves the current cell without touching the selection. With a selecting flag the
    // two rows could shrink to one before the delete.
    table->selectionModel()->setCurrentIndex(table->model()->index(4, table->columnOf(ChannelTable::Name)), QItemSelectionModel::NoUpdate);
    // The selection was made in code, so the commands are brought up to date by hand before their
    // state is read.
    rig.frame().updateCommands();
    ASSERT_TRUE(rig.action(IdEditDelete)->isEnabled());
    rig.trigger(IdEditDelete);
    // The tree and the table must both go from six to four, as they show the same channels.
    EXPECT_EQ(tree->channelsItem()->childCount(), 4);
    EXPECT_EQ(table->model()->rowCount(), 4);

    table->selectRows({1});
    // Rename works on the current cell, so the Name column has to be current and not just its row
    // selected.
    table->selectionModel()->setCurrentIndex(table->model()->index(1, table->columnOf(ChannelTable::Name)), QItemSelectionModel::NoUpdate);
    rig.trigger(IdEditRename);
    auto* field = table->findChild<QLineEdit*>(QStringLiteral("cellEditor"));
    ASSERT_TRUE(field);
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("GATE"));
    QTest::keyClick(field, Qt::Key_Return);
    // The tree's label shows that the edit has gone through the document and has not stayed in the
    // table.
    ASSERT_TRUE(AppRig::waitFor([tree] { return tree->itemFor(ChannelPage, 1)->text(0) == QLatin1String("GATE"); }));

    // The first undo takes back the rename and the second the deletion. Six channels after just
    // two steps show that both rows were deleted as one step.
    rig.trigger(IdEditUndo);
    rig.trigger(IdEditUndo);
    EXPECT_EQ(tree->channelsItem()->childCount(), 6);
    EXPECT_EQ(tree->itemFor(ChannelPage, 1)->text(0), "CHAN 2");
}
