/*
 * Checks how the audio and general settings pages show, store, hide and refuse values. Each case
 * builds a rig from a template, often with pieces of the profile or rule script replaced, then
 * works the controls and compares the stored attributes, the message numbers, the focus and the
 * undo steps. Lists and check boxes store at once, while typed text is held in its field until the
 * focus or the page changes. That commit is where most refusals arise, so many tests type first
 * and then move away.
 */
#include "Typing.h"

#include "views/CAudioSettingView.h"
#include "views/CSettingView.h"
#include "views/PageKind.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QUndoStack>
#include <gtest/gtest.h>

using namespace kivo;
using namespace kivo::test;

namespace {

const QString kDisplay19 = QStringLiteral("Q5 UHF Display 19 Channels.rc9");
const QString kRepeater16 = QStringLiteral("Q5 UHF Repeater 16 Channels.rc9");

// Control ids hold within one page only: 1028 is ReverseBurst here and Ivox on the audio page. The
// right page must therefore be selected before a control is looked up.
enum General : int { Password = 1059, Confirmation = 1002, PowerUp = 1003, StationId = 1004, Backlight = 1060,
               HangTime = 1005, LowBattery = 1006, Timeout = 1026, ReverseBurst = 1028, BatteryType = 1029 };
enum Audio : int { Microphone = 1025, Vox = 1027, Ivox = 1028, Language = 1030, RogerBeep = 1017, KeypadBeep = 1018 };

ViewRig::Replacements setting(const QString& from, const QString& to) { return {{from, to}}; }

QString shown(ViewRig& rig, int id) { return rig.control<QComboBox>(id)->currentText(); }

// The rule script refuses every change of one flag attribute.
ViewRig::Replacements refuseFlag(const char* attribute)
{
    // The extra check goes in right after the function's first line, so it refuses before the
    // script's own code runs. The replaced text must match the script's line exactly, line break
    // included.
    const QString head = QStringLiteral("Function SetFlag(element, attribute, value, msgA, confirm, styleB)\n");
    return {{head, head + QStringLiteral("    If attribute.nodeName = \"%1\" Then\n        SetFlag = Refuse(msgA, MsgPassword)\n"
                                         "        Exit Function\n    End If\n").arg(QString::fromLatin1(attribute))}};
}

} // namespace

TEST(AudioSettingsPage, ListsShowAndStoreTheirValues)
{
    const struct {
        const char* language;
        const char* shown;
    } languages[] = {{"0", "English"}, {"2", "Spanish"}, {"7", "OFF"}, {"5", "English"}};
    // The stored number is not the list position: 7 stands for OFF, which is the fourth entry. The
    // value 5 has no entry and is shown as English.
    for (const auto& l : languages) {
        SCOPED_TRACE(l.language);
        ViewRig rig(kDisplay19, {.profile = setting("voice_language=\"0\"", QStringLiteral("voice_language=\"%1\"").arg(l.language))});
        rig.select(AudioSettingsPage);
        EXPECT_EQ(shown(rig, Language), l.shown);
    }
    ViewRig rig(kDisplay19);
    rig.select(AudioSettingsPage);
    // Position 3 writes 7, the reverse of the lookup tested above.
    rig.choose(Language, 3);
    EXPECT_EQ(rig.value("setting", "voice_language"), "7");
    EXPECT_EQ(shown(rig, Vox), "OFF"); // the template's vox_level 3
    EXPECT_EQ(rig.control<QComboBox>(Vox)->count(), 4);
    EXPECT_EQ(rig.control<QComboBox>(Ivox)->count(), 3);
    rig.choose(Microphone, 2);
    EXPECT_EQ(rig.value("setting", "microphoneGain"), "2");
    rig.click(RogerBeep);
    EXPECT_EQ(rig.value("setting", "rogerBeepTone"), "1");
    // One step each for language, microphone and roger beep.
    EXPECT_EQ(rig.session->undoStack()->count(), 3);
    EXPECT_TRUE(rig.messages().isEmpty());
}

