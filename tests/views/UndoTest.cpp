/*
 * Checks undo and redo across the profile window: changes are made on the pages or in the tree,
 * then stepped back and forward by key, and the profile, the page shown and the modified state are
 * compared along the way. One user action is one step however many attributes it writes, and a
 * refused change is no step. Whether the document counts as modified depends on where it stands
 * relative to the saved state, so undo can clear the mark as well as set it.
 */
#include "ViewRig.h"

#include "profile/CKivoCPSDoc.h"
#include "profile/ChannelEditor.h"
#include "views/CChannelView.h"
#include "views/PageKind.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QUndoStack>
#include <gtest/gtest.h>

using namespace kivo;
using namespace kivo::test;
using E = ChannelEditor;

namespace {

const QString kDisplay19 = QStringLiteral("Q5 UHF Display 19 Channels.rc9");

// Sends the key to the tree instead of calling the undo stack, so the shortcut is tested along
// with the step.
void undo(ViewRig& rig) { QTest::keyClick(rig.tree, Qt::Key_Z, Qt::ControlModifier); }
void redo(ViewRig& rig) { QTest::keyClick(rig.tree, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); }

} // namespace

TEST(Undo, StepsOverARefusedChangeAndComeBack)
{
    // The replaced rule refuses frequency index 5, which gives one accepted and one refused change
    // on the same channel.
    ViewRig rig(kDisplay19, {.rules = ViewRig::refuseChannelFrequency(5)});
    rig.select(ChannelPage, 1);
    rig.choose(E::Scramble, 2);
    rig.choose(E::RxFrequency, 5);
    EXPECT_EQ(rig.messages(), QList<int>({269}));
    EXPECT_EQ(rig.session->undoStack()->count(), 1); // the refusal is no step

    rig.select(RadioInfoPage); // undo comes back to the page of the change
    undo(rig);
    EXPECT_EQ(rig.value("channel[2]", "scramble_code"), "0");
    // The refused choice never reached the profile, so the frequency is still the one from before.
    EXPECT_EQ(rig.value("channel[2]", "rx_freq_ndx"), "1");
    ASSERT_TRUE(rig.page<CChannelView>());
    // Going back to the right kind of page is not enough: the change was on channel[2], so the
    // second item has to be current again.
    EXPECT_EQ(rig.tree->currentItem(), rig.tree->channelsItem()->child(1));
    EXPECT_EQ(rig.control<QComboBox>(E::Scramble)->currentText(), "OFF");
    EXPECT_FALSE(rig.doc->IsModified());

    redo(rig);
    EXPECT_EQ(rig.value("channel[2]", "scramble_code"), "2");
    EXPECT_EQ(rig.control<QComboBox>(E::Scramble)->currentText(), "Scramble Code 2");
    EXPECT_TRUE(rig.doc->IsModified());
}

// One choice that wrote several values (frequency, bandwidth, power, both sides) is one step, and
// undoing it goes back through the rules to every value before.
TEST(Undo, OneChoiceIsOneStep)
{
    // Gives the frequency a bandwidth and power of 1. With the template's zeros, choosing it would
    // leave those attributes as they were and prove nothing.
    ViewRig rig(kDisplay19, {.profile = {{"<frequency freq=\"446018750\" bandwidth=\"0\" power_level=\"0\" compander_lle_mode=\"2\" />",
                                          "<frequency freq=\"446018750\" bandwidth=\"1\" power_level=\"1\" compander_lle_mode=\"3\" />"}}});
    rig.select(ChannelPage, 0);
    rig.choose(E::RxFrequency, 1);
    // Choosing the receive frequency has to carry through to the transmit side before the single
    // step means anything.
    ASSERT_EQ(rig.value("channel[1]", "tx_bw"), "1");
    EXPECT_EQ(rig.session->undoStack()->count(), 1);
    undo(rig);
    for (const char* attribute : {"rx_freq_ndx", "tx_freq_ndx", "rx_bw", "tx_bw", "talkaround_power", "repeater_power"})
        EXPECT_EQ(rig.value("channel[1]", attribute), "0") << attribute;
    redo(rig);
    for (const char* attribute : {"rx_freq_ndx", "tx_freq_ndx", "rx_bw", "tx_bw", "talkaround_power", "repeater_power"})
        EXPECT_EQ(rig.value("channel[1]", attribute), "1") << attribute;
    EXPECT_TRUE(rig.messages().isEmpty());
}

