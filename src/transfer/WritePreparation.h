#pragma once

#include "codeplug/RadioIdentity.h"
#include "codeplug/VirtualCP.h"

#include <QString>

namespace kivo {

// The steps a write takes on the image between the profile and the radio.
namespace WritePreparation {

// The radio's password: its 4 bytes up to the first zero byte.
QString radioPassword(const RadioIdentity& identity);
QString imagePassword(const VirtualCP& image);

// Every channel code above the radio's max codes becomes 1.
void limitCodesToRadio(VirtualCP& image, quint32 radioMaxCodes);
// The channel count, the records from radioTier to profileTier - 1 and the presets brought to a
// lower-tier radio.
void convertToTier(VirtualCP& image, int profileTier, int radioTier);
// A display profile on a radio with type letter 'R': the three buttons it lacks get code 0.
bool needsButtonClearing(const VirtualCP& image, const RadioIdentity& identity);
void clearDisplayButtons(VirtualCP& image);

} // namespace WritePreparation

} // namespace kivo
