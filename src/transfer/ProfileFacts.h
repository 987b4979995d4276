#pragma once

#include "codeplug/ModelCode.h"

#include <QString>

namespace kivo {

class CKivoCPSDoc;

// What the write checks read from the open profile.
struct ProfileFacts {
    ModelCode model;
    quint32 cloneClass = 0;
    int codeplugVersion = 0;
    quint32 maxCodes = 0;

    static ProfileFacts of(CKivoCPSDoc& doc);
};

} // namespace kivo
