/*
 * Builds the two kinds of frame sent to the radio, both closed by a checksum over all the bytes
 * before it.
 */
#include "radio/LinkFrame.h"

namespace kivo {

quint8 LinkFrame::checksum(const quint8* bytes, int n)
{
    quint8 sum = 0;
    for (int i = 0; i < n; ++i)
        sum = quint8(sum + bytes[i]);
    return quint8(0xFF - sum);
}

namespace {
QByteArray finish(QByteArray frame)
{
    frame.append(char(LinkFrame::checksum(reinterpret_cast<const quint8*>(frame.constData()), int(frame.size()))));
    return frame;
}
} // namespace

QByteArray LinkFrame::longFrame(quint8 command, const QByteArray& payload)
{
    // The count includes the checksum: a 35-byte payload gives 36, sent as 00 24.
    const int length = int(payload.size()) + 1;
    QByteArray frame;
    frame.append(char(0xFF)).append(char(command)).append(char(length >> 8)).append(char(length & 0xFF));
    return finish(frame + payload);
}

QByteArray LinkFrame::shortFrame(quint8 command, const QByteArray& payload)
{
    QByteArray frame;
    // Two payload bytes give F3; 14 would give FF, the long frame's mark.
    frame.append(char(0xF0 + payload.size() + 1)).append(char(command));
    return finish(frame + payload);
}

} // namespace kivo
