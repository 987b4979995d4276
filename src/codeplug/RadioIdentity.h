#pragma once

#include "codeplug/ModelCode.h"

#include <QtGlobal>

namespace kivo {

// What the identification step learns of the connected radio before a read or a write. It lives
// beside the image because the profile-to-image conversion and the write preparation use it too.
struct RadioIdentity {
    quint8 model[8] = {};       // as in the factory block: three letters, five digit numbers
    char firmwarePhase = 0;
    char firmwareVersion = 0;
    char firmwareRevision = 0;
    char codeplugPhase = 0;
    quint8 codeplugVersion = 0;
    char password[4] = {};
    quint8 frequencyCount = 0;
    quint8 cloneClass = 0;
    quint8 reserved = 0;
    quint8 maxCodes = 0;

    ModelCode modelCode() const { return ModelCode::fromBytes(model); }
};

} // namespace kivo
