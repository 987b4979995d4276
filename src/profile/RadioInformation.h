#pragma once

#include "profile/CDataItem.h"

#include <QString>

namespace kivo {

// The texts of what a profile records about its radio, as the radio information page shows them.
struct RadioInformation {
    QString regionCode;   // the last two characters of the model code
    QString serial;
    QString firmware;     // e.g. R01.05
    QString codeplug;
    QString range;        // "400.000000 - 470.000000" in megahertz
    QString receiveRange; // only repeaters have separate ranges: read only when asked for
    QString transmitRange;
    QString maxChannels;

    // Raises CKivoCPSException.
    static RadioInformation of(const CDataItem& root, const QString& decimalSeparator, bool separateRanges);
};

} // namespace kivo
