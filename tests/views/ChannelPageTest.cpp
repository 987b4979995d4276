#include "ViewRig.h"

#include "profile/ChannelEditor.h"
#include "views/CChannelView.h"
#include "views/PageKind.h"
#include "views/TreeIcons.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QUndoStack>
#include <gtest/gtest.h>

using namespace kivo;
using namespace kivo::test;
using E = ChannelEditor;

namespace {

const QString kDisplay19 = QStringLiteral("Q5 UHF Display 19 Channels.rc9");
const QString kRotary16 = QStringLiteral("Q7 UHF Rotary 16 Channels.rc9");
const QString kRepeater16 = QStringLiteral("Q5 UHF Repeater 16 Channels.rc9");

// The second table entry of these templates becomes fixed at 25 kHz and high power.
const ViewRig::Replacements kFixedSecondEntry = {
    {"<frequency freq=\"446018750\" bandwidth=\"0\" power_level=\"0\" compander_lle_mode=\"2\" />",
     "<frequency freq=\"446018750\" bandwidth=\"1\" power_level=\"1\" compander_lle_mode=\"3\" />"}};

QString shown(ViewRig& rig, int listId) { return rig.control<QComboBox>(listId)->currentText(); }

// Whether a channel's tree icon is the disabled or the enabled one of its number.
bool showsDisabledIcon(ViewRig& rig, int index)
{
    const qreal ratio = rig.tree->devicePixelRatioF();
    const QImage shown = rig.tree->channelsItem()->child(index)->icon(0).pixmap(QSize(25, 20), ratio).toImage();
    const QImage disabled = TreeIcons::channel(index + 1, true, ratio).pixmap(QSize(25, 20), ratio).toImage();
    const QImage enabled = TreeIcons::channel(index + 1, false, ratio).pixmap(QSize(25, 20), ratio).toImage();
    EXPECT_TRUE(shown == disabled || shown == enabled);
    return shown == disabled;
}

} // namespace

// Moving a channel between entries with different fixed options takes the new entry's options
// without a refusal, both ways, on a display and on a non-display model (one column: the
// transmit side follows).
TEST(ChannelPage, FrequencyOptionsFollowTheChosenEntry)
{
    for (const QString& model : {kDisplay19, kRotary16}) {
        SCOPED_TRACE(model.toStdString());
        ViewRig rig(model, {.profile = kFixedSecondEntry});
        rig.select(ChannelPage, 0);
        rig.choose(E::RxFrequency, 1);
        EXPECT_TRUE(rig.messages().isEmpty()) << rig.messages().value(0);
        for (const char* attribute : {"rx_freq_ndx", "tx_freq_ndx"})
            EXPECT_EQ(rig.value("channel[1]", attribute), "1") << attribute;
        for (const char* attribute : {"rx_bw", "tx_bw", "talkaround_power", "repeater_power"})
            EXPECT_EQ(rig.value("channel[1]", attribute), "1") << attribute;
        EXPECT_EQ(shown(rig, E::RxBandwidth), "25");
        EXPECT_FALSE(rig.control<QComboBox>(E::RxBandwidth)->isEnabled());
        EXPECT_EQ(shown(rig, E::RxPower), "High");

        rig.choose(E::RxFrequency, 0);
        EXPECT_TRUE(rig.messages().isEmpty()) << rig.messages().value(0);
        for (const char* attribute : {"rx_freq_ndx", "tx_freq_ndx", "rx_bw", "tx_bw", "talkaround_power", "repeater_power"})
            EXPECT_EQ(rig.value("channel[1]", attribute), "0") << attribute;
        EXPECT_EQ(shown(rig, E::RxBandwidth), "12.5");
    }
}

TEST(ChannelPage, SelectableOptionsStartAtTheirDefault)
{
    // VHF entries 1 and 2 are selectable: 12.5 kHz (option 2), 25 kHz (option 3)
    ViewRig rig(QStringLiteral("Q5 VHF Display 16 Channels.rc9"));
    rig.select(ChannelPage, 0);
    ASSERT_TRUE(rig.control<QComboBox>(E::RxBandwidth)->isEnabled());
    rig.choose(E::RxBandwidth, 1);
    EXPECT_EQ(rig.value("channel[1]", "rx_bw"), "1");
    EXPECT_EQ(rig.value("channel[1]", "tx_bw"), "1"); // one column: transmit follows
    rig.choose(E::RxFrequency, 2); // option 3: 25 kHz
    EXPECT_EQ(rig.value("channel[1]", "rx_bw"), "1");
    rig.choose(E::RxFrequency, 1); // option 2: back to 12.5 kHz
    EXPECT_EQ(rig.value("channel[1]", "rx_bw"), "0");
    EXPECT_EQ(shown(rig, E::RxBandwidth), "12.5");
    EXPECT_TRUE(rig.messages().isEmpty());
}

