#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace kivo {

class StringTable;
class XmlDocument;

// The features the programmable buttons of the installation's region may carry, as ButtonList.stv
// lists them: a name (in the interface language, ButtonFeatureNames) and the value the radio stores.
class ButtonFeatures {
public:
    struct Feature {
        QString name;
        QString englishName; // as the file spells it
        int value = 0;
        QString dependName;  // "none", or a flag of the profile's limit element
        int dependType = 0;
    };

    ButtonFeatures() = default;
    // The sections COMMON, DISPLAY, NONDISPLAY and PREBUTTON under the region's element.
    static ButtonFeatures fromDocument(const XmlDocument& buttonList, const QString& regionName,
                                       const StringTable& strings);

    QList<Feature> common, display, nonDisplay, preset;

    bool isEmpty() const;
    // The name of the first feature with that value (common, then the model lists, then the
    // presets); a null string when no list has it.
    QString name(int value) const;
    // The value of a name, in either language and in any letter case, or of the one name it begins;
    // nothing when no name or several fit.
    std::optional<int> value(const QString& name) const;
    // Every name once, in list order.
    QStringList names() const;

private:
    QList<const Feature*> all() const;
};

} // namespace kivo
