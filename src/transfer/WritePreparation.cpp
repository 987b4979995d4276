/*
 * Adapts an image in place to the radio it will be written to, and turns the password bytes of
 * either into text. The functions keep no state between calls, and needsButtonClearing() only
 * answers; clearing is a separate call.
 */
#include "transfer/WritePreparation.h"

namespace kivo::WritePreparation {

namespace {
// The limit of 4 matters when all four bytes are used, as no zero byte then ends the text.
QString passwordText(const char* bytes) { return QString::fromLatin1(bytes, int(qstrnlen(bytes, 4))); }
} // namespace

QString radioPassword(const RadioIdentity& identity) { return passwordText(identity.password); }
QString imagePassword(const VirtualCP& image) { return passwordText(image.password); }

void limitCodesToRadio(VirtualCP& image, quint32 radioMaxCodes)
{
    for (VirtualCP::Channel& c : image.channels) {
        if (c.rx_code > radioMaxCodes)
            c.rx_code = 1;
        if (c.tx_code > radioMaxCodes)
            c.tx_code = 1;
    }
}

void convertToTier(VirtualCP& image, int profileTier, int radioTier)
{
    if (radioTier >= profileTier || radioTier < 0)
        return;
    if (image.numberChannels > radioTier)
        image.numberChannels = quint8(radioTier);
    // With profileTier 32 and radioTier 16, records 16 to 31 return to their defaults.
    for (int i = radioTier; i < profileTier && i < VirtualCP::ChannelCount; ++i)
        image.channels[i] = VirtualCP::Channel{};
    // Presets count from 0: with radioTier 16, 15 stays and 16 is replaced.
    if (image.preset[0] >= radioTier)
        image.preset[0] = 0;
    if (image.preset[1] >= radioTier)
        image.preset[1] = 1;
}

bool needsButtonClearing(const VirtualCP& image, const RadioIdentity& identity)
{
    return !image.modelCode().lacksExtraButtons() && identity.modelCode().lacksExtraButtons();
}

void clearDisplayButtons(VirtualCP& image)
{
    for (int code : {LowerLeftButton, UpperRightButton, LowerRightButton})
        image.setButtonCode(code, 0);
}

} // namespace kivo::WritePreparation
