/*
 * Packs and unpacks the image's button codes, two to a byte, and its scan list, one bit per
 * channel; an index out of range reads as 0 or false and writes nothing.
 */
#include "codeplug/VirtualCP.h"

namespace kivo {

quint8 VirtualCP::buttonCode(int n) const
{
    if (n < 0 || n > 15)
        return 0;
    const quint8 byte = buttonCodes[n / 2];
    return (n & 1) ? quint8(byte >> 4) : quint8(byte & 0x0F);
}

void VirtualCP::setButtonCode(int n, quint8 code)
{
    if (n < 0 || n > 15)
        return;
    quint8& byte = buttonCodes[n / 2];
    // Keeps the other button's half: setting button 5 to 3 turns byte 2 from 0xA7 into 0x37.
    byte = (n & 1) ? quint8((byte & 0x0F) | ((code & 0x0F) << 4)) : quint8((byte & 0xF0) | (code & 0x0F));
}

bool VirtualCP::inScanList(int channel) const
{
    if (channel < 0 || channel >= ChannelCount)
        return false;
    // Channel 10 is bit 2 of byte 1.
    return (scanList[channel / 8] >> (channel % 8)) & 1;
}

void VirtualCP::setInScanList(int channel, bool on)
{
    if (channel < 0 || channel >= ChannelCount)
        return;
    const quint8 bit = quint8(1u << (channel % 8));
    scanList[channel / 8] = on ? quint8(scanList[channel / 8] | bit) : quint8(scanList[channel / 8] & ~bit);
}

} // namespace kivo
