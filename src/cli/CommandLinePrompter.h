#pragma once

#include "transfer/Prompter.h"

#include <QMap>
#include <QTextStream>
#include <optional>

namespace kivo::cli {

// The prompter of the command line: questions are answered by options; a question no option
// answers is asked on the terminal when one is attached and allowed, otherwise its text is
// printed and the command stops (unanswered() tells). Messages and the progress bar go to err.
class CommandLinePrompter : public Prompter {
public:
    explicit CommandLinePrompter(QTextStream& err);

    std::optional<Answer> answerAll;   // --yes / --no
    QMap<int, Answer> answerOf;        // answers of particular questions by message number
    std::optional<QString> password;   // --password, offered once
    bool interactive = false;          // may ask on the terminal
    bool progressBar = false;          // draw a bar (a terminal is attached)
    bool tracing = false;              // --trace was given: the failure names the trace file
    QString noCableHint;               // said after a cable that cannot be opened

    void showMessage(int number, const QString& text, Style style) override;
    Answer askYesNo(int number, const QString& text) override;
    Answer askYesNoCancel(int number, const QString& text) override;
    std::optional<QString> askPassword(const QString& label) override;
    // The progress of the whole command and the name of its step (the controller's commandProgress).
    void showProgress(int percent, const QString& status);

    bool unanswered() const { return m_unanswered; }
    // Ends the progress bar's line.
    void endBar();
    // Whether stdin and stderr are terminals.
    static bool stdinIsTerminal();
    static bool stderrIsTerminal();

private:
    std::optional<Answer> ask(int number, const QString& text, bool withCancel);

    QTextStream& m_err;
    bool m_unanswered = false;
    bool m_passwordGiven = false; // a wrong given password is the answer: no question follows
    bool m_barShown = false;
    int m_barWidth = 0;
    QString m_bar; // the bar drawn last
};

} // namespace kivo::cli
