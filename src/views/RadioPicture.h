#pragma once

#include <QFrame>
#include <QImage>
#include <memory>

class QSvgRenderer;

namespace kivo {

// The radio's picture in a frame, drawn to fit it at the screen's own resolution (a drawing
// stays sharp at any scale; a photo is scaled smoothly).
class RadioPicture : public QFrame {
    Q_OBJECT
public:
    explicit RadioPicture(QWidget* parent = nullptr);
    ~RadioPicture() override;

    // False when the file holds no picture; the frame stays empty then.
    bool load(const QString& path);
    bool isEmpty() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::unique_ptr<QSvgRenderer> m_drawing;
    QImage m_photo;
};

} // namespace kivo
