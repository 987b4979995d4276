#pragma once

#include "FuzzSupport.h"
#include "profile/CKivoCPSDoc.h"

#include <cstdlib>

namespace kivo::fuzz {

// A display model's template of the installation, opened once under its rules.
inline CKivoCPSDoc& templateProfile()
{
    static CKivoCPSDoc doc(profileEnvironment());
    static const bool opened =
        doc.OnOpenDocument(QStringLiteral(KIVOCPS_SOURCE_DATA_DIR "/profiletemplate/Q5 UHF Display 19 Channels.rc9"));
    if (!opened)
        std::abort();
    return doc;
}

} // namespace kivo::fuzz
