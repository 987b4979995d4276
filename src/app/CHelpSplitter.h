#pragma once

#include <QSplitter>

namespace kivo::app {

// The splitter of page and help pane. When a drag of its bar ends it reports so (queued), and the
// profile window then takes the new help height.
class CHelpSplitter : public QSplitter {
    Q_OBJECT
public:
    explicit CHelpSplitter(QWidget* parent = nullptr);

signals:
    void dragEnded();

protected:
    QSplitterHandle* createHandle() override;
};

} // namespace kivo::app
