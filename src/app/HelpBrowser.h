#pragma once

#include "app/HelpFile.h"

#include <QPointer>
#include <QTextBrowser>

namespace kivo::app {

// A text browser that reads its topics, style sheet and pictures out of a help file; other
// addresses load as a text browser loads them. Links to the web open in the desktop's browser.
class HelpBrowser : public QTextBrowser {
    Q_OBJECT
public:
    explicit HelpBrowser(QWidget* parent = nullptr);

    void setHelpFile(HelpFile* help) { m_help = help; }
    HelpFile* helpFile() const { return m_help; }

    QVariant loadResource(int type, const QUrl& name) override;

protected:
    void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override;

private:
    QPointer<HelpFile> m_help;
    QUrl m_base; // the topic being shown, against which its relative links resolve
};

} // namespace kivo::app
