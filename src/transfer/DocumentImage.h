#pragma once

#include "codeplug/RadioIdentity.h"
#include "codeplug/VirtualCP.h"

#include <QString>

namespace kivo {

class CKivoCPSDoc;

// The two steps between an open profile document and a codeplug image that a read and a write
// take. Both raise CKivoCPSException with their context line added.
namespace DocumentImage {

// Replaces the document's profile by the one converted from image (a read that overwrites it).
bool SetVirtualCPData(CKivoCPSDoc& doc, VirtualCP& image);
// Fills image from the document's profile for a write to the identified radio.
bool GetVirtualCPData(CKivoCPSDoc& doc, VirtualCP& image, const RadioIdentity& identity);

// What the write checks read from the profile.
struct ProfileFacts {
    QString model;
    quint32 cloneClass = 0;
    int codeplugVersion = 0;
    quint32 maxCodes = 0;
};
ProfileFacts Facts(CKivoCPSDoc& doc);

} // namespace DocumentImage

} // namespace kivo
