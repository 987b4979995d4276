#include "views/TreeIcons.h"

#include <QFont>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QCoreApplication>
#include <cmath>

namespace kivo {

namespace {

// The source cells: 0 radio, 1 general settings, 2 audio, 3 buttons, 4 RF frequency, 5 channels,
// 6 enabled channel, 7 scan list, 8 customized PL, 9 customized DPL, 10 disabled channel.
enum Cell { Radio, General, Audio, Buttons, Frequency, Channels, ChannelOn, Scan, CustomPL, CustomDPL, ChannelOff };

const QColor kInk(0x2f, 0x3d, 0x6b);
const QColor kAccent(0x4a, 0x6f, 0xd8);
const QColor kMuted(0x9a, 0x9a, 0x9a);

void drawCell(QPainter& p, int cell)
{
    p.setRenderHint(QPainter::Antialiasing);
    QPen ink(kInk, 1.4);
    ink.setJoinStyle(Qt::RoundJoin);
    ink.setCapStyle(Qt::RoundCap);
    p.setPen(ink);
    p.setBrush(Qt::NoBrush);
    switch (cell) {
    case Radio: // a handheld radio with its antenna
        p.setBrush(kAccent);
        p.drawRoundedRect(QRectF(8.5, 6.5, 9, 12), 2, 2);
        p.drawLine(QPointF(10.5, 6.5), QPointF(10.5, 1.5));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(10.5, 8.5, 5, 3));
        break;
    case General: // three sliders
        for (int i = 0; i < 3; ++i) {
            const qreal y = 5.5 + i * 5;
            p.drawLine(QPointF(5.5, y), QPointF(19.5, y));
            p.setBrush(kAccent);
            p.drawEllipse(QPointF(8.5 + i * 4, y), 2, 2);
            p.setBrush(Qt::NoBrush);
        }
        break;
    case Audio: { // a speaker with two waves
        QPainterPath speaker;
        speaker.moveTo(5.5, 8);
        speaker.lineTo(8.5, 8);
        speaker.lineTo(12.5, 4.5);
        speaker.lineTo(12.5, 15.5);
        speaker.lineTo(8.5, 12);
        speaker.lineTo(5.5, 12);
        speaker.closeSubpath();
        p.setBrush(kAccent);
        p.drawPath(speaker);
        p.setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock: start
        // -60 and span 120 give a curve from -60 to 60 degrees, on the speaker's right.
        p.drawArc(QRectF(11, 6.5, 5, 7), -60 * 16, 120 * 16);
        p.drawArc(QRectF(11, 3.5, 9, 13), -60 * 16, 120 * 16);
        break;
    }
    case Buttons: // a keypad
        p.setBrush(kAccent);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                p.drawRoundedRect(QRectF(6.5 + c * 4.5, 3.5 + r * 4.5, 3, 3), 0.8, 0.8);
        break;
    case Frequency: { // a sine wave over a base line
        QPainterPath wave;
        wave.moveTo(3.5, 10);
        // Over the 18 units of width the factor 1.5 gives one and a half periods of 12 units each.
        // The sine is subtracted because y grows downwards, so the first crest is at x 6.5, y 5.
        for (qreal x = 3.5; x <= 21.5; x += 0.5)
            wave.lineTo(x, 10 - 5 * std::sin((x - 3.5) / 18 * 2 * M_PI * 1.5));
        p.setPen(QPen(kAccent, 1.6));
        p.drawPath(wave);
        p.setPen(ink);
        p.drawLine(QPointF(3.5, 17.5), QPointF(21.5, 17.5));
        break;
    }
    case Channels: // a stack of channel cards
        // Back to front: card 2 at (9.5, 3.5) is painted first and card 0 at (5.5, 8.5) last, so
        // the accent card covers the others.
        for (int i = 2; i >= 0; --i) {
            p.setBrush(i == 0 ? kAccent : QColor(Qt::white));
            p.drawRoundedRect(QRectF(5.5 + i * 2, 8.5 - i * 2.5, 12, 8), 1.5, 1.5);
        }
        break;
    case ChannelOn:
    case ChannelOff: { // a small badge; the number goes to its right
        const QColor fill = cell == ChannelOn ? kAccent : kMuted;
        p.setPen(QPen(fill.darker(130), 1));
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(1.5, 5.5, 8, 10), 2, 2);
        p.setPen(QPen(Qt::white, 1.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(5.5, 8), QPointF(5.5, 13));
        // Drawn last so that the red stroke lies over the badge and its white mark.
        if (cell == ChannelOff) {
            p.setPen(QPen(QColor(0xc6, 0x28, 0x28), 1.6, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(1.5, 17.5), QPointF(9.5, 3.5));
        }
        break;
    }
    case Scan: // a magnifier over a list
        for (int i = 0; i < 3; ++i)
            p.drawLine(QPointF(3.5, 5.5 + i * 4), QPointF(11.5, 5.5 + i * 4));
        p.setPen(QPen(kAccent, 1.8, Qt::SolidLine, Qt::RoundCap));
        p.drawEllipse(QPointF(15, 10), 4, 4);
        p.drawLine(QPointF(18, 13), QPointF(21.5, 16.5));
        break;
    case CustomPL:
    case CustomDPL: { // the code kind in small letters on a tag
        p.setBrush(kAccent);
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(1.5, 4.5, 22, 11), 3, 3);
        QFont f;
        f.setPixelSize(8);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRectF(1.5, 4.5, 22, 11), Qt::AlignCenter, cell == CustomPL ? QStringLiteral("PL") : QStringLiteral("DPL"));
        break;
    }
    }
}

