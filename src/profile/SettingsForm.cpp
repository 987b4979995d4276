/*
 * Describes two settings pages as constant tables and converts between what the profile stores and
 * what a control shows. position, isChecked and text read the profile through a table row; choose,
 * setChecked and commitText write through the front end, which can refuse. position and
 * storedValue have to stay each other's inverse, or a list would show another row than the one
 * picked. PasswordPair stands apart: it keeps no state and decides from the texts and flags it is
 * given what the caller does next.
 */
#include "profile/SettingsForm.h"

#include "platform/MessageNumbers.h"
#include "platform/StringTable.h"
#include "profile/ProfileParts.h"

namespace kivo {

namespace {

using C = SettingsForm::Control;

QString name(const char* text) { return QString::fromLatin1(text); }

CDataItem elementOf(const CDataItem& root, const C& c) { return ProfileParts::part(root, name(c.element)); }

// The attribute argument replaces the row's own; the back light list needs it because it reads two
// attributes.
qlonglong stored(const CDataItem& root, const C& c, const char* attribute = nullptr)
{
    return ProfileParts::number(elementOf(root, c), name(attribute ? attribute : c.attribute));
}

// Every write of the form passes through here, so a refusal shows the row's message and reaches
// the caller as false.
bool write(const CDataItem& root, const C& c, const char* attribute, const QVariant& value, EditFrontend& frontend)
{
    if (frontend.write(elementOf(root, c), name(attribute), value))
        return true;
    frontend.showMessage(c.message);
    return false;
}

} // namespace

const SettingsForm& SettingsForm::general()
{
    // Built at the first call and kept until the program ends, so pointers to its rows stay valid.
    // Identifiers belong to one page: 1026 is the timeoutTimer list here and the
    // accessoryMicrophoneGain list on the audio page. A limit rule names both the label and the
    // field, so that no label is left without its control.
    static const SettingsForm form{
        1048, 198,
        {
            {.labelId = 1050, .fieldId = 1059, .caption = 199, .kind = Password, .attribute = "password", .message = 327,
             .maxLength = PasswordPair::Length},
            {.labelId = 1051, .fieldId = 1002, .caption = 200, .kind = Password, .attribute = "password", .message = 327,
             .maxLength = PasswordPair::Length},
            {.labelId = 1052, .fieldId = 1003, .caption = 201, .kind = Text, .attribute = "powerupString", .message = 280, .maxLength = 8},
            {.labelId = 1054, .fieldId = 1004, .caption = 484, .kind = Text, .attribute = "stationID", .message = 491, .maxLength = 8},
            {.labelId = 1058, .fieldId = 1061, .caption = 485, .attribute = "rep_id_mode", .items = {414, 493, 494, 495}},
            {.labelId = 1053, .fieldId = 1037, .caption = 202, .kind = Check, .attribute = "disableLED"},
            {.labelId = 1055, .fieldId = 1039, .caption = 204, .kind = Check, .attribute = "disableRestoreFactoryDefault"},
            {.labelId = 1057, .fieldId = 1041, .caption = 240, .kind = Check, .element = "limit", .attribute = "programming_mode_enabled"},
            {.labelId = 1024, .fieldId = 1040, .caption = 211, .kind = Check, .attribute = "disableBatterySave"},
            {.labelId = 1056, .fieldId = 1060, .caption = 205, .attribute = "backlight_timeout", .items = {214, 215, 216},
             .mapping = Backlight},
            {.labelId = 1062, .fieldId = 1005, .caption = 486, .kind = Digits, .attribute = "rep_hangtime", .message = 492, .maxLength = 3},
            {.labelId = 1066, .fieldId = 1006, .caption = 505, .kind = Digits, .attribute = "low_battery_tx", .message = 506, .maxLength = 3},
            {.labelId = 1064, .fieldId = 1063, .caption = 487, .attribute = "onbatt_alert", .items = {414, 496, 497, 498, 499}},
            {.labelId = 1065, .fieldId = 1038, .caption = 488, .kind = Check, .attribute = "courtesy_over"},
            {.labelId = 1016, .fieldId = 1026, .caption = 206, .attribute = "timeoutTimer", .items = {217, 218, 219}, .mapping = Seconds},
            {.labelId = 1018, .fieldId = 1028, .caption = 208, .attribute = "reverseBurst", .items = {224, 225}, .mapping = NonZero},
            {.labelId = 1019, .fieldId = 1029, .caption = 210, .attribute = "batteryType", .items = {226, 227}, .mapping = NonZero,
             .heading = 1049, .headingCaption = 209},
        },
        {
            {"disable_time_out_timer", true, {1016, 1026}},
            {"factory_reset_disable", true, {1055, 1039}},
            {"enable_reverse_burst", false, {1018, 1028}},
            {"disable_battery_save_feature", true, {1024, 1040}},
            {"disable_busy_led_mode", true, {1053, 1037}},
        },
    };
    return form;
}

const SettingsForm& SettingsForm::audio()
{
    // A row mapped by Values needs as many values as items, in the same order: the fourth
    // voice_language text stores 7, not 3.
    static const SettingsForm form{
        1019, 172,
        {
            {.labelId = 1020, .fieldId = 1025, .caption = 173, .attribute = "microphoneGain", .items = {181, 182, 183}},
            {.labelId = 1021, .fieldId = 1026, .caption = 174, .attribute = "accessoryMicrophoneGain", .items = {181, 182, 183}},
            {.labelId = 1022, .fieldId = 1027, .caption = 175, .attribute = "vox_level", .items = {181, 182, 183, 193}},
            {.labelId = 1023, .fieldId = 1028, .caption = 176, .attribute = "ivol_level", .items = {181, 182, 183}},
            {.labelId = 1029, .fieldId = 1030, .caption = 527, .attribute = "voice_language", .items = {541, 542, 543, 531},
             .values = {0, 1, 2, 7}, .mapping = Values},
            {.labelId = 1024, .fieldId = 1017, .caption = 177, .kind = Check, .attribute = "rogerBeepTone"},
            {.labelId = 1014, .fieldId = 1018, .caption = 178, .kind = Check, .attribute = "keypadBeep"},
        },
        {
            {"disable_vox_feature", true, {1022, 1027}},
            {"disable_ivox_feature", true, {1023, 1028}},
            {"disable_roger_beep_feature", true, {1024, 1017}},
            {"disable_keypad_beep_feature", true, {1014, 1018}},
            {"voice_chip_enable", false, {1029, 1030}},
        },
    };
    return form;
}

// Searches by field identifier only; a label or title identifier gives null. The pointer leads
// into this form's own list.
const SettingsForm::Control* SettingsForm::control(int fieldId) const
{
    for (const Control& c : controls)
        if (c.fieldId == fieldId)
            return &c;
    return nullptr;
}

// The order of the items is kept, because a text's index is the position that position and
// storedValue work with.
QStringList SettingsForm::itemTexts(const Control& c) const
{
    QStringList texts;
    for (int number : c.items)
        texts << StringTable::Process().LoadString(number);
    return texts;
}

QSet<int> SettingsForm::hiddenByLimits(const CDataItem& root) const
{
    const CDataItem limit = ProfileParts::part(root, QStringLiteral("limit"));
    QSet<int> hidden;
    // A rule applies when the flag's state equals hidesWhenSet: disable_vox_feature at 1 hides
    // 1022 and 1027, and voice_chip_enable at 0 hides 1029 and 1030.
    for (const LimitRule& rule : limitRules)
        if ((ProfileParts::number(limit, name(rule.flag)) != 0) == rule.hidesWhenSet)
            for (int id : rule.controls)
                hidden << id;
    return hidden;
}

int SettingsForm::position(const CDataItem& root, const Control& c) const
{
    switch (c.mapping) {
    case Position: return int(stored(root, c));
    // indexOf gives -1 for a value that is not listed, and max turns that into the first position.
    case Values: return std::max(0, int(c.values.indexOf(int(stored(root, c)))));
    case NonZero: return stored(root, c) != 0 ? 1 : 0;
    // Whole-number division: 60 gives position 0, 120 gives 1 and 180 gives 2.
    case Seconds: return int(stored(root, c) / 60 - 1);
    // The enabled flag is read first, so a light that is off shows position 0 whatever timeout is
    // stored. When it is on, a timeout of 10 gives position 2.
    case Backlight: return stored(root, c, "backlight_enabled") == 0 ? 0 : int(stored(root, c, "backlight_timeout") / 5);
    }
    return 0;
}

bool SettingsForm::isChecked(const CDataItem& root, const Control& c) const { return stored(root, c) != 0; }

QString SettingsForm::text(const CDataItem& root, const Control& c) const
{
    // Digits are formatted from the number, so leading zeros do not show; other kinds show the
    // stored text as it is.
    if (c.kind == Digits)
        return QString::number(stored(root, c));
    return ProfileParts::text(elementOf(root, c), name(c.attribute));
}

// Goes the opposite way to position: position 2 stores 180 under Seconds and 10 under Backlight.
// Under Values a position outside the list stores 0.
qint32 SettingsForm::storedValue(const Control& c, int position)
{
    switch (c.mapping) {
    case Position:
    case NonZero: return position;
    case Values: return c.values.value(position);
    case Seconds: return 60 * position + 60;
    case Backlight: return 5 * position;
    }
    return position;
}

bool SettingsForm::choose(const CDataItem& root, const Control& c, int position, EditFrontend& frontend)
{
    if (c.mapping == Backlight) {
        // each half on its own: a refused one does not stop the other
        const bool enabled = write(root, c, "backlight_enabled", qint32(position > 0 ? 1 : 0), frontend);
        const bool timeout = write(root, c, "backlight_timeout", storedValue(c, position), frontend);
        // The results are joined only after both writes have run; && between the two calls would
        // skip the second after a refusal.
        return enabled && timeout;
    }
    return write(root, c, c.attribute, storedValue(c, position), frontend);
}

bool SettingsForm::setChecked(const CDataItem& root, const Control& c, bool checked, EditFrontend& frontend)
{
    return write(root, c, c.attribute, qint32(checked ? 1 : 0), frontend);
}

bool SettingsForm::commitText(const CDataItem& root, const Control& c, const QString& text, EditFrontend& frontend)
{
    bool number = false;
    const qint32 n = text.toInt(&number);
    // A Digits text that does not parse, such as an empty one, is passed on as text so that the
    // rules can refuse it. Text and Password rows are never turned into numbers, so the password
    // "0012" keeps its zeros.
    return write(root, c, c.attribute, c.kind == Digits && number ? QVariant(n) : QVariant(text), frontend);
}

// Sizes 1 to 3 give the message; an empty text is taken because it stands for no password.
int PasswordPair::refusal(const QString& password)
{
    return password.size() >= 1 && password.size() < Length ? int(Msg::EnterFourDigits) : 0;
}

PasswordPair::Step PasswordPair::onLeave(const QString& left, const QString& other, bool toOther, bool leftEdited, bool edited)
{
    // Two empty fields are an intended removal only after an edit; otherwise leaving them must not
    // wipe the stored password.
    if (left.isEmpty() && other.isEmpty())
        return edited ? Step::StoreEmpty : Step::None;
    // Tested before the comparison, so "12" is reported at once, even when the focus goes to the
    // other field.
    if (refusal(left))
        return Step::TooShort;
    if (left != other) {
        if (toOther)
            return Step::Wait;
        // Leaving "1234" with the other field still empty is let pass here, and onFinish reports
        // it later. Leaving an empty field while the other holds "1234" is a mismatch.
        return other.isEmpty() ? Step::None : Step::Mismatch;
    }
    // Both texts are equal here. Without an edit in the field being left there is nothing new to
    // write.
    return left.size() == Length && leftEdited ? Step::Store : Step::None;
}

// Call it only after an edit: two untouched empty fields would come back as StoreEmpty and remove
// the password. Lengths are tested first, so "12" against "1234" is TooShort, while "1234" against
// an empty text is Mismatch.
PasswordPair::Step PasswordPair::onFinish(const QString& password, const QString& confirmation)
{
    if (refusal(password) || refusal(confirmation))
        return Step::TooShort;
    if (password != confirmation)
        return Step::Mismatch;
    return password.isEmpty() ? Step::StoreEmpty : Step::Store;
}

} // namespace kivo