// A feature the radio lacks hides its row, even where the visibility rules show it.
TEST(AudioSettingsPage, LimitsHideRows)
{
    ViewRig with(kDisplay19);
    with.select(AudioSettingsPage);
    for (int id : std::initializer_list<int>{1029, Language, 1022, Vox, 1014, KeypadBeep})
        EXPECT_TRUE(with.currentPage->isControlShown(id)) << id;
    // The attributes have opposite senses: the voice chip is switched off with 0, the other two
    // features with 1. Each of the three takes two of the listed controls with it.
    ViewRig without(kDisplay19, {.profile = {{"voice_chip_enable=\"1\"", "voice_chip_enable=\"0\""},
                                             {"disable_vox_feature=\"0\"", "disable_vox_feature=\"1\""},
                                             {"disable_keypad_beep_feature=\"0\"", "disable_keypad_beep_feature=\"1\""}}});
    without.select(AudioSettingsPage);
    for (int id : std::initializer_list<int>{1029, Language, 1022, Vox, 1014, KeypadBeep})
        EXPECT_FALSE(without.currentPage->isControlShown(id)) << id;
    // This list stays although the VOX feature is disabled, so the two do not share a limit.
    EXPECT_TRUE(without.currentPage->isControlShown(Ivox));
}

TEST(AudioSettingsPage, RefusedChangeShowsInvalidValueAndTheStoredState)
{
    ViewRig rig(kDisplay19, {.rules = refuseFlag("keypadBeep")});
    rig.select(AudioSettingsPage);
    // The box has to start checked, otherwise the click would not be an attempt to clear it and
    // the check after the refusal would prove nothing.
    ASSERT_TRUE(rig.control<QCheckBox>(KeypadBeep)->isChecked());
    rig.click(KeypadBeep);
    EXPECT_EQ(rig.messages(), QList<int>({261}));
    // The click had already changed the box, so the page must set it back from the stored value.
    EXPECT_TRUE(rig.control<QCheckBox>(KeypadBeep)->isChecked());
    EXPECT_EQ(rig.value("setting", "keypadBeep"), "1");
    EXPECT_FALSE(rig.doc->IsModified());
}

TEST(GeneralSettingsPage, ListsShowAndStoreTheirValues)
{
    // One list shows two attributes. With the light disabled it reads OFF even though a time-out
    // of 10 is stored; otherwise it shows the time-out.
    const struct {
        const char* enabled;
        const char* timeout;
        const char* shown;
    } backlights[] = {{"1", "10", "10"}, {"1", "5", "5"}, {"0", "10", "OFF"}};
    for (const auto& b : backlights) {
        SCOPED_TRACE(b.shown);
        // The left-hand texts are what the template holds, so a case with 1 and 5 leaves the
        // backlight as it was. The time-out timer is changed as well, to show a value other than
        // the template's.
        ViewRig rig(kDisplay19, {.profile = {{"backlight_enabled=\"1\"", QStringLiteral("backlight_enabled=\"%1\"").arg(b.enabled)},
                                             {"backlight_timeout=\"5\"", QStringLiteral("backlight_timeout=\"%1\"").arg(b.timeout)},
                                             {"timeoutTimer=\"60\"", "timeoutTimer=\"120\""}}});
        rig.select(GeneralSettingsPage);
        EXPECT_EQ(shown(rig, Backlight), b.shown);
        EXPECT_EQ(shown(rig, Timeout), "120");
    }
    ViewRig rig(kDisplay19);
    rig.select(GeneralSettingsPage);
    rig.choose(Timeout, 2);
    EXPECT_EQ(rig.value("setting", "timeoutTimer"), "180");
    rig.choose(Backlight, 0); // both halves, one step
    EXPECT_EQ(rig.value("setting", "backlight_enabled"), "0");
    EXPECT_EQ(rig.value("setting", "backlight_timeout"), "0");
    rig.choose(Backlight, 2);
    EXPECT_EQ(rig.value("setting", "backlight_enabled"), "1");
    EXPECT_EQ(rig.value("setting", "backlight_timeout"), "10");
    rig.choose(BatteryType, 0);
    EXPECT_EQ(rig.value("setting", "batteryType"), "0");
    // Time-out, backlight twice and battery type make four steps. If each backlight attribute had
    // its own step, the count would be six.
    EXPECT_EQ(rig.session->undoStack()->count(), 4);
    EXPECT_TRUE(rig.messages().isEmpty());
}