// Follows rx_code through 0, 3 and 7 with the save at 3: only at 3 is the document unmodified,
// whether it is reached by undo from 7 or by redo from 0.
TEST(Undo, BackToTheSavedStateIsUnmodified)
{
    ViewRig rig(kDisplay19);
    rig.select(ChannelPage, 0);
    rig.choose(E::RxCode, 3);
    ASSERT_TRUE(rig.doc->IsModified());
    ASSERT_TRUE(rig.doc->DoSave(rig.data.install.file("saved.rc9")));
    // From here on the modified state is measured against the value 3, not against the profile as
    // it was loaded.
    rig.session->markSaved();
    EXPECT_FALSE(rig.doc->IsModified());

    rig.choose(E::RxCode, 7);
    EXPECT_TRUE(rig.doc->IsModified());
    undo(rig);
    EXPECT_EQ(rig.value("channel[1]", "rx_code"), "3");
    EXPECT_FALSE(rig.doc->IsModified());
    undo(rig); // before the saved state: modified again
    EXPECT_EQ(rig.value("channel[1]", "rx_code"), "0");
    EXPECT_TRUE(rig.doc->IsModified());
    redo(rig);
    EXPECT_FALSE(rig.doc->IsModified());
}

TEST(Undo, TreeChangesComeBackToo)
{
    ViewRig rig(kDisplay19);
    // a rename in the tree
    rig.select(ChannelPage, 2);
    rig.tree->setFocus();
    QTest::keyClick(rig.tree, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(rig.window.focusWidget());
    ASSERT_TRUE(editor);
    editor->selectAll();
    QTest::keyClicks(editor, "DOCK");
    QTest::keyClick(editor, Qt::Key_Return);
    // The label editor commits through a queued call, so the name is not in the profile until
    // events have run.
    QCoreApplication::processEvents();
    ASSERT_EQ(rig.value("channel[3]", "name"), "DOCK");
    // an added channel
    rig.select(ChannelsPage);
    rig.useTreeMenu(rig.tree->channelsItem(), QStringLiteral("Add"));
    ASSERT_EQ(rig.tree->channelsItem()->childCount(), 7);
    ASSERT_EQ(rig.tree->channelsItem()->child(6)->text(0), "CHAN 3"); // the name is free again

    // Steps come back in reverse order: the added channel goes first, then the rename.
    undo(rig);
    EXPECT_EQ(rig.tree->channelsItem()->childCount(), 6);
    EXPECT_EQ(rig.value("setting", "numberChannels"), "6");
    undo(rig);
    EXPECT_EQ(rig.value("channel[3]", "name"), "CHAN 3");
    EXPECT_EQ(rig.tree->channelsItem()->child(2)->text(0), "CHAN 3");
    EXPECT_EQ(rig.control<QLineEdit>(E::Name)->text(), "CHAN 3");
    // Both steps are undone, so the profile is as it was loaded.
    EXPECT_FALSE(rig.doc->IsModified());
    redo(rig);
    redo(rig);
    EXPECT_EQ(rig.tree->channelsItem()->childCount(), 7);
    EXPECT_EQ(rig.tree->channelsItem()->child(6)->text(0), "CHAN 3");
    EXPECT_EQ(rig.tree->channelsItem()->child(2)->text(0), "DOCK");

    // a deleted preset channel comes back in its place, with the preset on it
    rig.prompter.answers = {Prompter::Yes};
    rig.select(ChannelPage, 1);
    QTest::keyClick(rig.tree, Qt::Key_Delete);
    ASSERT_EQ(rig.tree->channelsItem()->childCount(), 6);
    // A preset refers to its channel by an index from 0, so the value 1 means channel[2]. Deleting
    // that channel must change the reference, and the undo below has to restore it together with
    // the record.
    ASSERT_NE(rig.value("preset[2]", "channel"), "1");
    undo(rig);
    EXPECT_EQ(rig.tree->channelsItem()->childCount(), 7);
    EXPECT_EQ(rig.tree->channelsItem()->child(1)->text(0), "CHAN 2");
    EXPECT_EQ(rig.value("channel[2]", "name"), "CHAN 2");
    EXPECT_EQ(rig.value("preset[2]", "channel"), "1");
    // Undoing the deletion also selects the channel it brought back.
    EXPECT_EQ(rig.tree->currentItem(), rig.tree->channelsItem()->child(1));
}
