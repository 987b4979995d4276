#pragma once

#include <QByteArray>

namespace kivo {

// The radio's frame formats, the same in both directions.
//   long:  FF cmd len-hi len-lo payload checksum   (len = payload bytes + 1)
//   short: F0+n cmd payload(n-1) checksum           (n = 1..14)
class LinkFrame {
public:
    static constexpr quint8 AckByte = 0x50; // "P", in front of every answer
    static constexpr int MaxPayload = 35;   // address and 32 data bytes of the longest frame

    // 0xFF minus the 8-bit sum of the bytes.
    static quint8 checksum(const quint8* bytes, int n);
    static QByteArray longFrame(quint8 command, const QByteArray& payload);
    static QByteArray shortFrame(quint8 command, const QByteArray& payload);
};

} // namespace kivo
