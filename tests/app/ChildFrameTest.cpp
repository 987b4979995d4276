/*
 * Checks the help pane of a profile window: when it is shown, what height it takes, what it
 * displays and that it leaves the keyboard focus alone. Two of the tests hold the application back
 * with AppRig(false), write ShowContextHelp into the user hive and then start, so that the value
 * is there before a window opens. Toggles go through the menu command, and heights are awaited
 * with waitFor because the layout settles while events run. After ExitInstance the hive is read
 * again to see which choice was kept.
 */
#include "AppRig.h"

#include "app/CHelpSplitter.h"
#include "app/CHelpView.h"
#include "app/CommandIds.h"
#include "platform/Hive.h"
#include "platform/RegistryConfig.h"

#include <QApplication>
#include <QMdiArea>
#include <QSplitterHandle>
#include <QTest>

using namespace kivo;
using namespace kivo::app;
using namespace kivo::test;

namespace {

// To be called between AppRig(false) and start(). The Hive object ends with the function, so it is
// closed before the application starts.
void setUserHelpPreference(AppRig& rig, quint32 value)
{
    Hive user(rig.installation.userHive(), Hive::Access::ReadWrite);
    user.createKey(RegistryConfig::applicationKey());
    user.setValue(RegistryConfig::applicationKey(), QStringLiteral("ShowContextHelp"), RegValue::dword(value));
}

// Opens the hive anew to read what was stored. An absent value gives an empty optional, which
// differs from a stored 0.
std::optional<quint32> storedHelpPreference(AppRig& rig)
{
    return Hive(rig.installation.userHive(), Hive::Access::ReadOnly)
        .readDword(RegistryConfig::applicationKey(), QStringLiteral("ShowContextHelp"));
}

CChildFrame* newProfile(AppRig& rig)
{
    return rig.app().newFromTemplate(rig.templatePath(QStringLiteral("Q5 UHF Display 19 Channels")));
}

// -1 stands for "no pane" and cannot equal a real height, so a wait for 150 or 220 goes on until
// the pane exists.
int helpHeight(CChildFrame* c) { return c->helpView() ? c->helpView()->height() : -1; }

// Drags the bar between page and help pane by dy pixels, as the mouse would.
void dragHelpBar(CChildFrame* c, int dy)
{
    // Handle 1 is the bar between the first and second widget; QSplitter keeps handle 0 hidden.
    QSplitterHandle* handle = c->helpSplitter()->handle(1);
    const QPoint from = handle->rect().center();
    QTest::mousePress(handle, Qt::LeftButton, {}, from);
    // The move event names the left button as held down, because a splitter handle ignores moves
    // without it.
    QMouseEvent move(QEvent::MouseMove, QPointF(from + QPoint(0, dy)), handle->mapToGlobal(QPointF(from + QPoint(0, dy))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(handle, &move);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, from + QPoint(0, dy));
}

} // namespace

TEST(HelpPane, TogglesPerWindowAndKeepsTheDraggedHeight)
{
    AppRig rig(false);
    setUserHelpPreference(rig, 0);
    ASSERT_TRUE(rig.start());
    CChildFrame* first = newProfile(rig);
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->helpShown());
    EXPECT_EQ(first->helpView(), nullptr);
    rig.frame().updateCommands();
    EXPECT_FALSE(rig.action(IdHelpPane)->isChecked());

    rig.trigger(IdHelpPane);
    ASSERT_TRUE(first->helpShown());
    ASSERT_TRUE(AppRig::waitFor([&] { return helpHeight(first) == 150; })) << helpHeight(first);
    EXPECT_TRUE(rig.action(IdHelpPane)->isChecked());
    EXPECT_EQ(first->currentPage()->parentWidget(), first->helpSplitter()) << "the page sits above the help pane";

