#pragma once

#include <QString>
#include <QStringList>

namespace kivo {

class CDataItem;
class ProfileFields;

// Two profiles as a change list from the first to the second, in the units of ProfileFields: one
// line per changed field ("channel 2 "SHOP" rx_code: 67.0 → 79.7"), per channel added, deleted or
// moved, per frequency entry added or deleted. Channels in use are matched by name where both
// profiles name them alike, else by position; frequency entries by their frequencies.
class ProfileDiff {
public:
    // nameA and nameB say where an element exists only on one side.
    static QStringList compare(const CDataItem& a, const ProfileFields& unitsA, const QString& nameA,
                               const CDataItem& b, const ProfileFields& unitsB, const QString& nameB);
};

} // namespace kivo
