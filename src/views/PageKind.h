#pragma once

#include <QString>
#include <QtGlobal>

namespace kivo {

// The page kinds by which the tree asks for a page, with the names the help map and the visibility
// rules know each page by.
enum PageKind : int {
    RadioInfoPage = 0,
    GeneralSettingsPage = 1,
    AudioSettingsPage = 2,
    ButtonsPage = 3,
    RFFrequencyPage = 4,
    ChannelsPage = 5,
    ChannelPage = 6,
    ScanListPage = 7,
    CustomizedPLPage = 8,
    CustomizedDPLPage = 9,
};
constexpr int PageKindCount = 10;

struct PageIdentity {
    int kind;
    const char* pageId;       // element of HelpPanMap.stv
    const char* ruleSetName;  // element of VisibleSetting.stv
    int titleId;              // the control identifier of the page's title
    int treeText;             // string number of its tree item (0: the root's and channels' own text)
};

// Kinds outside 0..9 give the radio information page's identity.
const PageIdentity& pageIdentityOf(int kind);

// A tree item's 32-bit data: the page kind in the low half, a channel's index in the high half.
constexpr quint32 ItemData(int kind, int index = 0) { return quint32(kind & 0xFFFF) | (quint32(index & 0xFFFF) << 16); }
constexpr int itemKind(quint32 data) { return int(data & 0xFFFF); }
constexpr int itemIndex(quint32 data) { return int(data >> 16); }

} // namespace kivo