TEST(ChannelPage, RefusedFrequencyShowsItsMessageAndChangesNothing)
{
    ViewRig rig(kDisplay19, {.rules = ViewRig::refuseChannelFrequency(5)});
    rig.select(ChannelPage, 0);
    rig.choose(E::RxFrequency, 5);
    EXPECT_EQ(rig.messages(), QList<int>({269}));
    EXPECT_EQ(rig.value("channel[1]", "rx_freq_ndx"), "0");
    EXPECT_EQ(rig.value("channel[1]", "tx_freq_ndx"), "0");
    EXPECT_EQ(rig.control<QComboBox>(E::RxFrequency)->currentIndex(), 0); // the list shows what is stored
    EXPECT_FALSE(rig.doc->IsModified());
    EXPECT_EQ(rig.session->undoStack()->count(), 0);
}

TEST(ChannelPage, OutOfRangeFrequencyUntilARealOneIsChosen)
{
    // channel 1 receives on entry 14, beyond the radio's range (and entry 15 too)
    ViewRig rig(kDisplay19, {.profile = {{"end_freq=\"470000000\"", "end_freq=\"461000000\""},
                                         {"<channel rx_freq_ndx=\"0\" rx_code=\"0\" tx_freq_ndx=\"0\"",
                                          "<channel rx_freq_ndx=\"13\" rx_code=\"0\" tx_freq_ndx=\"0\""}}});
    EXPECT_EQ(rig.messages(), QList<int>({511})); // said once, when the profile opened
    rig.select(ChannelPage, 0);
    auto* list = rig.control<QComboBox>(E::RxFrequency);
    const int entries = list->count();
    EXPECT_EQ(list->currentText(), "Out of range");
    EXPECT_EQ(list->currentIndex(), entries - 1);
    rig.choose(E::RxFrequency, 2);
    EXPECT_EQ(rig.value("channel[1]", "rx_freq_ndx"), "2");
    EXPECT_EQ(list->count(), entries - 1);
    EXPECT_EQ(list->findText("Out of range"), -1);
}

TEST(ChannelPage, RepeaterKeepsReceiveAndTransmitApart)
{
    ViewRig rig(kRepeater16);
    rig.select(ChannelPage, 0); // receives on entry 1, transmits on entry 2, repeater on
    ASSERT_TRUE(rig.control<QCheckBox>(E::Repeater)->isChecked());
    rig.choose(E::RxFrequency, 1); // the transmit frequency
    EXPECT_EQ(rig.messages(), QList<int>({514}));
    EXPECT_EQ(rig.value("channel[1]", "rx_freq_ndx"), "1");
    EXPECT_EQ(rig.value("channel[1]", "tx_freq_ndx"), "2"); // the next entry

    rig.choose(E::TxFrequency, 15);
    rig.prompter.shown.clear();
    rig.choose(E::RxFrequency, 15); // the last: transmit wraps to the first
    EXPECT_EQ(rig.messages(), QList<int>({514}));
    EXPECT_EQ(rig.value("channel[1]", "tx_freq_ndx"), "0");

    // in talkaround the same frequency is fine, and the note says transmit uses receive
    rig.click(E::Repeater);
    EXPECT_EQ(rig.value("channel[1]", "repeater"), "0");
    EXPECT_TRUE(rig.currentPage->isControlShown(E::TalkaroundNote));
    EXPECT_FALSE(rig.control<QComboBox>(E::TxFrequency)->isEnabled());
    EXPECT_FALSE(rig.control<QCheckBox>(E::TalkaroundScan)->isEnabled());
    // back to repeater with equal frequencies: transmit moves on without a message
    rig.choose(E::RxFrequency, 0);
    rig.prompter.shown.clear();
    rig.click(E::Repeater);
    EXPECT_EQ(rig.value("channel[1]", "repeater"), "1");
    EXPECT_EQ(rig.value("channel[1]", "tx_freq_ndx"), "1");
    EXPECT_TRUE(rig.messages().isEmpty());
}

