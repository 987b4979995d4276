/*
 * Drives the channel tree of the profile window: which items a radio gets, and how channels are
 * added, deleted, renamed, cut, copied and pasted by menu and key. The tests compare the places
 * that have to agree after a change: the tree items, the profile's records and the page on show.
 * Tree positions count from 0 and channel records from 1, so child(0) belongs to channel[1].
 */
#include "ViewRig.h"

#include "views/CChannelView.h"
#include "views/CChannelsView.h"
#include "views/PageKind.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace kivo;
using namespace kivo::test;

namespace {

// Six channels are in use out of a possible 19, which leaves room both to delete and to add.
const QString kDisplay19 = QStringLiteral("Q5 UHF Display 19 Channels.rc9");

// The labels come back in tree order, so comparing the list checks the order as well as the names.
QStringList channelTexts(const ViewRig& rig)
{
    QStringList texts;
    for (int i = 0; i < rig.tree->channelsItem()->childCount(); ++i)
        texts << rig.tree->channelsItem()->child(i)->text(0);
    return texts;
}

// Returns the entries one level below the root, not the root itself, whose own label is checked
// separately.
QStringList topLevelTexts(const ViewRig& rig)
{
    QStringList texts;
    QTreeWidgetItem* top = rig.tree->topLevelItem(0);
    for (int i = 0; i < top->childCount(); ++i)
        texts << top->child(i)->text(0);
    return texts;
}

// Starts a label edit with F2 and types the text; Return ends it.
void typeLabel(ViewRig& rig, int index, const QString& text, bool finish = true)
{
    // F2 edits the current item, so the channel is selected and the tree focused before the key is
    // sent.
    rig.select(ChannelPage, index);
    rig.tree->setFocus();
    QTest::keyClick(rig.tree, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(rig.window.focusWidget());
    // A failed ASSERT leaves only this helper; the calling test carries on with its next line.
    ASSERT_TRUE(editor) << "no label editor";
    editor->selectAll();
    // Clears the label explicitly, because typing an empty text sends no keys and would leave the
    // old name in place.
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClicks(editor, text);
    // Without Return the editor stays open, which the save test needs.
    if (finish) {
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents(); // the editor commits through a queued call
    }
}

} // namespace

TEST(Tree, ItemsFollowTheRadiosLimits)
{
    // These entries are expected for every model in the table and in this order, with the optional
    // ones after them.
    const QStringList fixed = {"General Settings", "Audio Settings", "Buttons", "RF Frequency", "Channels"};
    // The channel count is the number in use, which can be lower than the one in the template's
    // name: 6 for the display model with 19. Among the models that scan, maxCodes 219 brings both
    // customized pages, 213 only the PL page and 122 neither.
    const struct {
        const char* templateName;
        int channels;
        QStringList optional;
    } cases[] = {
        {"Q5 UHF Display 19 Channels.rc9", 6, {"Scan List", "Customized PL", "Customized DPL"}}, // maxCodes 219
        {"Q5 VHF Display 16 Channels.rc9", 4, {"Scan List", "Customized PL"}},                   // 213
        {"Q5 Lite UHF 8 Channels.rc9", 8, {"Scan List"}},                                        // 122
        {"Q5 UHF Repeater 16 Channels.rc9", 4, {"Customized PL", "Customized DPL"}},             // no scan mode
    };
    for (const auto& c : cases) {
        ViewRig rig(QString::fromLatin1(c.templateName));
        ASSERT_TRUE(rig.tree);
        EXPECT_EQ(rig.tree->topLevelItem(0)->text(0), "Q5 & Q7");
        EXPECT_EQ(topLevelTexts(rig), fixed + c.optional) << c.templateName;
        EXPECT_EQ(rig.tree->channelsItem()->childCount(), c.channels) << c.templateName;
        // the root's page is shown first
        EXPECT_EQ(rig.currentPage->kind(), RadioInfoPage);
    }
}

// The smaller of the two numbers wins: with 12 announced and 8 records present, the tree shows 8.
TEST(Tree, ShowsOnlyTheChannelsInUse)
{
    // numberChannels beyond the records: the records; fewer: numberChannels
    ViewRig more(QStringLiteral("Q5 Lite UHF 8 Channels.rc9"), {.profile = {{"numberChannels=\"8\"", "numberChannels=\"12\""}}});
    EXPECT_EQ(more.tree->channelsItem()->childCount(), 8);
    ViewRig fewer(kDisplay19);
    EXPECT_EQ(fewer.tree->channelsItem()->childCount(), 6);
}

TEST(Tree, AddsUpToTheChannelLimitAndNoFurther)
{
    ViewRig rig(kDisplay19);
    rig.select(ChannelsPage);
    // Six channels exist, so the thirteen rounds bring the count from 7 to 19. Adding moves to the
    // new channel's page, which is why each round ends by going back to the channels page.
    for (int n = 7; n <= 19; ++n) {
        rig.useTreeMenu(rig.tree->channelsItem(), QStringLiteral("Add"));
        ASSERT_EQ(rig.tree->channelsItem()->childCount(), n);
        // the new channel is selected and its name field has the focus
        ASSERT_TRUE(rig.page<CChannelView>());
        EXPECT_EQ(rig.tree->currentItem()->text(0), QStringLiteral("CHAN %1").arg(n));
        EXPECT_EQ(rig.window.focusWidget(), rig.control<QLineEdit>(1085));
        rig.select(ChannelsPage);
    }
    EXPECT_EQ(rig.value("setting", "numberChannels"), "19");
    // full: the page's button and the tree's Add are disabled, and adding anyway changes nothing
    ASSERT_TRUE(rig.page<CChannelsView>());
    EXPECT_FALSE(rig.control<QToolButton>(1041)->isEnabled());
    rig.tree->setFocus();
    EXPECT_FALSE(rig.tree->addChannelAction()->isEnabled());
    // Goes past the disabled action on purpose: the method has to keep the limit itself, and
    // silently.
    rig.tree->AddNewItem(rig.tree->channelsItem());
    EXPECT_EQ(rig.tree->channelsItem()->childCount(), 19);
    EXPECT_TRUE(rig.messages().isEmpty());
}

// The button on the page has to do the same as the tree's Add: one more item, and the new
// channel's page opens.
TEST(Tree, ChannelsPageButtonAddsAChannel)
{
    ViewRig rig(QStringLiteral("Q7 UHF Rotary 16 Channels.rc9"));
    rig.select(ChannelsPage);
    rig.click(1041);
    EXPECT_EQ(rig.tree->channelsItem()->childCount(), 9);
    EXPECT_TRUE(rig.page<CChannelView>());
    EXPECT_EQ(rig.topics.value(0), "channels.htm#addchannel");
}

// The sections share one rig, which goes from six channels to five and then down to one.
TEST(Tree, DeletingRenumbersTheChannelsAndKeepsTheLastEnabledOne)
{
    ViewRig rig(kDisplay19);
    // delete channel 3 of 6 with the Delete key: the items below move up and keep their numbers
    rig.select(ChannelPage, 2);
    QTest::keyClick(rig.tree, Qt::Key_Delete);
    EXPECT_EQ(channelTexts(rig), QStringList({"CHAN 1", "CHAN 2", "CHAN 4", "CHAN 5", "CHAN 6"}));
    // The index stored in an item has to move up with it. Otherwise CHAN 4 would still point to
    // index 3, where CHAN 5 is now.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(CKivoCPSTreeView::dataOf(rig.tree->channelsItem()->child(i)), ItemData(ChannelPage, i));
    // The page shows the channel that took the deleted one's place: its name is still CHAN 4, but
    // its position is now 3.
    EXPECT_EQ(rig.page<CChannelView>()->control(1058)->property("text").toString(), "CHAN 4 (3)");
    EXPECT_EQ(rig.value("setting", "numberChannels"), "5");

    // channel 1 is a preset channel: the rules ask first; No keeps it
    rig.prompter.answers = {Prompter::No};
    rig.select(ChannelPage, 0);
    rig.useTreeMenu(rig.tree->currentItem(), QStringLiteral("Delete"));
    EXPECT_EQ(rig.messages().last(), 401);
    EXPECT_EQ(rig.tree->channelsItem()->childCount(), 5);

    // down to one channel: it cannot go
    rig.prompter.answers = {Prompter::Yes, Prompter::Yes, Prompter::Yes, Prompter::Yes};
    // Going from five channels to one takes four deletions, so the four prepared answers are
    // enough even if each of them asks.
    while (rig.tree->channelsItem()->childCount() > 1) {
        rig.select(ChannelPage, 0);
        QTest::keyClick(rig.tree, Qt::Key_Delete);
    }
    // Drops the questions asked on the way down, so that only the refusal of the last deletion is
    // counted.
    rig.prompter.shown.clear();
    rig.select(ChannelPage, 0);
    QTest::keyClick(rig.tree, Qt::Key_Delete);
    EXPECT_EQ(rig.messages(), QList<int>({338}));
    EXPECT_EQ(rig.tree->channelsItem()->childCount(), 1);
}

// The cases run in order on one rig, so the expected name is the one left after that step: refused
// and blank entries keep CHAN 1 until LOBBY is accepted. Blanks around a name are trimmed, so DOCK
// is stored without them.
TEST(Tree, RenamingGoesThroughTheRules)
{
    ViewRig rig(kDisplay19);
    const struct {
        const char* typed;
        const char* name;
        QList<int> messages;
    } cases[] = {
        {"CHAN 2", "CHAN 1", {298}}, // the name of another channel
        {"CHAN_3", "CHAN 1", {222}}, // a character the radio cannot show
        {"   ", "CHAN 1", {}},       // blanks: nothing changes, silently
        {"", "CHAN 1", {}},
        {"LOBBY", "LOBBY", {}},
        {"WAREHOUSE", "WAREHOUS", {}}, // the field takes 8 characters
        {" DOCK ", "DOCK", {}},
    };
    for (const auto& c : cases) {
        // Messages add up over the cases, and each case lists only its own.
        rig.prompter.shown.clear();
        typeLabel(rig, 0, QString::fromLatin1(c.typed));
        EXPECT_EQ(rig.tree->channelsItem()->child(0)->text(0), c.name) << c.typed;
        EXPECT_EQ(rig.value("channel[1]", "name"), c.name) << c.typed;
        EXPECT_EQ(rig.messages(), c.messages) << c.typed;
    }
    // the channel page shows the new name in its field and title
    EXPECT_EQ(rig.control<QLineEdit>(1085)->text(), "DOCK");
}

// The result of finishRename tells the caller whether it may go on: false after a refused name,
// true after an accepted one or when no edit is open.
TEST(Tree, SaveEndsALabelEditFirstAndStopsOnARefusal)
{
    ViewRig rig(kDisplay19);
    typeLabel(rig, 0, QStringLiteral("CHAN 2"), false);
    EXPECT_FALSE(rig.tree->finishRename());
    EXPECT_EQ(rig.messages(), QList<int>({298})); // once
    EXPECT_EQ(rig.value("channel[1]", "name"), "CHAN 1");
    // A refused edit is closed as well, so the old name stands and no editor is left open.
    EXPECT_FALSE(rig.tree->isRenaming());

    typeLabel(rig, 0, QStringLiteral("GATE"), false);
    EXPECT_TRUE(rig.tree->finishRename());
    EXPECT_EQ(rig.value("channel[1]", "name"), "GATE");
    EXPECT_TRUE(rig.tree->finishRename()); // nothing in progress
}

// The Channels item is a heading with a fixed text, so F2 must not open an editor on it.
TEST(Tree, OnlyChannelLabelsAreEdited)
{
    ViewRig rig(kDisplay19);
    rig.select(ChannelsPage);
    QTest::keyClick(rig.tree, Qt::Key_F2);
    EXPECT_FALSE(rig.tree->isRenaming());
}

TEST(Tree, ChannelsAreCutCopiedAndPasted)
{
    ViewRig rig(kDisplay19);
    rig.select(ChannelPage, 1);
    // A code other than the default makes the comparison below meaningful; a paste that forgot
    // rx_code could otherwise still match.
    rig.choose(1019, 12); // a receive code to carry along
    rig.useTreeMenu(rig.tree->currentItem(), QStringLiteral("Copy"));
    rig.useTreeMenu(rig.tree->channelsItem(), QStringLiteral("Paste"));
    ASSERT_EQ(rig.tree->channelsItem()->childCount(), 7);
    EXPECT_EQ(rig.tree->currentItem(), rig.tree->channelsItem()->child(6));
    // The new record is channel[7], the seventh item. Everything that makes up the channel is
    // copied except the name, which must stay unique.
    for (const char* attribute : {"rx_freq_ndx", "tx_freq_ndx", "rx_code", "tx_code", "scramble_code"})
        EXPECT_EQ(rig.value("channel[7]", attribute), rig.value("channel[2]", attribute)) << attribute;
    EXPECT_EQ(rig.value("channel[7]", "name"), "CHAN 7"); // its own name is taken
    EXPECT_TRUE(rig.messages().isEmpty());
    QTest::keyClick(rig.tree, Qt::Key_Z, Qt::ControlModifier); // one step
    EXPECT_EQ(rig.tree->channelsItem()->childCount(), 6);

    // cut: the channel goes, and comes back under its own name
    rig.select(ChannelPage, 2);
    rig.useTreeMenu(rig.tree->currentItem(), QStringLiteral("Cut"));
    ASSERT_EQ(rig.tree->channelsItem()->childCount(), 5);
    rig.useTreeMenu(rig.tree->channelsItem(), QStringLiteral("Paste"));
    // Cutting CHAN 3 freed its name, so the paste can use it again. The channel comes back at the
    // end of the list, index 5, not at its old index 2.
    EXPECT_EQ(rig.tree->channelsItem()->child(5)->text(0), "CHAN 3");
}

// The copy is made in one rig and pasted in another, so what was copied has to outlast the window
// it came from.
TEST(Tree, PasteRefusesWhatTheProfileCannotHold)
{
    ViewRig repeater(QStringLiteral("Q5 UHF Repeater 16 Channels.rc9"));
    repeater.select(ChannelPage, 0);
    repeater.useTreeMenu(repeater.tree->currentItem(), QStringLiteral("Copy"));

    // another radio's frequencies
    ViewRig display(kDisplay19);
    display.select(ChannelsPage);
    display.useTreeMenu(display.tree->channelsItem(), QStringLiteral("Paste"));
    EXPECT_EQ(display.messages(), QList<int>({1803}));
    // The message has to name the frequency the display radio lacks, so that the user can see why
    // the paste failed.
    EXPECT_TRUE(display.prompter.shown.value(0).text.contains("455.050000 MHz"));
    EXPECT_EQ(display.tree->channelsItem()->childCount(), 6);

    // a full profile
    display.select(ChannelPage, 0);
    // This copy comes from the same profile, so its frequencies fit and only the channel limit can
    // refuse it.
    display.useTreeMenu(display.tree->currentItem(), QStringLiteral("Copy"));
    while (display.tree->channelsItem()->childCount() < 19)
        display.tree->AddNewItem(display.tree->channelsItem());
    display.prompter.shown.clear();
    display.useTreeMenu(display.tree->channelsItem(), QStringLiteral("Paste"));
    // A full profile has its own message, 1802, apart from the 1803 for a missing frequency.
    EXPECT_EQ(display.messages(), QList<int>({1802}));
    EXPECT_EQ(display.tree->channelsItem()->childCount(), 19);
}
