#include "app/CHelpView.h"

#include "app/HelpFile.h"
#include "app/UiText.h"

namespace kivo::app {

namespace {
enum { MsgHelpPane = 2007 };
}

CHelpView::CHelpView(QWidget* parent) : HelpBrowser(parent)
{
    setObjectName(QStringLiteral("CHelpView"));
    setAccessibleName(UiText::text(MsgHelpPane));
    setContextMenuPolicy(Qt::NoContextMenu); // right-clicking in the help pane opens no menu
    // It explains the page and never takes the keyboard from it: Tab goes from the last field to the tree.
    setFocusPolicy(Qt::NoFocus);
    viewport()->setFocusPolicy(Qt::NoFocus);
    // a link followed inside the pane counts as shown too
    connect(this, &QTextBrowser::sourceChanged, this, [this](const QUrl& url) { m_shown = url; });
}

void CHelpView::navigate(const QUrl& url)
{
    if (url.isEmpty() || url == QUrl(QStringLiteral("about:blank"))) {
        m_shown.clear();
        clear();
        return;
    }
    const QVariant content = loadResource(QTextDocument::HtmlResource, url);
    if (!content.isValid() || content.toByteArray().isEmpty()) {
        m_navigationFailed = true;
        m_shown.clear();
        clear();
        m_navigationFailed = false;
        return;
    }
    setSource(url);
}

void CHelpView::showTopic(const QString& pageName)
{
    const QUrl url = helpFile() ? helpFile()->topicUrl(pageName) : QUrl();
    // Because m_shown follows links too, asking for a control's topic again after a followed link
    // brings that topic back. A failed load leaves m_shown empty, so the same topic is tried again
    // next time.
    if (url != m_shown || url.isEmpty())
        navigate(url);
}

void CHelpView::focusInEvent(QFocusEvent* event)
{
    QTextBrowser::focusInEvent(event);
    emit focusReceived();
}

} // namespace kivo::app
