#pragma once

#include "profile/CDataItem.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

namespace kivo {

// The rules of editing one channel, without the window: the frequency lists with their "Out of
// range" entries, the options a frequency entry fixes, keeping receive and transmit apart in
// repeater mode, transmit following receive where the transmit side is absent, keeping one channel
// enabled and the preset repair. A page shows the state (values, list entries, which controls are
// hidden or enabled, by their fixed identifiers) and passes the user's choices; every change goes
// through the front end's write, which runs the profile's rules.
class ChannelEditor {
public:
    enum Control : int {
        Title = 1058, NameLabel = 1009, Name = 1085, DisableLabel = 1010, Disable = 1032,
        ReceiveHeading = 1111, ReceiveFrame = 1114,
        RxFrequencyLabel = 1003, RxFrequency = 1016, RxBandwidthLabel = 1004, RxBandwidth = 1018, RxNote = 1086,
        RxPowerLabel = 1031, RxPower = 1028, RxCodeLabel = 1008, RxCode = 1019,
        TransmitHeading = 1113, TransmitFrame = 1115,
        TxFrequencyLabel = 1025, TxFrequency = 1017, TxBandwidthLabel = 1026, TxBandwidth = 1020, TxNote = 1087,
        TxPowerLabel = 1030, TxPower = 1021, TxCodeLabel = 1029, TxCode = 1022,
        ScrambleLabel = 1005, Scramble = 1023, RepeaterLabel = 1006, Repeater = 1024, TalkaroundNote = 1076,
        TalkaroundScanLabel = 1011, TalkaroundScan = 1033, AutoScanLabel = 1007, AutoScan = 1027,
    };
    enum Side { Receive = 0, Transmit = 1 };

    // What the editor needs of the window.
    class Frontend {
    public:
        virtual ~Frontend() = default;
        // One attribute under the profile's rules; true when accepted. The front end shows a
        // refusal's message and asks a rule's question itself.
        virtual bool write(const CDataItem& item, const QString& attribute, const QVariant& value) = 0;
        virtual void showMessage(int number) = 0;
        virtual bool askYesNo(int number) = 0;
    };

    struct FrequencyEntry {
        int position;     // in the frequency table
        QString text;
        bool outOfRange;  // the stored position, not offered by the table
    };

    // Raises CKivoCPSException (262) when the profile cannot be read.
    ChannelEditor(CDataItem root, int channelIndex, QString decimalSeparator, Frontend& frontend);

    // Reads the channel and applies the feature rules; hiddenByRules tells which controls the
    // page's visibility rules hid. Models without repeater get one receive/transmit column.
    void load(const std::function<bool(int control)>& hiddenByRules);
    // Reads the channel's values again (after a change made elsewhere, such as a rename).
    void refresh();

    int channelIndex() const { return m_index; }
    QString name() const { return m_name; }
    QString title() const;
    // The caption of a control (a string of the table, adapted for one-column models).
    QString caption(int control) const;
    static const QList<int>& controls(); // in layout order

    bool isHidden(int control) const;
    bool isEnabled(int control) const;
    // The transmit power row keeps its place when hidden, so both columns' rows stay aligned.
    bool keepsTransmitPowerPlace() const { return m_keepTransmitPowerPlace; }

    const QList<FrequencyEntry>& frequencyEntries(Side side) const { return m_sides[side].entries; }
    int selectedFrequencyEntry(Side side) const;
    QStringList bandwidthTexts() const;
    QStringList powerTexts() const;
    QStringList scrambleTexts() const;
    const QStringList& codeTexts() const { return m_codeTexts; }
    int bandwidth(Side side) const { return m_sides[side].bandwidth; }
    int power(Side side) const { return m_sides[side].power; }
    int code(Side side) const { return m_sides[side].code; }
    int scramble() const { return m_scramble; }
    bool repeater() const { return m_repeater; }
    bool autoScan() const { return m_autoScan; }
    bool talkaroundScan() const { return m_talkaroundScan; }
    bool disabled() const { return m_disabled; }

    // The user's choices; each leaves the state as the profile now holds it.
    void chooseFrequency(Side side, int entry);
    // Opening a list whose selection is "Out of range" picks a real frequency.
    void openFrequencyList(Side side);
    void chooseBandwidth(Side side, int value);
    void choosePower(Side side, int value);
    void chooseCode(Side side, int code);
    void chooseScramble(int value);
    void setRepeater(bool on);
    void setAutoScan(bool on);
    void setTalkaroundScan(bool on);
    void setDisabled(bool disabled);
    // false when the name is blank or refused; the stored name stays.
    bool commitName(const QString& text);

private:
    struct SideState {
        QList<FrequencyEntry> entries;
        QVector<int> listPositions; // table position -> list position, -1 when not listed
        int frequency = 0;
        int bandwidth = 0;
        int power = 0;
        int code = 0;
    };
    struct Option {
        int bandwidth;
        int power;
    };

    CDataItem part(const QString& name) const;
    CDataItem channel() const;
    CDataItem frequencyEntry(int position) const;
    QList<CDataItem> presets() const;
    Option optionsOf(int position) const;
    void readValues();
    void buildFrequencyList(Side side);
    void readOptions();
    void applyFeatureRules();
    void adaptToOneColumn();
    bool write(const QString& attribute, qlonglong value);
    bool writeSide(Side side, const char* const names[2], qlonglong value);
    bool applyFrequency(Side side, int position);
    void removeTrailingOutOfRange(Side side);
    int nextTransmitEntry() const;
    void repeaterSafety(int receive, int transmit);
    bool followsReceive(int transmitControl) const;
    bool onlyEnabledChannel() const;
    int enabledChannelAt(int ordinal) const;

    CDataItem m_root;
    int m_index;
    QString m_separator;
    Frontend& m_frontend;
    std::function<bool(int)> m_hiddenByRules;

    qlonglong m_start = 0, m_end = 0;
    int m_tableSize = 0;
    QStringList m_codeTexts;
    SideState m_sides[2];
    QString m_name;
    int m_scramble = 0;
    bool m_repeater = false, m_autoScan = false, m_talkaroundScan = false, m_disabled = false;
    bool m_powerControl = true, m_disableChannelFeature = false;
    QSet<int> m_hidden;
    bool m_oneColumn = false;
    bool m_keepTransmitPowerPlace = false;
};

} // namespace kivo