TEST(GeneralSettingsPage, LimitsAndModelKindHideRows)
{
    ViewRig display(kDisplay19);
    display.select(GeneralSettingsPage);
    EXPECT_FALSE(display.currentPage->isControlShown(ReverseBurst)); // enable_reverse_burst 0
    // The same six controls are hidden on this display model and shown on the repeater below, so
    // the kind of model decides here.
    for (int id : std::initializer_list<int>{StationId, HangTime, LowBattery, 1061, 1063, 1038})
        EXPECT_FALSE(display.currentPage->isControlShown(id)) << id;
    // Both limits are turned round in one profile: one row appears that the template hides, and
    // one disappears that it shows.
    ViewRig burst(kDisplay19, {.profile = {{"enable_reverse_burst=\"0\"", "enable_reverse_burst=\"1\""},
                                           {"disable_time_out_timer=\"0\"", "disable_time_out_timer=\"1\""}}});
    burst.select(GeneralSettingsPage);
    EXPECT_TRUE(burst.currentPage->isControlShown(ReverseBurst));
    EXPECT_FALSE(burst.currentPage->isControlShown(Timeout));
    ViewRig repeater(kRepeater16);
    repeater.select(GeneralSettingsPage);
    for (int id : std::initializer_list<int>{StationId, HangTime, LowBattery, 1061, 1063, 1038})
        EXPECT_TRUE(repeater.currentPage->isControlShown(id)) << id;
    EXPECT_EQ(repeater.control<QLineEdit>(StationId)->text(), "RPT1");
    EXPECT_EQ(repeater.control<QLineEdit>(HangTime)->text(), "5");
}

// Typed numbers at and past their limits: a refusal shows the field's message, leaves the profile
// as it was and puts the focus back into the field with its text selected.
TEST(GeneralSettingsPage, TypedFieldsAtAndPastTheirLimits)
{
    // Pairs on either side of a limit: a hang time of 50 is stored and 51 refused, a low battery
    // value of 255 is stored and 256 refused. An empty hang time is refused like a number out of
    // range. The station id refuses a hyphen, and the power-up text refuses small letters.
    const struct {
        int field;
        const char* attribute;
        const char* typed;
        int message; // 0: accepted
    } cases[] = {
        {HangTime, "rep_hangtime", "50", 0},    {HangTime, "rep_hangtime", "51", 492},  {HangTime, "rep_hangtime", "", 492},
        {LowBattery, "low_battery_tx", "255", 0}, {LowBattery, "low_battery_tx", "256", 506},
        {StationId, "stationID", "R2D2", 0},    {StationId, "stationID", "R-2", 491},   {PowerUp, "powerupString", "HELLO", 0},
        {PowerUp, "powerupString", "hello", 280},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.attribute) + " " + c.typed);
        // A new rig for each case, so that the check for an unmodified document is not upset by an
        // accepted value from an earlier one.
        ViewRig rig(kRepeater16);
        rig.select(GeneralSettingsPage);
        const QString before = rig.value("setting", QString::fromLatin1(c.attribute));
        QLineEdit* field = typeInto(rig, c.field, QString::fromLatin1(c.typed));
        tabAway();
        if (c.message == 0) {
            EXPECT_TRUE(rig.messages().isEmpty()) << rig.messages().value(0);
            EXPECT_EQ(rig.value("setting", QString::fromLatin1(c.attribute)), c.typed);
        } else {
            EXPECT_EQ(rig.messages(), QList<int>({c.message}));
            EXPECT_EQ(rig.value("setting", QString::fromLatin1(c.attribute)), before);
            EXPECT_EQ(focused(), QString::number(c.field));
            // The refused text is kept and selected, so the next key typed replaces it.
            EXPECT_EQ(field->selectedText(), c.typed);
            EXPECT_FALSE(rig.doc->IsModified());
        }
    }
}

