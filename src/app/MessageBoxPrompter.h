#pragma once

#include "transfer/Prompter.h"

#include <QPointer>
#include <QWidget>
#include <functional>

namespace kivo::app {

// Messages and questions as message boxes with the application's name as caption.
class MessageBoxPrompter : public Prompter {
public:
    void setParent(QWidget* parent) { m_parent = parent; }
    // Where a notice that needs no answer goes (a backup kept, a verification passed): the status
    // bar, so that a transfer does not end in a row of boxes. Without it notices are boxes too.
    void setNoticeSink(std::function<void(const QString&)> sink) { m_notice = std::move(sink); }
    // Opens a help page ("cable.htm#busy"); a message that names a help topic offers it.
    void setHelpOpener(std::function<void(const QString&)> open) { m_openHelp = std::move(open); }

    void showMessage(int number, const QString& text, Style style) override;
    void showNotice(int number, const QString& text) override;
    Answer askYesNo(int number, const QString& text) override;
    Answer askYesNoCancel(int number, const QString& text) override;
    std::optional<QString> askPassword(const QString& label) override;

private:
    int run(int number, const QString& text, Style style, int buttons);

    QPointer<QWidget> m_parent;
    std::function<void(const QString&)> m_notice;
    std::function<void(const QString&)> m_openHelp;
};

} // namespace kivo::app
