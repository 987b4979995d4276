#pragma once

#include "platform/StringTable.h"

#include <QString>

namespace kivo {

// The feature names of ButtonList.stv as the user sees them. The file names its features in English;
// each name with a string number is shown in the user-interface language. A name is translated only
// when it matches exactly, so names the file adds later simply stay as written.
class ButtonFeatureNames {
public:
    // The string number of a feature name; 0 for a name without one.
    static int numberOf(const QString& name);
    // The translation of a feature name, or the name itself.
    static QString shown(const QString& name, const StringTable& strings = StringTable::Process());
};

} // namespace kivo
