/*
 * Holds the constant table that gives each page kind its names, title identifier and tree text.
 */
#include "views/PageKind.h"

namespace kivo {

const PageIdentity& pageIdentityOf(int kind)
{
    // A row is found by its position, not by its kind field, so the rows must stand in the order
    // of the PageKind values.
    static const PageIdentity identities[PageKindCount] = {
        {RadioInfoPage, "RadioInfo", "RadioProfile", 1013, 0},
        {GeneralSettingsPage, "GeneralSettings", "Settings", 1048, 167},
        {AudioSettingsPage, "AudioSettings", "AudioSettings", 1019, 172},
        {ButtonsPage, "Buttons", "Buttons", 1075, 168},
        {RFFrequencyPage, "RFFrequency", "Frequency", 1069, 283},
        {ChannelsPage, "Channels", "Channels", 1061, 169},
        {ChannelPage, "Channel", "Channel", 1058, 0},
        {ScanListPage, "ScanList", "ScanList", 1035, 171},
        {CustomizedPLPage, "CustomizedPL", "CustomizedPL", 1077, 470},
        {CustomizedDPLPage, "CustomizedDPL", "CustomizedDPL", 1090, 524},
    };
    return identities[kind >= 0 && kind < PageKindCount ? kind : 0];
}

} // namespace kivo
