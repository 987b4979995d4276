#pragma once

#include <QSvgRenderer>
#include <QWidget>

namespace kivo::app {

// The start-up picture: a frameless window in the middle of the screen that closes itself after
// 2500 ms. While it is up the application discards keys and mouse clicks.
class CSplashWnd : public QWidget {
    Q_OBJECT
public:
    explicit CSplashWnd(QWidget* parent = nullptr);
    bool isValid() const { return m_picture.isValid(); }

    static constexpr int DurationMs = 2500;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSvgRenderer m_picture;
};

} // namespace kivo::app
