/*
 * Drives the buttons page through its own controls and checks what ends up in the profile, the
 * message list, the undo stack and the layout. Each page test builds a ViewRig on a template,
 * often with profile text replaced beforehand to set a limit or a stored value, then selects the
 * page and picks entries by their text. Stored features are compared as the numbers kept in the
 * setting attributes, such as 8 for VOX or 0 for No Operation. One test skips the page and asks
 * ButtonAssignments for its defaults directly.
 */
#include "ViewRig.h"

#include "profile/ButtonAssignments.h"
#include "views/CButtonsView.h"
#include "views/PageKind.h"
#include "views/RadioPicture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QUndoStack>
#include <gtest/gtest.h>

using namespace kivo;
using namespace kivo::test;
using B = ButtonAssignments;

namespace {

const QString kDisplay19 = QStringLiteral("Q5 UHF Display 19 Channels.rc9");
const QString kRotary16 = QStringLiteral("Q7 UHF Rotary 16 Channels.rc9");

QComboBox* list(ViewRig& rig, int id) { return rig.control<QComboBox>(id); }

QStringList items(ViewRig& rig, int id)
{
    QStringList texts;
    for (int i = 0; i < list(rig, id)->count(); ++i)
        texts << list(rig, id)->itemText(i);
    return texts;
}

// Looks the entry up by text because its row depends on which features the model offers. A missing
// text fails the ASSERT, which returns from this helper alone, so the calling test goes on without
// the choice having been made.
void choose(ViewRig& rig, int id, const QString& text)
{
    const int at = list(rig, id)->findText(text);
    ASSERT_GE(at, 0) << text.toStdString();
    rig.choose(id, at);
}

const int kButtonLists[] = {B::Side1, B::Side2, B::ButtonA, B::ButtonB, B::ButtonC};

// Lets ButtonAssignments be built without a page: it refuses each write, drops messages and
// answers no to each question, so nothing in the document can change through it.
class Quiet : public EditFrontend {
public:
    bool write(const CDataItem&, const QString&, const QVariant&) override { return false; }
    void showMessage(int) override {}
    bool askYesNo(int) override { return false; }
};

} // namespace

TEST(ButtonsPage, ListsOfTheModelKind)
{
    ViewRig rig(kDisplay19);
    rig.select(ButtonsPage);
    EXPECT_EQ(items(rig, B::Side1), QStringList({"Monitor", "Scan/Nuisance Channel Delete", "Call Tone", "Scramble",
                                                 "Tx Power Selection", "VOX", "iVOX", "Emergency Alarm", "No Operation"}));
    // The first eight entries are skipped here, so this compares the part of the list that button
    // A has beyond the features of the side buttons, with No Operation still last.
    EXPECT_EQ(items(rig, B::ButtonA).mid(8), QStringList({"Backlight", "Keypad Lock", "Channel Announcement", "Battery Level",
                                                          "Preset 1", "Preset 2", "No Operation"}));
    EXPECT_EQ(list(rig, B::ButtonC)->currentText(), "Backlight");
    EXPECT_EQ(items(rig, B::CallTone), QStringList({"OFF", "Call Tone 1", "Call Tone 2", "Call Tone 3", "Call Tone 4", "Call Tone 5"}));
    EXPECT_FALSE(rig.page<CButtonsView>()->picture()->isEmpty());
    EXPECT_TRUE(rig.messages().isEmpty());

    ViewRig rotary(kRotary16);
    rotary.select(ButtonsPage);
    // This model lacks the three front buttons, and the preset lists stay hidden with them because
    // no button is left to carry a preset.
    for (int id : {B::ButtonA, B::ButtonB, B::ButtonC, B::Preset1, B::Preset2})
        EXPECT_FALSE(rotary.currentPage->isControlShown(id)) << id;
    EXPECT_FALSE(rotary.page<CButtonsView>()->picture()->isEmpty());
}

