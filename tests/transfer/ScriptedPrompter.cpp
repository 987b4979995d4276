/*
 * Plays the user in transfer tests. A message or question is recorded first, then a nested event
 * loop runs if modal is set, and only then is the next scripted answer taken from the front of its
 * list. Code that runs inside the nested loop therefore finds the question already recorded and
 * its answer not yet used.
 */
#include "ScriptedPrompter.h"

#include <QEventLoop>
#include <QTimer>

namespace kivo {

void ScriptedPrompter::runModal()
{
    if (!modal)
        return;
    // Everything already queued is delivered inside, as in a dialog the user takes a moment with.
    QEventLoop loop;
    QTimer::singleShot(5, &loop, &QEventLoop::quit);
    loop.exec();
    ++nestedLoops;
}

void ScriptedPrompter::showMessage(int number, const QString& text, Style style)
{
    shown.append({number, text, style});
    runModal();
}

Prompter::Answer ScriptedPrompter::next(Answer fallback)
{
    if (answers.isEmpty()) {
        // Sets a flag, so that a test can tell this fallback from a scripted answer.
        ranOut = true;
        return fallback;
    }
    return answers.takeFirst();
}

Prompter::Answer ScriptedPrompter::askYesNo(int number, const QString& text)
{
    shown.append({number, text, Question});
    asked.append(number);
    runModal();
    const Answer a = next(No);
    // This question has no third choice, so a scripted Cancel counts as No.
    return a == Cancel ? No : a;
}

Prompter::Answer ScriptedPrompter::askYesNoCancel(int number, const QString& text)
{
    shown.append({number, text, Question});
    asked.append(number);
    runModal();
    return next(Cancel);
}

std::optional<QString> ScriptedPrompter::askPassword(const QString& label)
{
    Q_UNUSED(label);
    ++passwordPrompts;
    if (onPassword)
        onPassword();
    runModal();
    if (passwords.isEmpty())
        return std::nullopt;
    return passwords.takeFirst();
}

void ScriptedPrompter::showProgress(int percent, const QString& status)
{
    progress.append(percent);
    lastStatus = status;
}

QList<int> ScriptedPrompter::numbers() const
{
    QList<int> n;
    for (const Shown& s : shown)
        n.append(s.number);
    return n;
}

} // namespace kivo
