#pragma once

#include "transfer/Prompter.h"

#include <QPointer>
#include <QWidget>

namespace kivo::app {

// Messages and questions as message boxes with the application's name as caption.
class MessageBoxPrompter : public Prompter {
public:
    void setParent(QWidget* parent) { m_parent = parent; }

    void showMessage(int number, const QString& text, Style style) override;
    Answer askYesNo(int number, const QString& text) override;
    Answer askYesNoCancel(int number, const QString& text) override;
    std::optional<QString> askPassword(const QString& label) override;

private:
    int run(int number, const QString& text, Style style, int buttons);

    QPointer<QWidget> m_parent;
};

} // namespace kivo::app
