#pragma once

#include "profile/CDataItem.h"
#include "settings/ButtonFeatures.h"

#include <QJsonValue>
#include <QString>
#include <optional>

namespace kivo {

// A profile's fields in the units a user types and reads them (on the command line): frequencies
// in MHz (hertz accepted too), tones and codes by name, button features, bandwidth, power and
// compander options by name, frequency entries, channels and presets counted from 1. The values
// themselves stay as the profile stores them; this only translates.
class ProfileFields {
public:
    enum class Kind {
        Plain,            // a number or text as stored
        Flag,             // on / off
        Frequency,        // hertz, shown in MHz
        FrequencyIndex,   // an entry of the frequency table, from 0 (shown from 1)
        ChannelIndex,     // a channel position, from 0 (shown from 1)
        Code,             // a PL/DPL code number
        CustomizedPL,     // a customized PL tone, tenths of a hertz, shown in hertz (67.0)
        CustomizedDPL,    // a customized DPL code, shown as its three octal digits (023)
        Button,           // a button feature value
        Bandwidth,        // a frequency entry's bandwidth option (0-3)
        Power,            // a frequency entry's power option (0-3)
        Compander,        // 2 on, 3 off
        ChannelBandwidth, // a channel's 0 12.5 kHz, 1 25 kHz
        ChannelPower,     // a channel's 0 low, 1 high
    };

    // root: a loaded profile (its schema gives types and ranges); buttons: the installation's.
    ProfileFields(const CDataItem& root, ButtonFeatures buttons);

    static Kind kindOf(const QString& element, const QString& attribute);

    // The value as a user reads it; the stored text for plain fields.
    QString text(const XmlNode& element, const QString& attribute) const;
    // Another value of that field (one it had before, say) as a user reads it.
    QString text(const XmlNode& element, const QString& attribute, const QString& stored) const;
    // The same for scripts: numbers as numbers (MHz for frequencies), flags as booleans, names as text.
    QJsonValue json(const XmlNode& element, const QString& attribute) const;
    // What a user typed, as the attribute stores it; nothing with error naming the field, the value
    // and what the field takes.
    std::optional<QString> parse(const XmlNode& element, const QString& attribute, const QString& typed,
                                 QString* error) const;
    // What a field takes, in words: a range, the names, the length.
    QString accepted(const XmlNode& element, const QString& attribute) const;
    // The values the window offers for this field of this profile, as a user types them: a settings
    // list's stored numbers (with the list's text where it differs), a channel's bandwidth and power
    // as its frequency entry allows. Empty where the window types the value instead.
    QStringList offered(const XmlNode& element, const QString& attribute) const;
    // A value the rules refused, in words, for every front end that sets fields by name: a text too
    // long for the field first, then the rule's own message ("refused: NUMBER: text"), then what the
    // field takes in this case.
    QString refusal(const XmlNode& element, const QString& attribute, const QString& typed, int number,
                    const QString& ruleText) const;

    // The element children of parent (of one name when given), and the first of them.
    static QList<XmlNode> elementsOf(const XmlNode& parent, const QString& name = QString());
    static XmlNode firstElement(const XmlNode& parent, const QString& name);

    // A value in a message: an empty one as "".
    static QString quotedIfEmpty(const QString& text) { return text.isEmpty() ? QStringLiteral("\"\"") : text; }
    // How messages name a field: "channel 2 "SHOP" rx_code", "frequency 3 freq", "setting vox_level".
    static QString label(const XmlNode& element, const QString& attribute = QString());
    // The position of element among its same-named siblings, from 1.
    static int position(const XmlNode& element);

    // Hertz as MHz with six decimals ("446.006250"), and back: MHz when the text has a decimal
    // point or is below 100000, hertz from 1000000; a trailing "MHz" or "Hz" says which.
    static QString mhz(qulonglong hertz);
    static std::optional<qulonglong> hertz(const QString& typed);

    // The names of the option kinds, for help texts.
    static QStringList optionNames(Kind kind);
    const ButtonFeatures& buttons() const { return m_buttons; }

private:
    XmlNode child(const QString& name) const;
    int count(const QString& list) const;
    QString frequencyIndexText(const QString& stored) const;

    CDataItem m_root;
    ButtonFeatures m_buttons;
};

} // namespace kivo
