/*
 * Provides a vertical splitter whose bar reports the release of the left mouse button through
 * dragEnded(). QSplitter gets its bars from createHandle(), which is where the reporting handle
 * comes in.
 */
#include "app/CHelpSplitter.h"

#include <QMouseEvent>
#include <QSplitterHandle>

namespace kivo::app {

namespace {

class HelpSplitterHandle : public QSplitterHandle {
public:
    HelpSplitterHandle(CHelpSplitter* splitter) : QSplitterHandle(Qt::Vertical, splitter), m_splitter(splitter) {}

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        QSplitterHandle::mouseReleaseEvent(event);
        // The queued call lets receivers run after this release event is finished, and it is
        // dropped if the splitter is destroyed first.
        if (event->button() == Qt::LeftButton)
            QMetaObject::invokeMethod(m_splitter, &CHelpSplitter::dragEnded, Qt::QueuedConnection);
    }

private:
    CHelpSplitter* m_splitter;
};

} // namespace

CHelpSplitter::CHelpSplitter(QWidget* parent) : QSplitter(Qt::Vertical, parent)
{
    setObjectName(QStringLiteral("CHelpSplitter"));
}

QSplitterHandle* CHelpSplitter::createHandle() { return new HelpSplitterHandle(this); }

} // namespace kivo::app