// A feature the radio's limits rule out is offered by no button; with no call tones the call
// tone list holds OFF alone.
TEST(ButtonsPage, LimitFlagsHideFeatures)
{
    // Each case swaps one attribute in the profile text before the document opens. The from text
    // has to match the template exactly, or the limit would not change.
    const struct {
        const char* from;
        const char* to;
        const char* feature;
    } cases[] = {{"max_call_tones=\"5\"", "max_call_tones=\"0\"", "Call Tone"},
                 {"disable_scramble_feature=\"0\"", "disable_scramble_feature=\"1\"", "Scramble"},
                 {"power_cntrl_enabled=\"1\"", "power_cntrl_enabled=\"0\"", "Tx Power Selection"},
                 {"backlight_button_enabled=\"1\"", "backlight_button_enabled=\"0\"", "Backlight"},
                 {"disable_keypad_lock_feature=\"0\"", "disable_keypad_lock_feature=\"1\"", "Keypad Lock"},
                 {"maxPresetButtons=\"2\"", "maxPresetButtons=\"1\"", "Preset 2"}};
    // A fresh rig for each case keeps the limits apart, so a feature that is gone can only be gone
    // through its own flag.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.feature);
        ViewRig rig(kDisplay19, {.profile = {{c.from, c.to}}});
        rig.select(ButtonsPage);
        for (int id : kButtonLists)
            EXPECT_EQ(list(rig, id)->findText(c.feature), -1) << id;
    }
    ViewRig noTones(kDisplay19, {.profile = {{"max_call_tones=\"5\"", "max_call_tones=\"0\""}}});
    noTones.select(ButtonsPage);
    EXPECT_EQ(items(noTones, B::CallTone), QStringList({"OFF"}));
    // Ruling out the keypad lock takes away its own control on the page as well as the feature in
    // the button lists.
    ViewRig noLock(kDisplay19, {.profile = {{"disable_keypad_lock_feature=\"0\"", "disable_keypad_lock_feature=\"1\""}}});
    noLock.select(ButtonsPage);
    EXPECT_FALSE(noLock.currentPage->isControlShown(B::KeypadLock));
}

// A stored feature no list offers (the radio lost it) becomes the no-operation feature.
TEST(ButtonsPage, UnofferedStoredFeatureBecomesNoOperation)
{
    // Side button 1 is stored with 8, the number of VOX, while the radio's limits switch VOX off.
    ViewRig rig(kDisplay19, {.profile = {{"disable_vox_feature=\"0\"", "disable_vox_feature=\"1\""},
                                         {"side1_but=\"7\"", "side1_but=\"8\""}}});
    rig.select(ButtonsPage);
    EXPECT_EQ(rig.value("setting", "side1_but"), "0");
    EXPECT_EQ(list(rig, B::Side1)->currentText(), "No Operation");
    // Side button 2 holds a feature that is still offered, so the clean-up must leave its 4 alone.
    EXPECT_EQ(rig.value("setting", "side2_but"), "4");
}

TEST(ButtonsPage, OneFeatureOnOneButton)
{
    ViewRig rig(kDisplay19);
    rig.select(ButtonsPage);
    choose(rig, B::ButtonB, "Preset 1"); // button A's
    // The refusal shows message 281 and puts the list back on the stored feature: button B returns
    // to Preset 2, number 10, and no undo step is left behind.
    EXPECT_EQ(rig.messages(), QList<int>({281}));
    EXPECT_EQ(list(rig, B::ButtonB)->currentText(), "Preset 2");
    EXPECT_EQ(rig.value("setting", "lower_left_but"), "10");
    EXPECT_EQ(rig.session->undoStack()->count(), 0);
}

