#include "AppRig.h"

#include "app/CommandIds.h"
#include "profile/CKivoCPSDoc.h"
#include "views/CChannelView.h"
#include "views/CKivoCPSTreeView.h"
#include "views/PageKind.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTest>

using namespace kivo;
using namespace kivo::app;
using namespace kivo::test;

namespace {

CKivoCPSTreeView* treeOf(CChildFrame* child) { return qobject_cast<CKivoCPSTreeView*>(child->tree()); }

// Clicks a channel's item in the window's tree.
void selectChannel(CChildFrame* child, int index)
{
    CKivoCPSTreeView* tree = treeOf(child);
    QTreeWidgetItem* item = tree->itemFor(ChannelPage, index);
    ASSERT_TRUE(AppRig::waitFor([tree] { return tree->isVisible(); }));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
}

QString scramble(CChildFrame* child)
{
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
    EXPECT_FALSE(rig.action(IdEditUndo)->isEnabled());
    selectChannel(child, 0);
    ASSERT_TRUE(qobject_cast<CChannelView*>(child->currentPage()));
    auto* list = child->currentPage()->findChild<QComboBox*>(QStringLiteral("1023"));
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(scramble(child), "1");
    EXPECT_TRUE(child->document().IsModified());
    EXPECT_TRUE(rig.action(IdEditUndo)->isEnabled());

    rig.trigger(IdEditUndo);
    EXPECT_EQ(scramble(child), "0");
    EXPECT_FALSE(child->document().IsModified());
    EXPECT_EQ(child->currentPage()->findChild<QComboBox*>(QStringLiteral("1023"))->currentIndex(), 0);
    rig.trigger(IdEditRedo);
    EXPECT_EQ(scramble(child), "1");

    const QString path = rig.temp.file(QStringLiteral("saved.rc9"));
    ASSERT_TRUE(child->document().DoSave(path, true));
    rig.trigger(IdFileSave);
    EXPECT_FALSE(child->document().IsModified());
    rig.trigger(IdEditUndo);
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
    const QByteArray saved = readAll(path);
    selectChannel(child, 0);
    CKivoCPSTreeView* tree = treeOf(child);
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(tree->window()->focusWidget());
    ASSERT_TRUE(editor);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("CHAN 2"));
    rig.modal.click(QStringLiteral("OK"));
    rig.trigger(IdFileSave);
    ASSERT_TRUE(AppRig::waitFor([&] { return rig.modal.done(); }));
    EXPECT_EQ(rig.modal.numbers, QList<int>{298});
    EXPECT_EQ(readAll(path), saved) << "nothing saved";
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
    ASSERT_TRUE(QTest::qWaitForWindowActive(&rig.frame()));
    selectChannel(child, 0);
    CKivoCPSTreeView* tree = treeOf(child);
    auto* list = child->currentPage()->findChild<QComboBox*>(QStringLiteral("1023"));
    auto* name = child->currentPage()->findChild<QLineEdit*>(QStringLiteral("1085"));
    ASSERT_TRUE(list && name);

    list->setFocus();
    QTest::keyClick(list, Qt::Key_F2);
    ASSERT_TRUE(name->hasFocus());
    EXPECT_EQ(name->selectedText(), "CHAN 1");
    EXPECT_FALSE(tree->isRenaming());
    QTest::keyClicks(name, QStringLiteral("GATE"));
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(tree->itemFor(ChannelPage, 0)->text(0), "GATE");

    list->setFocus();
    rig.trigger(IdEditRename);
    ASSERT_TRUE(AppRig::waitFor([name] { return name->hasFocus(); }));
    EXPECT_EQ(name->selectedText(), "GATE");
    rig.modal.click(QStringLiteral("OK"));
    QTest::keyClicks(name, QStringLiteral("CHAN 2"));
    QTest::keyClick(name, Qt::Key_Return);
    ASSERT_TRUE(AppRig::waitFor([&] { return rig.modal.done(); }));
    EXPECT_EQ(rig.modal.numbers, QList<int>{298});
    EXPECT_EQ(tree->itemFor(ChannelPage, 0)->text(0), "GATE");
}
