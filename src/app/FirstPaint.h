#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <functional>

namespace kivo::app {

// Runs then once widget has been painted on screen (its first paint while exposed; one into a
// window not yet mapped does not count), from the event loop after the paint: the place for work
// the first look of a window does not need. Nothing runs when the widget goes first.
inline void afterFirstPaint(QWidget* widget, std::function<void()> then)
{
    struct Watch : QObject {
        Watch(QWidget* w, std::function<void()> f) : QObject(w), then(std::move(f)) {}
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            auto* w = static_cast<QWidget*>(watched);
            if (event->type() == QEvent::Paint && w->window()->windowHandle() && w->window()->windowHandle()->isExposed()) {
                w->removeEventFilter(this);
                // queued: the rest of this paint (the widget's children) and its flush come first
                QTimer::singleShot(0, w, std::move(then));
                deleteLater();
            }
            return false;
        }
        std::function<void()> then;
    };
    widget->installEventFilter(new Watch(widget, std::move(then)));
}

// Ends the program once widget has been painted on screen: what start-up measurements time, the
// same for the program and for the empty window it is compared with.
inline void quitAfterFirstPaint(QWidget* widget)
{
    afterFirstPaint(widget, [] { QCoreApplication::quit(); });
}

} // namespace kivo::app
