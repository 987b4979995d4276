#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace kivo {

class CDataItem;
class StringTable;
class XmlNode;

// The text of a PL/DPL code number (0 to 219) as the code lists and the detailed report show it.
// Customized tones (124–129) and customized DPL codes (214–219) come from the profile's setting
// element, attribute "PLcode" followed by the code.
class CodeLabel {
public:
    static constexpr int TableSize = 124;   // codes 0..123 have a built-in label
    static constexpr int HighestCode = 219;

    // The built-in label of codes 0..123, "" for any other code.
    static QString tableLabel(int code);

    // Gives the integer value of a setting attribute such as "PLcode124".
    using SettingReader = std::function<qlonglong(const QString& attribute)>;

    // Texts in the current process table unless another is given; a code outside the number
    // space shows its number alone.
    static QString text(int code, const SettingReader& readSetting, const QString& decimalSeparator,
                        const StringTable& strings);
    static QString text(int code, const SettingReader& readSetting, const QString& decimalSeparator);
    // Reads the customized values from the profile's setting element.
    static SettingReader fromSettingElement(const XmlNode& setting);
    // The same through a profile's root data item.
    static SettingReader fromProfile(const CDataItem& root);

    // The short name a user types and reads on the command line: "none", a tone ("67.0", "69.30"),
    // a DPL code ("D023N", inverted "D023I"), a customized tone or code ("CPL1" to "CPL6", "CDPL1"
    // to "CDPL6"); the number alone outside the number space.
    static QString name(int code);
    // The code of such a name, of a code number, or of a tone in hertz ("100", "100.0 Hz": a
    // standard tone first, else a customized one holding it); nothing for anything else.
    static std::optional<int> fromName(const QString& text, const SettingReader& readSetting);

    // The texts of codes 0 to highest in order, so that a list position is the code; highest is
    // the profile's maxCodes, kept within the number space.
    static QStringList list(int highest, const SettingReader& readSetting, const QString& decimalSeparator);
};

} // namespace kivo