// The setting a feature brings stands beside the button that carries it, and goes with it.
TEST(ButtonsPage, DependentSettingFollowsTheFeature)
{
    ViewRig rig(kDisplay19);
    rig.select(ButtonsPage);
    CBaseView* page = rig.currentPage;
    EXPECT_TRUE(page->isControlShown(B::Preset1));
    EXPECT_FALSE(page->isControlShown(B::Scramble));
    // Taking Preset 1 off button A hides its label and list, and also frees the feature. Without
    // this step button C could not take it below.
    choose(rig, B::ButtonA, "VOX");
    EXPECT_FALSE(page->isControlShown(B::Preset1Label));
    EXPECT_FALSE(page->isControlShown(B::Preset1));
    choose(rig, B::ButtonC, "Preset 1");
    ASSERT_TRUE(page->isControlShown(B::Preset1));
    // The rectangles are read only after the choice, since the preset controls move to the row of
    // the button that now carries them: button, label, then list from left to right.
    const QRect buttonC = page->GetCtrlRect(B::ButtonC);
    const QRect label = page->GetCtrlRect(B::Preset1Label);
    const QRect preset = page->GetCtrlRect(B::Preset1);
    EXPECT_GT(label.left(), buttonC.right());
    EXPECT_GT(preset.left(), label.right());
    EXPECT_EQ(preset.top(), buttonC.top());
    EXPECT_EQ(rig.control<QWidget>(B::Preset1Label)->property("text").toString(), "Preset 1 Channel");
    choose(rig, B::Side1, "Scramble");
    ASSERT_TRUE(page->isControlShown(B::Scramble));
    EXPECT_EQ(page->GetCtrlRect(B::Scramble).top(), page->GetCtrlRect(B::Side1).top());
    // Backlight was button C's own feature until it took Preset 1, so it is free again and can be
    // chosen without message 281.
    choose(rig, B::ButtonC, "Backlight");
    EXPECT_FALSE(page->isControlShown(B::Preset1));
    EXPECT_TRUE(rig.messages().isEmpty());
}

TEST(ButtonsPage, SettingsOfTheFeatures)
{
    // With CHAN 3 disabled the list skips it, so rows and channel numbers part ways: row 2 shows
    // CHAN 4, which is stored as 3 because presets count channels from zero.
    ViewRig rig(kDisplay19, {.profile = {{"name=\"CHAN 3\" disable_channel=\"0\"", "name=\"CHAN 3\" disable_channel=\"1\""}}});
    rig.select(ButtonsPage);
    EXPECT_EQ(items(rig, B::Preset1), QStringList({"CHAN 1", "CHAN 2", "CHAN 4", "CHAN 5", "CHAN 6"}));
    rig.choose(B::Preset1, 2);
    EXPECT_EQ(rig.value("preset[1]", "channel"), "3");
    // The call tone list belongs to the Call Tone feature, so a button has to carry that feature
    // before a tone is picked.
    choose(rig, B::Side1, "Call Tone");
    rig.choose(B::CallTone, 3);
    EXPECT_EQ(rig.value("setting", "callTone"), "3");
    rig.click(B::KeypadLock);
    EXPECT_EQ(rig.value("setting", "keypadLock"), "1");
    EXPECT_TRUE(rig.messages().isEmpty());
}

