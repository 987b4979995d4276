#pragma once

#include "codeplug/RadioIdentity.h"
#include "codeplug/VirtualCP.h"

#include <QString>

namespace kivo {

// The steps a write takes on the image between the profile and the radio, and the codes the
// compatibility checks compare. Model positions count from 0 within the 8-byte model.
namespace WritePreparation {

// Positions 6 and 7 of the radio's model, each as a decimal number ("0" "7" -> "07").
QString radioRegionCode(const RadioIdentity& identity);
// Two characters of a profile's model text from position 6.
QString profileRegionCode(const QString& profileModel);
// Positions 4 and 5 as a decimal number (1 and 6 -> 16).
int tierOf(const quint8 model[8]);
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
