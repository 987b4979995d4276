#pragma once

#include "transfer/Prompter.h"

#include <QList>
#include <QStringList>
#include <functional>

namespace kivo {

// A prompter that answers from a script and records what it was shown, for tests.
class ScriptedPrompter : public Prompter {
public:
    struct Shown {
        int number;
        QString text;
        Style style;
    };

    QList<Answer> answers;      // taken in order by the Yes/No and Yes/No/Cancel questions
    QStringList passwords;      // taken in order by the password prompt; an empty list cancels
    QList<Shown> shown;         // messages and questions, in order
    QList<int> asked;           // numbers of the questions, in order
    int passwordPrompts = 0;
    QList<int> progress;        // every percent shown
    bool ranOut = false;        // a question found no scripted answer (answered Cancel or No)
    std::function<void()> onPassword; // runs at every password prompt
    bool modal = false;         // every question runs a nested event loop first, as a dialog does
    int nestedLoops = 0;

    void showMessage(int number, const QString& text, Style style) override;
    Answer askYesNo(int number, const QString& text) override;
    Answer askYesNoCancel(int number, const QString& text) override;
    std::optional<QString> askPassword(const QString& label) override;
    // The progress of a read or write (the controller's progressChanged).
    void showProgress(int percent, const QString& status);

    QList<int> numbers() const; // numbers of everything shown, 0 for composed texts
    QString lastStatus;

private:
    Answer next(Answer fallback);
    void runModal();
};

} // namespace kivo
