#pragma once

#include "profile/CodeLabel.h"

#include <QString>
#include <optional>

namespace kivo {

// The values of a plan's cells and what the profile stores for them: frequencies in MHz (exact to
// the hertz), tones in tenths of a hertz, DTCS codes as octal digits, the squelch of one side and
// its code number, names in the radio's characters. Shared by export and import.
class PlanValues {
public:
    // A frequency: MHz ("446.00625", "446"), or with a " MHz" or " kHz" suffix; none for anything
    // else or a fraction of a hertz.
    static std::optional<qint64> hertz(const QString& text);
    // Hertz as MHz with six decimals.
    static QString mhz(qint64 hertz);
    // A tone in hertz with at most one decimal ("88.5", "88.5 Hz"), in tenths.
    static std::optional<int> tenths(const QString& text);
    static QString toneText(int tenths);
    // One to three octal digits ("23", "023"), as their value.
    static std::optional<int> octal(const QString& text);
    static QString octalText(int value);
    // Watts ("1.0W", "5 W", "5"), or "low"/"high" as those levels' figures.
    static std::optional<double> watts(const QString& text, double low, double high);

    // The squelch of one side of a channel.
    struct Squelch {
        enum Kind { None, Tone, Dtcs };
        Kind kind = None;
        int value = 0;        // tenths of a hertz, or the DTCS code's value
        bool inverted = false;
        bool operator==(const Squelch&) const = default;
    };
    static Squelch squelchOf(int code, const CodeLabel::SettingReader& readSetting);
    // The standard code of a squelch (0 for none), none when the built-in table lacks it.
    static std::optional<int> standardCode(const Squelch& squelch);

    // A name as the radio can show it: kept when every character is one it has, otherwise in upper
    // case with accents taken off and other characters left out; at most 8 characters.
    static QString radioName(const QString& text);
};

} // namespace kivo