    // Dragging up by 70 takes the height from the page: 150 + 70 = 220.
    dragHelpBar(first, -70);
    ASSERT_TRUE(AppRig::waitFor([&] { return first->configuredHelpHeight() == 220; })) << first->configuredHelpHeight();
    rig.trigger(IdHelpPane);
    EXPECT_FALSE(first->helpShown());
    rig.trigger(IdHelpPane);
    ASSERT_TRUE(AppRig::waitFor([&] { return helpHeight(first) == 220; })) << helpHeight(first);

    // Maximised and restored again, the help pane keeps its height and the page takes the rest.
    first->showMaximized();
    // Height and window state are tested together, so the wait cannot end on the old height before
    // the window has been maximised.
    ASSERT_TRUE(AppRig::waitFor([&] { return helpHeight(first) == 220 && first->isMaximized(); }));
    first->showNormal();
    ASSERT_TRUE(AppRig::waitFor([&] { return helpHeight(first) == 220 && !first->isMaximized(); }));

    // A second window follows the preference; toggling it leaves the first alone.
    CChildFrame* second = newProfile(rig);
    ASSERT_TRUE(second);
    // The preference began as 0, but the last toggle in the first window switched its pane on, and
    // the second window follows that.
    EXPECT_TRUE(second->helpShown());
    rig.trigger(IdHelpPane);
    EXPECT_FALSE(second->helpShown());
    EXPECT_TRUE(first->helpShown());

    // The last toggle is what the next start uses.
    rig.app().ExitInstance();
    // The value is 0 although the first window still shows its pane: the toggle in the second
    // window came last.
    EXPECT_EQ(storedHelpPreference(rig), 0u);
}

TEST(HelpPane, ATopicThatCannotBeLoadedLeavesThePaneBlank)
{
    AppRig rig;
    CChildFrame* c = newProfile(rig);
    ASSERT_TRUE(c && c->helpView());
    const QString topic = rig.temp.write(QStringLiteral("topic.html"), "<html><body><p>Channel name</p></body></html>");
    c->helpView()->navigate(QUrl::fromLocalFile(topic));
    EXPECT_TRUE(c->helpView()->toPlainText().contains(QStringLiteral("Channel name")));
    c->helpView()->navigate(QUrl::fromLocalFile(rig.temp.file(QStringLiteral("missing.html"))));
    // The earlier topic must be gone as well, so that the pane does not explain the wrong thing.
    EXPECT_EQ(c->helpView()->toPlainText(), QString());
    EXPECT_EQ(c->helpView()->contextMenuPolicy(), Qt::NoContextMenu);
}

// The help pane explains the page and never takes the keyboard from it: Tab runs through the tree
// and the page's fields only, and a click in the pane leaves the focus where it was.
TEST(HelpPane, NeverTakesTheKeyboardFocus)
{
    AppRig rig(false);
    setUserHelpPreference(rig, 1);
    ASSERT_TRUE(rig.start());
    CChildFrame* child = newProfile(rig);
    ASSERT_TRUE(child);
    ASSERT_TRUE(child->helpShown());
    rig.frame().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&rig.frame()));
    child->tree()->setFocus();
    ASSERT_TRUE(AppRig::waitFor([&] { return QApplication::focusWidget() == child->tree(); }, 1000));
    bool backToTree = false;
    // The limit of 40 ends the test if Tab runs in a circle that leaves out the tree. The key goes
    // to whichever widget has the focus, which is checked to exist after each step.
    for (int i = 0; i < 40 && !backToTree; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        ASSERT_TRUE(now);
        EXPECT_FALSE(now == child->helpView() || child->helpView()->isAncestorOf(now)) << now->objectName().toStdString();
        backToTree = now == child->tree();
    }
    EXPECT_TRUE(backToTree) << "Tab from the last field goes to the tree";
    // The click is sent to the viewport, the child widget that receives mouse events in a scroll
    // area.
    QTest::mouseClick(child->helpView()->viewport(), Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), child->tree());
}
