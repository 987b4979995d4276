#pragma once

#include "platform/NumericFilter.h"
#include "profile/CDataItem.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace kivo {

// The RF frequency table as its page shows and edits it: the texts of an entry's frequency
// (megahertz with six decimals), bandwidth, power and compander options, what a typed frequency
// may hold and the hertz it gives, and the compander an option allows.
class FrequencyTable {
public:
    enum Control : int {
        Title = 1069, Entries = 1067, AddSave = 1041, EditSave = 1065, DeleteCancel = 1066,
        FrequencyLabel = 1070, Frequency = 1073, BandwidthLabel = 1071, Bandwidth = 1063,
        PowerLabel = 1072, Power = 1064, CompanderLabel = 1074, Compander = 1068,
    };
    // Option lists: bandwidth and power items are the stored values 0 to 3; compander items 0 ON
    // (stored 2) and 1 OFF (stored 3).
    enum Bandwidth { NarrowOnly = 0, WideOnly = 1, SelectableNarrow = 2, SelectableWide = 3 };
    enum CompanderItem { CompanderOn = 0, CompanderOff = 1 };
    static constexpr quint32 CompanderValue[2] = {2, 3};

    struct Entry {
        quint32 hertz = 0;
        qint64 bandwidth = 0;
        qint64 power = 0;
        qint64 compander = 0;
    };

    explicit FrequencyTable(QString decimalSeparator);

    QStringList bandwidthTexts() const;
    QStringList powerTexts() const;
    QStringList companderTexts() const;
    // Index, frequency, bandwidth, power and, when shown, compander.
    QStringList columnTitles(bool compander) const;

    // Raise CKivoCPSException (262) when the table cannot be read.
    static int count(const CDataItem& root);
    static Entry entry(const CDataItem& root, int index);
    // The cells of a row; an option outside its list shows "N/A".
    QStringList cells(const Entry& entry, int row, bool compander) const;
    QString frequencyText(quint32 hertz) const;
    // The compander item an entry shows: OFF for stored 3, ON otherwise.
    static int companderItem(const Entry& entry) { return entry.compander == 3 ? CompanderOff : CompanderOn; }

    // What typing leaves in the frequency field: digits and one separator, at most 4294.967295,
    // four whole digits, six decimals and sixteen characters; caret is where the caret stands.
    NumericFilter::Result filter(const QString& text, int caret) const;
    // The hertz of a typed frequency (an empty field is 0 Hz), none beyond 32 bits.
    std::optional<quint32> hertz(const QString& text) const;

    // The compander list for a bandwidth item: whether it may be changed and, when the user has
    // just chosen another bandwidth (or none was shown before), the item it shows then.
    struct CompanderRule {
        bool enabled;
        std::optional<int> item;
    };
    static CompanderRule companderFor(int bandwidthItem, bool bandwidthChanged);

private:
    QString m_separator;
};

} // namespace kivo
