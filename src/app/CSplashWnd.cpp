/*
 * Paints the splash picture in a fixed-size window that closes itself by timer.
 */
#include "app/CSplashWnd.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace kivo::app {

CSplashWnd::CSplashWnd(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_picture(QStringLiteral(":/icons/splash.svg"))
{
    setObjectName(QStringLiteral("CSplashWnd"));
    // Closing deletes the object, so it must be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    setCursor(Qt::ArrowCursor);
    const QSize size = m_picture.defaultSize().isValid() ? m_picture.defaultSize() : QSize(480, 300);
    setFixedSize(size);
    // On a 1920x1080 area at the origin, a 480x300 window moves to (959, 539) - (239, 149) = (720,
    // 390).
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    QTimer::singleShot(DurationMs, this, &QWidget::close);
}

void CSplashWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    m_picture.render(&painter, rect()); // drawn at the device's own resolution, sharp at any scale
}

} // namespace kivo::app
