#pragma once

#include "app/HelpBrowser.h"

namespace kivo::app {

// The help pane of a profile window: shows the help topic of the control in focus. A topic that
// cannot be loaded leaves the pane blank instead of showing an error page.
class CHelpView : public HelpBrowser {
    Q_OBJECT
public:
    explicit CHelpView(QWidget* parent = nullptr);

    // Shows a topic; "about:blank" (or an empty url) clears the pane.
    void navigate(const QUrl& url);
    // Shows the topic the help map names ("channel.htm#name"); an empty name clears the pane. Nothing
    // happens while the pane already shows it.
    void showTopic(const QString& pageName);
    // The address shown; empty while the pane is blank.
    QUrl shownUrl() const { return m_shown; }
    bool navigationFailed() const { return m_navigationFailed; }

signals:
    // The pane took the keyboard focus: the tree's add, delete and rename commands no longer apply.
    void focusReceived();

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    bool m_navigationFailed = false;
    QUrl m_shown;
};

} // namespace kivo::app
