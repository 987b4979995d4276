#pragma once

#include "profile/CDataItem.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace kivo {

// A channel's settings as the clipboard carries them from one profile to another: its values, with
// its receive and transmit frequencies in hertz, as table positions differ between profiles.
class ChannelClipboard {
public:
    static const QString MimeType;

    // The channel at index. Raises CKivoCPSException.
    static QByteArray copy(const CDataItem& root, int index);
    // The channel's name, for the clipboard's plain text.
    static QString nameOf(const QByteArray& data);

    // How a copy goes into a profile: the values to write to a new channel, in the order the rules
    // need them (the frequencies first, so that bandwidth and power follow their entries), or the
    // message that says why it cannot go in. Raises CKivoCPSException.
    struct Paste {
        int message = 0; // 0: it fits
        QString argument;
        QList<QPair<QString, QVariant>> values;
        QString name;
    };
    static Paste planPaste(const CDataItem& root, const QByteArray& data, const QString& decimalSeparator);
};

} // namespace kivo