TEST(GeneralSettingsPage, NumberFieldsTakeDigitsOnlyAndCommitBeforeAPageSwitch)
{
    ViewRig rig(kRepeater16);
    rig.select(GeneralSettingsPage);
    // The letter and the point are dropped as they are typed and the digits close up, which gives
    // 125.
    QLineEdit* field = typeInto(rig, HangTime, QStringLiteral("1x2.5"));
    EXPECT_EQ(field->text(), "125"); // three digits at most
    typeInto(rig, HangTime, QStringLiteral("12"));
    rig.select(RadioInfoPage); // leaving the page commits
    EXPECT_EQ(rig.value("setting", "rep_hangtime"), "12");
    EXPECT_TRUE(rig.messages().isEmpty());
}

TEST(GeneralSettingsPage, PasswordRules)
{
    ViewRig rig(kDisplay19);
    rig.select(GeneralSettingsPage);
    auto* password = rig.control<QLineEdit>(Password);
    auto* confirmation = rig.control<QLineEdit>(Confirmation);
    // Puts the focus straight on a chosen field, as a mouse click would, which a tab to the next
    // field cannot do. Events are processed so that whatever the focus change sets off is done
    // before the checks.
    const auto moveTo = [&](int id) {
        rig.currentPage->control(id)->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
    };

    // fewer than four digits
    typeInto(rig, Password, QStringLiteral("1a2"));
    // The letter was not accepted, which leaves two digits and makes the password too short.
    EXPECT_EQ(password->text(), "12");
    moveTo(PowerUp);
    EXPECT_EQ(rig.messages(), QList<int>({212}));
    EXPECT_EQ(focused(), QString::number(Password));
    EXPECT_EQ(password->selectedText(), "12");

    // two that differ
    rig.prompter.shown.clear();
    typeInto(rig, Password, QStringLiteral("1234"));
    // Going from one password field to the other is not yet a commit, so a missing confirmation is
    // no error at this point.
    moveTo(Confirmation); // waits for the confirmation
    EXPECT_TRUE(rig.messages().isEmpty());
    typeInto(rig, Confirmation, QStringLiteral("1243"));
    moveTo(PowerUp);
    EXPECT_EQ(rig.messages(), QList<int>({228}));
    // Both entries are discarded and the focus returns to the first field, so the pair has to be
    // typed again from the start.
    EXPECT_TRUE(password->text().isEmpty() && confirmation->text().isEmpty());
    EXPECT_EQ(focused(), QString::number(Password));
    moveTo(PowerUp); // the emptied fields remove nothing
    EXPECT_EQ(rig.value("setting", "password"), "");
    EXPECT_FALSE(rig.doc->IsModified());

    // the same four digits twice
    rig.prompter.shown.clear();
    typeInto(rig, Password, QStringLiteral("4321"));
    moveTo(Confirmation);
    typeInto(rig, Confirmation, QStringLiteral("4321"));
    moveTo(PowerUp);
    EXPECT_TRUE(rig.messages().isEmpty());
    EXPECT_EQ(rig.value("setting", "password"), "4321");
    // The two refused attempts before this left no undo step.
    EXPECT_EQ(rig.session->undoStack()->count(), 1);

    // never shown in clear, to the eye or to assistive technology
    for (QLineEdit* field : {password, confirmation}) {
        EXPECT_EQ(field->echoMode(), QLineEdit::Password);
        EXPECT_FALSE(field->displayText().contains(u'4'));
        EXPECT_TRUE(field->inputMethodHints() & Qt::ImhSensitiveData); // input methods keep nothing
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(field);
        ASSERT_TRUE(a);
        EXPECT_FALSE(a->text(QAccessible::Value).contains(u'4'));
        EXPECT_FALSE(a->text(QAccessible::Name).contains(QStringLiteral("4321")));
        // The text interface is optional, so it is checked where there is one; it must give out
        // the masked text as well.
        if (QAccessibleTextInterface* t = a->textInterface()) {
            EXPECT_FALSE(t->text(0, t->characterCount()).contains(u'4'));
        }
    }

    // both emptied: no password
    typeInto(rig, Password, QString());
    moveTo(Confirmation);
    typeInto(rig, Confirmation, QString());
    moveTo(PowerUp);
    EXPECT_EQ(rig.value("setting", "password"), "");
    EXPECT_TRUE(rig.messages().isEmpty());
}

