/*
 * Condenses a loaded profile into what the navigation tree shows. The channel count comes from the
 * setting part, names and disabled flags from channels, and the optional pages from limit. of()
 * takes its loop bound from channelCount(), so the outline holds one entry per channel in use, at
 * the channel's own position.
 */
#include "profile/ProfileOutline.h"

#include "codeplug/CustomCodeGroups.h"

#include <algorithm>

namespace kivo {

namespace {

CDataItem child(const CDataItem& parent, const char* name)
{
    CDataItem item;
    parent.GetChildByName(QString::fromLatin1(name), item);
    return item;
}

} // namespace

int ProfileOutline::channelCount(const CDataItem& root)
{
    const qlonglong n = child(root, "setting").GetAttributeValue(QStringLiteral("numberChannels")).toLongLong();
    // The stored count is only a number in the profile and may disagree with the elements: 20 with
    // 16 channels present gives 16, a negative one 0. That keeps GetChildByIndex in of() within
    // range.
    return int(std::clamp<qlonglong>(n, 0, child(root, "channels").GetChildCount()));
}

ProfileOutline ProfileOutline::of(const CDataItem& root, bool firstBuild)
{
    ProfileOutline outline;
    const CDataItem limit = child(root, "limit");
    const CDataItem channels = child(root, "channels");
    const bool canDisable = !firstBuild || limit.flagValue(QStringLiteral("disable_channel_enable"));
    const int count = channelCount(root);
    for (int i = 0; i < count; ++i) {
        CDataItem channel;
        channels.GetChildByIndex(i, channel);
        outline.channels.append({channel.GetAttributeValue(QStringLiteral("name")).toString(),
                                 canDisable && channel.flagValue(QStringLiteral("disable_channel"))});
    }
    const qlonglong maxCodes = limit.GetAttributeValue(QStringLiteral("maxCodes")).toLongLong();
    outline.scanList = !limit.flagValue(QStringLiteral("disable_scan_mode"));
    outline.customizedPL = CustomCodeGroups::hasCustomizedPl(quint32(maxCodes));
    outline.customizedDPL = CustomCodeGroups::hasCustomizedDpl(quint32(maxCodes));
    return outline;
}

} // namespace kivo
