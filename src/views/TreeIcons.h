#pragma once

#include <QIcon>
#include <QList>

namespace kivo {

// The tree's image list, drawn at run time at the screen's pixel ratio: images 0-5 the pages up
// to the channels, 6-24 the numbered channel icons 1-19, then the scan list, customized PL,
// customized DPL and the disabled channel cell.
class TreeIcons {
public:
    static constexpr int Width = 25;
    static constexpr int Height = 20;
    static constexpr int FirstChannelImage = 6;
    static constexpr int NumberedChannels = 19;
    static constexpr int ScanListImage = 25;
    static constexpr int CustomizedPLImage = 26;
    static constexpr int CustomizedDPLImage = 27;

    // disabled[i]: channel number i + 1 shows the disabled cell; numbers beyond the list are enabled.
    static QList<QIcon> build(const QList<bool>& disabled, qreal pixelRatio);
    // The channel icon of a number (1-based).
    static QIcon channel(int number, bool disabled, qreal pixelRatio);
};

} // namespace kivo
