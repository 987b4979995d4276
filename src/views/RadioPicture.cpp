/*
 * Draws a picture file in a plain frame, centred and scaled with its proportions kept. load fills
 * either the SVG renderer or the image, not both, and paintEvent draws the one that is there.
 */
#include "views/RadioPicture.h"

#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>

namespace kivo {

RadioPicture::RadioPicture(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::Box);
    setFrameShadow(QFrame::Plain);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

RadioPicture::~RadioPicture() = default;

bool RadioPicture::load(const QString& path)
{
    // Both are dropped first, so a failed load leaves the widget empty instead of showing the
    // former picture.
    m_drawing.reset();
    m_photo = QImage();
    if (path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
        auto drawing = std::make_unique<QSvgRenderer>(path);
        if (drawing->isValid())
            m_drawing = std::move(drawing);
    } else {
        QImageReader reader(path);
        m_photo = reader.read();
    }
    update();
    return !isEmpty();
}

bool RadioPicture::isEmpty() const { return !m_drawing && m_photo.isNull(); }

QSize RadioPicture::sizeHint() const
{
    // The size follows the font: a font height of 20 gives 440 high and 440 * 11 / 20 = 242 wide.
    const int h = fontMetrics().height() * 22;
    return {h * 11 / 20, h};
}

void RadioPicture::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    if (isEmpty())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF area = contentsRect().adjusted(4, 4, -4, -4);
    const QSizeF natural = m_drawing ? QSizeF(m_drawing->defaultSize()) : QSizeF(m_photo.size());
    // A square picture in an area 200 wide and 400 high becomes 200 by 200, with 100 left free
    // above and below.
    const QSizeF fitted = natural.scaled(area.size(), Qt::KeepAspectRatio);
    const QRectF target(area.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
    if (m_drawing)
        m_drawing->render(&p, target);
    else
        p.drawImage(target, m_photo);
}

} // namespace kivo