TEST(ButtonsPage, ResetToTheModelsDefaults)
{
    // The profile starts away from the defaults so that the reset has something to change. With
    // one channel in use, preset 2 can no longer stand on its usual channel, stored as 1, and has
    // to end on 0.
    ViewRig rig(kDisplay19, {.profile = {{"numberChannels=\"6\"", "numberChannels=\"1\""},
                                         {"callTone=\"0\"", "callTone=\"2\""},
                                         {"disableSelectableScramble=\"0\"", "disableSelectableScramble=\"1\""},
                                         {"<preset channel=\"1\"/>", "<preset channel=\"0\"/>"}}});
    rig.select(ButtonsPage);
    // The order matters: button A must give up Preset 1 before button B can take it.
    choose(rig, B::ButtonA, "VOX");
    choose(rig, B::ButtonB, "Preset 1");
    rig.prompter.answers = {Prompter::No};
    rig.click(B::Reset);
    // Answering no leaves the choices in place, here VOX as 8 on button A.
    EXPECT_EQ(rig.value("setting", "upper_right_but"), "8");
    rig.prompter.answers = {Prompter::Yes};
    rig.click(B::Reset);
    EXPECT_EQ(rig.prompter.asked, QList<int>({213, 213}));
    const char* attributes[] = {"side1_but", "side2_but", "upper_right_but", "lower_left_but", "lower_right_but"};
    const char* defaults[] = {"7", "4", "9", "10", "11"};
    for (int b = 0; b < 5; ++b)
        EXPECT_EQ(rig.value("setting", attributes[b]), defaults[b]) << attributes[b];
    EXPECT_EQ(rig.value("setting", "callTone"), "0");
    EXPECT_EQ(rig.value("setting", "disableSelectableScramble"), "0");
    EXPECT_EQ(rig.value("preset[1]", "channel"), "0");
    EXPECT_EQ(rig.value("preset[2]", "channel"), "0"); // one enabled channel: both presets on it
    EXPECT_EQ(list(rig, B::ButtonA)->currentText(), "Preset 1");
    EXPECT_TRUE(rig.messages() == QList<int>({213, 213}));
    // Two list choices and one confirmed reset make three steps. The reset undoes as a whole
    // although it writes many attributes, and the declined one adds no step.
    EXPECT_EQ(rig.session->undoStack()->count(), 3);
}

// The defaults by model code: fourth character 4 or 5 on a model with the extra buttons.
TEST(ButtonsPage, DefaultsOfTheModelCode)
{
    // QUR51907 shows that the fourth character alone does not decide: it is 5 there too, yet the
    // result is the set that starts button A with 3, Call Tone, and moves the presets to B and C.
    const struct {
        const char* model;
        QList<int> defaults;
    } cases[] = {{"QUD51907", {7, 4, 9, 10, 11}}, {"QUD41907", {7, 4, 9, 10, 11}}, {"QUR51907", {7, 4, 3, 9, 10}},
                 {"QUD31907", {7, 4, 3, 9, 10}},  {"QUC20812", {7, 4, 3, 9, 10}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        // Only the model code differs between the cases; the rest of the profile stays that of the
        // display template.
        ViewRig rig(kDisplay19, {.profile = {{"model=\"QUD51907\"", QStringLiteral("model=\"%1\"").arg(c.model)}}});
        Quiet quiet;
        EXPECT_EQ(ButtonAssignments(rig.doc->RootItem(), quiet).defaults(), c.defaults);
    }
}

// Buttons a radio lacks get no feature from a reset: one left on a hidden button would keep the
// side buttons from taking it.
TEST(ButtonsPage, ResetLeavesMissingButtonsWithoutFeature)
{
    ViewRig rig(kRotary16);
    rig.select(ButtonsPage);
    rig.prompter.answers = {Prompter::Yes};
    choose(rig, B::Side1, "VOX");
    rig.click(B::Reset);
    EXPECT_EQ(rig.value("setting", "side1_but"), "7");
    for (const char* attribute : {"upper_right_but", "lower_left_but", "lower_right_but"})
        EXPECT_EQ(rig.value("setting", attribute), "0") << attribute;
    // Among the defaults above, 3 is Call Tone on button A for some models. Had the reset stored
    // it on the hidden button, this choice would be refused as a feature already in use.
    choose(rig, B::Side2, "Call Tone");
    EXPECT_EQ(rig.value("setting", "side2_but"), "3");
}

TEST(ButtonsPage, MissingPictureSaysSoAndThePageWorks)
{
    ViewRig rig(kDisplay19);
    // The file has to be gone before the page is selected, because the message is expected from
    // that selection.
    QFile::remove(rig.data.install.file(QStringLiteral("lib/Display.svg")));
    rig.select(ButtonsPage);
    EXPECT_EQ(rig.messages(), QList<int>({315}));
    EXPECT_TRUE(rig.page<CButtonsView>()->picture()->isEmpty());
    // Without a picture the lists must still store their choices, here VOX as 8.
    choose(rig, B::ButtonC, "VOX");
    EXPECT_EQ(rig.value("setting", "lower_right_but"), "8");
}
