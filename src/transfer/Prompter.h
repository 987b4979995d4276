#pragma once

#include <QString>
#include <optional>

namespace kivo {

// Every question and message of the transfer commands goes through one prompter, so that the
// windows, the command line and the tests answer the same questions. The calls may run a nested
// event loop (a modal dialog); the transfer controller makes them only from steps of its own.
class Prompter {
public:
    enum Style { Information, Warning, Error, Question };
    enum Answer { Yes, No, Cancel };

    virtual ~Prompter() = default;

    // number is the string-table number of the text, or 0 for a composed text.
    virtual void showMessage(int number, const QString& text, Style style) = 0;
    virtual Answer askYesNo(int number, const QString& text) = 0;
    virtual Answer askYesNoCancel(int number, const QString& text) = 0;
    // The entered password, or nothing for Cancel.
    virtual std::optional<QString> askPassword(const QString& label) = 0;
    // A message that needs no answer and no acknowledgement (a backup kept, a check passed); a
    // window may show it in its status line instead of a box.
    virtual void showNotice(int number, const QString& text) { showMessage(number, text, Information); }
    // The text of a string-table number, formatted, shown with a style.
    void showNumbered(int number, Style style);
};

} // namespace kivo