// A typo in the confirmation clears both fields and stores nothing: leaving the page, the stored
// password is still the one before (the cleared fields are not edits), and no undo step came.
TEST(GeneralSettingsPage, APasswordTypoKeepsTheStoredPassword)
{
    ViewRig rig(kDisplay19);
    rig.select(GeneralSettingsPage);
    typeInto(rig, Password, QStringLiteral("1234"));
    typeInto(rig, Confirmation, QStringLiteral("1234"));
    // Leaving the page commits the pair while the focus is still in the confirmation field.
    rig.select(AudioSettingsPage);
    ASSERT_EQ(rig.value("setting", "password"), "1234");
    // The count after the first password is the base for showing that the typo adds no step.
    const int steps = rig.session->undoStack()->count();

    rig.select(GeneralSettingsPage);
    typeInto(rig, Password, QStringLiteral("5678"));
    typeInto(rig, Confirmation, QStringLiteral("5679"));
    // Moving on to another field starts the comparison of the two entries, which differ in the
    // last digit.
    rig.currentPage->control(PowerUp)->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.messages(), QList<int>({228}));
    EXPECT_TRUE(rig.control<QLineEdit>(Password)->text().isEmpty());
    rig.select(AudioSettingsPage);
    EXPECT_TRUE(rig.page<CAudioSettingView>());
    EXPECT_EQ(rig.value("setting", "password"), "1234");
    EXPECT_EQ(rig.session->undoStack()->count(), steps);
    // The list of messages is not cleared in between, so one entry means that leaving the page
    // raised no second message.
    EXPECT_EQ(rig.messages(), QList<int>({228}));
}

// A rule that fails while a typed text is committed shows its exception alone, not the page's
// refusal after it; the text stays in the field to be mended and nothing is stored.
TEST(SettingsPages, ARuleExceptionShowsOneMessage)
{
    struct Case {
        const char* page;
        int kind;
        const char* hook;
        int field;
        const char* attribute;
        const char* typed;
    };
    // Both typed texts are acceptable by the usual rules, capitals for the power-up text and a
    // tone within range, so the failure comes from the script error alone.
    const Case cases[] = {{"general settings", GeneralSettingsPage, "SetPowerUpText", PowerUp, "powerupString", "BOOM"},
                          {"customized PL", CustomizedPLPage, "SetCustomPL", 1084, "PLcode124", "100.0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        const QString head = QStringLiteral("Function %1(element, attribute, value, msgA, confirm, styleB)\n").arg(QLatin1String(c.hook));
        // A division by zero is put at the start of the rule function, so it fails before it can
        // accept or refuse the value.
        ViewRig rig(kDisplay19, {.rules = {{head, head + QStringLiteral("    Dim failing\n    failing = 1 / 0\n")}}});
        rig.select(c.kind);
        const QString before = rig.value("setting", c.attribute);
        QLineEdit* field = typeInto(rig, c.field, QString::fromLatin1(c.typed));
        ASSERT_TRUE(field);
        rig.select(RadioInfoPage); // leaving the page commits
        EXPECT_EQ(rig.messages().size(), 1) << "one message for one failed edit";
        // The one message must have a real number; value(0) would also give 0 for an empty list.
        EXPECT_NE(rig.messages().value(0), 0);
        EXPECT_EQ(rig.value("setting", c.attribute), before);
        EXPECT_EQ(rig.session->undoStack()->count(), 0);
    }
}

TEST(GeneralSettingsPage, UnfinishedPasswordKeepsThePage)
{
    ViewRig rig(kDisplay19);
    rig.select(GeneralSettingsPage);
    // The confirmation is left empty, which counts as two entries that differ: the page switch is
    // refused with the same message, and the stored password stays empty.
    typeInto(rig, Password, QStringLiteral("5678"));
    rig.select(AudioSettingsPage);
    EXPECT_EQ(rig.messages(), QList<int>({228}));
    EXPECT_TRUE(rig.page<CSettingView>());
    EXPECT_EQ(rig.value("setting", "password"), "");
}
