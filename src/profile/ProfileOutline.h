#pragma once

#include "profile/CDataItem.h"

#include <QList>
#include <QString>

namespace kivo {

// What the navigation tree lists of a profile: the channels in use with their names and whether
// each shows as disabled, and the pages the radio's limits offer.
struct ProfileOutline {
    struct Channel {
        QString name;
        bool disabled = false;
    };
    QList<Channel> channels;
    bool scanList = false;
    bool customizedPL = false;
    bool customizedDPL = false;

    // firstBuild: a channel shows as disabled only where the radio can disable channels; later
    // refreshes go by the channel's flag alone. Raises CKivoCPSException.
    static ProfileOutline of(const CDataItem& root, bool firstBuild);
    // The channels in use: the first numberChannels, never more than the profile holds.
    static int channelCount(const CDataItem& root);
};

} // namespace kivo
