#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace kivo::app {

// Ends the program once window has been painted on screen (its first paint while exposed; one into
// a window not yet mapped does not count): what start-up measurements time, the same for the
// program and for the empty window it is compared with.
inline void quitAfterFirstPaint(QWidget* window)
{
    struct Watch : QObject {
        using QObject::QObject;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            auto* w = static_cast<QWidget*>(watched);
            if (event->type() == QEvent::Paint && w->windowHandle() && w->windowHandle()->isExposed()) {
                w->removeEventFilter(this);
                QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
            }
            return false;
        }
    };
    window->installEventFilter(new Watch(window));
}

} // namespace kivo::app
