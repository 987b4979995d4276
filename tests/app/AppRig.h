#pragma once

#include "TestSupport.h"
#include "app/AppOptions.h"
#include "app/CChildFrame.h"
#include "app/CKivoCPSApp.h"
#include "app/CMainFrame.h"

#include <QAction>
#include <QPointer>
#include <QString>
#include <deque>
#include <functional>
#include <ostream>
#include <gtest/gtest.h>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << '{';
    for (const QString& s : l)
        *os << " \"" << s.toStdString() << '"';
    *os << " }";
}

namespace kivo::test {

// What a user does to the next modal window that opens (a message box, a dialog).
using ModalAction = std::function<void(QWidget* modal)>;

// Plays a script of actions on the modal windows as they open, and records every message box.
class ModalScript : public QObject {
public:
    ModalScript();
    ~ModalScript() override;
    void then(ModalAction action) { m_actions.push_back(std::move(action)); }
    // Clicks the button with this text (mnemonics ignored) on the next message box or dialog.
    void click(const QString& buttonText);
    bool done() const { return m_actions.empty(); }
    // The texts of the message boxes shown so far.
    QStringList messages;
    QList<int> numbers;

private:
    void poll();
    std::deque<ModalAction> m_actions;
    QPointer<QWidget> m_last;
};

// One installation with fresh hives, its own names for the shared objects and the application
// started on a simulated radio without splash.
class AppRig {
public:
    explicit AppRig(bool start = true);
    ~AppRig();

    bool start(app::AppOptions options = {});
    app::AppOptions options() const;
    app::CKivoCPSApp& app() { return *app::CKivoCPSApp::instance(); }
    app::CMainFrame& frame() { return *app().mainFrame(); }
    QAction* action(int id) { return frame().findChild<QAction*>(QString::number(id)); }
    // Runs the menu command as a user picks it: through the action of its menu bar.
    void trigger(int id);
    QString templatePath(const QString& name) const;
    // Waits (running events) until done() holds or ms pass.
    static bool waitFor(const std::function<bool()>& done, int ms = 5000);

    TestInstallation installation;
    TempFolder temp;
    ModalScript modal;
    QString radioFile;
};

QStringList menuItems(QMenu* menu); // "text|key" per item, "-" for a separator

} // namespace kivo::test
