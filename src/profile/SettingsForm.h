#pragma once

#include "profile/CDataItem.h"
#include "profile/EditFrontend.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace kivo {

// A page of the radio-wide settings (general settings, audio settings): fixed lists, check boxes
// and typed fields, each bound to an attribute of the profile's setting element (one to limit,
// the back light list to two), and the rows the radio's limits leave out. The form knows how a
// stored value shows and what a choice stores; the window shows the controls it describes.
class SettingsForm {
public:
    enum Kind { List, Check, Text, Digits, Password };
    // How a list position and the stored value meet.
    enum Mapping {
        Position, // the position is the value
        Values,   // position p stores values[p]; another value shows the first position
        NonZero,  // 0 or 1; any other value shows 1
        Seconds,  // 60 × (p + 1)
        Backlight // backlight_enabled = p > 0 and backlight_timeout = 5 × p
    };
    struct Control {
        int labelId = 0;
        int fieldId = 0;
        int caption = 0; // string number
        Kind kind = List;
        const char* element = "setting";
        const char* attribute = nullptr;
        QList<int> items{};  // list texts, by string number
        QList<int> values{}; // Values
        Mapping mapping = Position;
        int message = 261; // shown when the rules refuse a change
        int maxLength = 0; // typed fields
        int heading = 0;   // a heading band above the row: its identifier
        int headingCaption = 0;
    };
    // A row the radio lacks: its controls are hidden when the limit flag is set (or clear).
    struct LimitRule {
        const char* flag;
        bool hidesWhenSet;
        QList<int> controls;
    };

    static const SettingsForm& general();
    static const SettingsForm& audio();

    int titleId;
    int titleCaption;
    QList<Control> controls; // in layout order
    QList<LimitRule> limitRules;

    const Control* control(int fieldId) const;
    QStringList itemTexts(const Control& c) const;
    // The controls the profile's limits hide.
    QSet<int> hiddenByLimits(const CDataItem& root) const;

    // The stored value as its control shows it.
    int position(const CDataItem& root, const Control& c) const;
    bool isChecked(const CDataItem& root, const Control& c) const;
    QString text(const CDataItem& root, const Control& c) const;

    // What list position p stores (for the back light list: its timeout).
    static qint32 storedValue(const Control& c, int position);

    // A choice of the user, written under the rules. A refusal shows the control's message and
    // leaves the profile as it was; false then, and the control shows the stored value again.
    static bool choose(const CDataItem& root, const Control& c, int position, EditFrontend& frontend);
    static bool setChecked(const CDataItem& root, const Control& c, bool checked, EditFrontend& frontend);
    // A typed text (a Digits field as its number; an empty one is refused by the rules).
    static bool commitText(const CDataItem& root, const Control& c, const QString& text, EditFrontend& frontend);
};

// The codeplug password and its confirmation, checked when one of the two fields is left.
struct PasswordPair {
    static constexpr int Length = 4;
    enum class Step {
        None,       // nothing to do
        Wait,       // the focus went to the other field: wait for it
        Store,      // both hold the same four digits: store them
        StoreEmpty, // both were emptied: the profile has no password
        TooShort,   // message 212, and the left field again
        Mismatch,   // message 228, both fields emptied, and the password field again
    };
    // The rule every front end applies to a codeplug password typed or set: empty (none) or
    // Length characters. The message that refuses it (212), or 0 when it is taken.
    static int refusal(const QString& password);
    // left: the field being left; toOther: the focus went to the other field; leftEdited: the
    // left field was typed in; edited: either was. A mismatch empties the fields without an edit,
    // so leaving them afterwards keeps the stored password.
    static Step onLeave(const QString& left, const QString& other, bool toOther, bool leftEdited, bool edited);
    // Before a save or a page switch, with either field edited: two texts that differ do not match
    // even when one is empty, so a half-typed password is not dropped without a word.
    static Step onFinish(const QString& password, const QString& confirmation);
};

} // namespace kivo
