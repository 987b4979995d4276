#pragma once

#include "profile/CDataItem.h"
#include "profile/EditFrontend.h"
#include "xml/XmlDocument.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace kivo {

// The features of the radio's programmable buttons: the two side buttons and buttons A, B and C,
// offered from the installed button list of the region by model kind and the radio's limits,
// with the settings that belong to a feature (scramble button, call tone, the preset channels),
// the keypad lock, the radio's picture and the reset to the model's defaults. Button i counts
// side button 1, side button 2, A, B, C from 0.
class ButtonAssignments {
public:
    enum Control : int {
        Title = 1075, KeypadLockLabel = 1054, KeypadLock = 1038, Picture = 1058, FeatureHeading = 1004,
        Side1Label = 1009, Side1 = 1001, Side2Label = 1010, Side2 = 1002,
        ButtonALabel = 1011, ButtonA = 1003, ButtonBLabel = 1012, ButtonB = 1005, ButtonCLabel = 1013, ButtonC = 1006,
        ScrambleLabel = 1016, Scramble = 1017, CallToneLabel = 1029, CallTone = 1030,
        Preset1Label = 1014, Preset1 = 1007, Preset2Label = 1015, Preset2 = 1008, Reset = 1041,
    };
    // Feature values the system gives a meaning of its own; the others come from the list.
    enum Feature : int { NoOperation = 0, CallToneFeature = 3, Preset1Feature = 9, Preset2Feature = 10, ScrambleFeature = 12 };
    static constexpr int ButtonCount = 5;

    struct Button {
        int labelId;
        int listId;
        int caption;
        const char* attribute;
    };
    static const Button& button(int i);
    // The label and list that show next to a button carrying the feature; null for none.
    struct Dependent {
        int feature;
        int labelId;
        int listId;
        int caption;
    };
    static const Dependent* dependentOf(int feature);
    static const QList<Dependent>& dependents();

    struct FeatureEntry {
        QString name;
        int value = 0;
        QString dependName;
        int dependType = 0;
    };

    // Reading the profile raises CKivoCPSException.
    ButtonAssignments(CDataItem root, EditFrontend& frontend);

    // Reads the feature lists of the region and the picture's file from the installed button list
    // (names in the interface language). False after message 315 (no list, no picture file, a
    // list that cannot be read); what was read stays usable.
    bool load(const XmlDocument& buttonList, const QString& regionName, const QString& installPath);

    bool isDisplayModel() const { return m_display; }
    QString picturePath() const { return m_picture; }
    // The names a button's list offers, the no-operation feature last.
    QStringList names(int button) const { return m_names[button]; }
    int stored(int button) const;
    // The name of a button's stored feature in its list, empty when the list does not offer it.
    QString storedName(int button) const;
    // A stored feature the list does not offer becomes the no-operation feature (a model change,
    // a radio with other limits); false when the rules refused that too.
    bool keepOffered(int button);
    // Assigns the named feature; a feature on another button is refused with message 281.
    bool choose(int button, const QString& name);

    bool keypadLockExists() const { return m_keypadLockExists; }
    bool keypadLock() const;
    bool setKeypadLock(bool on);
    QStringList scrambleTexts() const;
    int scramble() const; // 0 selectable, 1 on/off
    bool setScramble(int item);
    QStringList callToneTexts() const;
    int callTone() const;
    bool setCallTone(int item);

    // The enabled channels in use, in order, and which of them a preset (0 or 1) selects (-1: none).
    QStringList presetNames() const;
    int presetRow(int preset) const;
    bool choosePreset(int preset, int row);

    // Side button 1, side button 2, A, B, C as the model code sets them.
    QList<int> defaults() const;
    // Back to the defaults (buttons the radio lacks get the no-operation feature), call tone off,
    // the scramble button selectable and the presets on the first enabled channels.
    bool reset(const QSet<int>& missingButtons);

private:
    CDataItem setting() const;
    CDataItem presetItem(int preset) const;
    QList<int> presetChannels() const; // channel index of each row of presetNames()
    bool offered(const FeatureEntry& f) const;
    template <class Match>
    const FeatureEntry* first(int button, Match&& match) const;
    const FeatureEntry* find(int button, const QString& name) const;
    const FeatureEntry* findValue(int button, int value) const;
    bool write(const CDataItem& item, const char* attribute, int value, int refusal);

    CDataItem m_root;
    EditFrontend& m_frontend;
    bool m_display = false;
    bool m_keypadLockExists = true;
    int m_maxCallTones = 0;
    int m_maxPresetButtons = 0;
    QList<FeatureEntry> m_common, m_model, m_preset;
    QStringList m_names[ButtonCount];
    QString m_picture;
};

} // namespace kivo
