#pragma once

#include <QTextBrowser>

namespace kivo::app {

// The help pane of a profile window: shows the help topic of the control in focus. A topic that
// cannot be loaded leaves the pane blank instead of showing an error page.
class CHelpView : public QTextBrowser {
    Q_OBJECT
public:
    explicit CHelpView(QWidget* parent = nullptr);

    // Shows a topic; "about:blank" (or an empty url) clears the pane.
    void navigate(const QUrl& url);
    bool navigationFailed() const { return m_navigationFailed; }

signals:
    // The pane took the keyboard focus: the tree's add, delete and rename commands no longer apply.
    void focusReceived();

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    bool m_navigationFailed = false;
};

} // namespace kivo::app
