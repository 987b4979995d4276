#include "app/CHelpView.h"

namespace kivo::app {

CHelpView::CHelpView(QWidget* parent) : QTextBrowser(parent)
{
    setObjectName(QStringLiteral("CHelpView"));
    setAccessibleName(QStringLiteral("Help"));
    setContextMenuPolicy(Qt::NoContextMenu); // right-clicking in the help pane opens no menu
    setOpenLinks(true);
}

void CHelpView::navigate(const QUrl& url)
{
    if (url.isEmpty() || url == QUrl(QStringLiteral("about:blank"))) {
        clear();
        return;
    }
    const QVariant content = loadResource(QTextDocument::HtmlResource, url);
    if (!content.isValid() || content.toByteArray().isEmpty()) {
        m_navigationFailed = true;
        clear();
        m_navigationFailed = false;
        return;
    }
    setSource(url);
}

void CHelpView::focusInEvent(QFocusEvent* event)
{
    QTextBrowser::focusInEvent(event);
    emit focusReceived();
}

} // namespace kivo::app