// The icons drawn so far, by cell (numbered channels after the cells) and pixel ratio; emptied
// with the application, whose pixmaps they are.
constexpr int ChannelCells = ChannelOff + 1;
QHash<std::pair<int, qreal>, QIcon>& drawn()
{
    static auto* icons = [] {
        qAddPostRoutine([] { drawn().clear(); });
        return new QHash<std::pair<int, qreal>, QIcon>;
    }();
    return *icons;
}

QPixmap canvas(qreal ratio)
{
    // At a ratio of 1.5 this makes 38 by 30 device pixels (37.5 rounded up). Once the ratio is
    // set, painting still uses the 25 by 20 logical cell. The fill is needed because a new pixmap
    // has undefined content.
    QPixmap pixmap(qRound(TreeIcons::Width * ratio), qRound(TreeIcons::Height * ratio));
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

QIcon cellIcon(int cell, qreal ratio)
{
    const auto key = std::make_pair(cell, ratio);
    if (const auto it = drawn().constFind(key); it != drawn().cend())
        return *it;
    QPixmap pixmap = canvas(ratio);
    QPainter p(&pixmap);
    drawCell(p, cell);
    p.end();
    return drawn().insert(key, QIcon(pixmap)).value();
}

} // namespace

QIcon TreeIcons::channel(int number, bool disabled, qreal pixelRatio)
{
    // drawn once a process: every profile window shows the same numbers
    const auto key = std::make_pair(ChannelCells + 2 * number + (disabled ? 1 : 0), pixelRatio);
    if (const auto it = drawn().constFind(key); it != drawn().cend())
        return *it;
    QPixmap pixmap = canvas(pixelRatio);
    QPainter p(&pixmap);
    drawCell(p, disabled ? ChannelOff : ChannelOn);
    QFont f;
    f.setPixelSize(12);
    f.setWeight(QFont::Medium);
    p.setFont(f);
    p.setPen(disabled ? kMuted.darker(140) : QColor(Qt::black));
    // right-aligned in the cell from 10 pixels on, 4 pixels from the top
    p.drawText(QRectF(10, 4, Width - 10, Height - 4), Qt::AlignRight | Qt::AlignTop, QString::number(number));
    p.end();
    return drawn().insert(key, QIcon(pixmap)).value();
}

QList<QIcon> TreeIcons::build(const QList<bool>& disabled, qreal pixelRatio)
{
    QList<QIcon> images;
    for (int cell = Radio; cell <= Channels; ++cell)
        images << cellIcon(cell, pixelRatio);
    // The size test comes first, so a short list is not read past its end: with 3 entries, channel
    // 3 reads disabled[2] and channel 4 counts as enabled. Entries past the 19th are ignored.
    for (int n = 1; n <= NumberedChannels; ++n)
        images << channel(n, n <= disabled.size() && disabled[n - 1], pixelRatio);
    // These land at 25 to 28, so the first three must keep matching the image constants in the
    // header; ChannelOff comes last.
    for (int cell = Scan; cell <= ChannelOff; ++cell)
        images << cellIcon(cell, pixelRatio);
    return images;
}

} // namespace kivo