TEST(ChannelPage, OneColumnModelsCopyReceiveToTransmit)
{
    ViewRig rig(kDisplay19);
    rig.select(ChannelPage, 0);
    for (int id : {E::TransmitHeading, E::TxFrequency, E::TxCode, E::TxPower, E::Repeater})
        EXPECT_FALSE(rig.currentPage->isControlShown(id)) << id;
    EXPECT_EQ(rig.currentPage->findChild<QLabel*>("1111")->text(), "Receive/Transmit");
    EXPECT_EQ(rig.currentPage->findChild<QLabel*>("1031")->text(), "Transmit Power");
    rig.choose(E::RxCode, 12);
    EXPECT_EQ(rig.value("channel[1]", "rx_code"), "12");
    EXPECT_EQ(rig.value("channel[1]", "tx_code"), "12");
    EXPECT_EQ(shown(rig, E::RxCode), "12 - 100.0 Hz");
}

TEST(ChannelPage, DisablingAPresetChannelMovesThePreset)
{
    ViewRig rig(kDisplay19); // preset 1 on channel 1, preset 2 on channel 2; buttons A and B select them
    rig.select(ChannelPage, 1);
    rig.prompter.answers = {Prompter::No};
    rig.click(E::Disable);
    EXPECT_EQ(rig.messages(), QList<int>({534}));
    EXPECT_FALSE(rig.control<QCheckBox>(E::Disable)->isChecked());
    EXPECT_EQ(rig.value("channel[2]", "disable_channel"), "0");

    rig.prompter.answers = {Prompter::Yes};
    rig.click(E::Disable);
    EXPECT_EQ(rig.value("channel[2]", "disable_channel"), "1");
    EXPECT_EQ(rig.value("preset[2]", "channel"), "2"); // the second enabled channel
    EXPECT_EQ(rig.value("preset[1]", "channel"), "0");
    EXPECT_FALSE(rig.control<QComboBox>(E::RxFrequency)->isEnabled());
    EXPECT_FALSE(rig.control<QLineEdit>(E::Name)->isEnabled());
    EXPECT_TRUE(rig.control<QCheckBox>(E::Disable)->isEnabled()); // can always be enabled again
    EXPECT_TRUE(showsDisabledIcon(rig, 1));
    EXPECT_FALSE(showsDisabledIcon(rig, 0));

    rig.click(E::Disable);
    EXPECT_EQ(rig.value("channel[2]", "disable_channel"), "0");
    EXPECT_FALSE(showsDisabledIcon(rig, 1));
    EXPECT_TRUE(rig.control<QComboBox>(E::RxFrequency)->isEnabled());
}

TEST(ChannelPage, TheOnlyEnabledChannelCannotBeDisabled)
{
    ViewRig rig(kDisplay19, {.profile = {{"numberChannels=\"6\"", "numberChannels=\"1\""}}});
    rig.select(ChannelPage, 0);
    EXPECT_FALSE(rig.control<QCheckBox>(E::Disable)->isEnabled());
}

TEST(ChannelPage, NameCommitsWhenLeftAndComesBackWhenRefused)
{
    ViewRig rig(kDisplay19);
    rig.select(ChannelPage, 0);
    auto* name = rig.control<QLineEdit>(E::Name);
    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, "GATE");
    QTest::keyClick(name, Qt::Key_Tab); // on to the next control of the page
    EXPECT_EQ(rig.value("channel[1]", "name"), "GATE");
    EXPECT_EQ(rig.tree->channelsItem()->child(0)->text(0), "GATE");
    EXPECT_EQ(rig.currentPage->findChild<QLabel*>("1058")->text(), "GATE (1)");

    // blanks only: the stored name comes back, silently, and the page stays
    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, "   ");
    rig.select(ChannelPage, 1);
    EXPECT_EQ(rig.tree->currentItem(), rig.tree->channelsItem()->child(0));
    EXPECT_EQ(name->text(), "GATE");
    EXPECT_TRUE(rig.messages().isEmpty());

    // a name the rules refuse: its message, and the page stays
    name->selectAll();
    QTest::keyClicks(name, "CHAN 2");
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(rig.messages(), QList<int>({298}));
    EXPECT_EQ(name->text(), "GATE");
    EXPECT_EQ(rig.value("channel[1]", "name"), "GATE");
}

TEST(ChannelPage, NumbersUseTheLanguagesDecimalSeparator)
{
    ViewRig rig(kDisplay19, {.decimalSeparator = QStringLiteral(",")});
    EXPECT_EQ(rig.control<QLineEdit>(1015)->text(), "403,000000 - 470,000000");
    rig.select(ChannelPage, 0);
    EXPECT_EQ(shown(rig, E::RxFrequency), "1 - 446,006250");
    EXPECT_EQ(shown(rig, E::RxBandwidth), "12,5");
    EXPECT_EQ(rig.control<QComboBox>(E::RxCode)->itemText(12), "12 - 100,0 Hz");
}
