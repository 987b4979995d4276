/*
 * Drives the application through its real menus and dialogs, inside a temporary environment.
 * AppRig redirects settings and data folders, starts the application and reaches commands by mouse
 * and keyboard. ModalScript runs beside it on a timer and answers each new modal window with the
 * next queued action. Actions therefore have to be queued before the step that opens their window,
 * since a window that finds the queue empty fails the test.
 */
#include "AppRig.h"

#include "app/CommandIds.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMenuBar>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <unistd.h>

namespace kivo::test {

ModalScript::ModalScript()
{
    // A modal window runs its own event loop and holds up the test code that opened it, but timers
    // still fire there, so polling can reach the window.
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &ModalScript::poll);
    timer->start(5);
}

ModalScript::~ModalScript() = default;

void ModalScript::click(const QString& buttonText)
{
    then([buttonText](QWidget* modal) {
        for (QAbstractButton* b : modal->findChildren<QAbstractButton*>()) {
            // The mnemonic mark is removed before comparing, so "&OK" is found as "OK". Hidden
            // buttons don't count.
            if (b->text().remove(u'&') == buttonText && b->isVisible()) {
                QTest::mouseClick(b, Qt::LeftButton);
                return;
            }
        }
        ADD_FAILURE() << "no button " << buttonText.toStdString() << " on " << modal->objectName().toStdString();
        // Closing the window after the failure lets the blocked test code continue.
        modal->close();
    });
}

void ModalScript::poll()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == m_last)
        return;
    // Returns before m_last is set, so a window that isn't shown yet is looked at again on the
    // next poll.
    if (!modal->isVisible())
        return;
    // The same window stays active over many polls; remembering it keeps it from using up a second
    // action.
    m_last = modal;
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        // Recorded before the queue is checked, so unexpected boxes are listed too. A box without
        // the property adds 0, which keeps both lists the same length.
        messages << box->text();
        numbers << box->property("messageNumber").toInt();
    }
    if (m_actions.empty()) {
        ADD_FAILURE() << "unexpected modal window " << modal->objectName().toStdString() << ": "
                      << (qobject_cast<QMessageBox*>(modal) ? qobject_cast<QMessageBox*>(modal)->text().toStdString() : std::string());
        QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
        return;
    }
    ModalAction action = std::move(m_actions.front());
    // Taken off the queue before it runs, so that a second window opened by this action meets the
    // following entry.
    m_actions.pop_front();
    QPointer<QWidget> target = modal;
    // Deferred so that poll has returned before the action runs; an action that opens another
    // modal loop would otherwise keep the timer's own handler busy and stop the polling. The
    // action is dropped if the window is gone by then.
    QTimer::singleShot(0, modal, [target, action] {
        if (target)
            action(target);
    });
}

AppRig::AppRig(bool startNow)
{
    static int counter = 0;
    // Process id and counter keep rigs apart: the second rig of process 4711 gets a prefix ending
    // in "test-app-4711-2-".
    qputenv("KIVOCPS_IPC_PREFIX", test::launcherIpcPrefix() + QByteArray("test-app-") + QByteArray::number(getpid()) + '-' + QByteArray::number(++counter) + '-');
    qputenv("XDG_CONFIG_HOME", temp.file(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", temp.file(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CACHE_HOME", temp.file(QStringLiteral("cache")).toUtf8());
    qputenv("KIVOCPS_BACKUP_DIR", temp.file(QStringLiteral("backups")).toUtf8());
    // The simulated cable in options() is pointed at this file in the temporary folder, not at the
    // shared test data.
    radioFile = temp.write(QStringLiteral("radio.radio"), readAll(QStringLiteral(KIVOCPS_TESTS_DIR "/codeplug/data/uhf19.radio")));
    if (startNow) {
        EXPECT_TRUE(start());
    }
}

AppRig::~AppRig()
{
    app().ExitInstance();
    qputenv("KIVOCPS_IPC_PREFIX", test::launcherIpcPrefix());
}

app::AppOptions AppRig::options() const
{
    app::AppOptions o;
    o.machineHive = installation.machineHive();
    o.userHive = installation.userHive();
    o.cable = QStringLiteral("sim:") + radioFile;
    o.splash = false;
    return o;
}

bool AppRig::start(app::AppOptions o)
{
    // An empty machineHive replaces the whole of o, so a caller who wants to change single fields
    // starts from options().
    if (o.machineHive.isEmpty())
        o = options();
    return app().InitInstance(o);
}

void AppRig::trigger(int id)
{
    const QString name = QString::number(id);
    QMenuBar* bar = frame().menuBar();
    // The menu (or submenu) that holds the command; menus may fill themselves when they open.
    const auto find = [&name](QMenu* menu, auto& self) -> QMenu* {
        // Depth first, returning the innermost menu that holds the command. The lambda receives
        // itself as self because it can't name itself while being defined.
        for (QAction* entry : menu->actions()) {
            if (entry->objectName() == name)
                return menu;
            if (entry->menu())
                if (QMenu* sub = self(entry->menu(), self))
                    return sub;
        }
        return nullptr;
    };
    for (QAction* top : bar->actions()) {
        // This entry is clicked on the bar itself, without opening a menu.
        if (top->objectName() == QLatin1String("menuReport") && id == app::IdReport) {
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(top).center());
            return;
        }
        QMenu* menu = top->menu();
        if (!menu || !find(menu, find))
            continue;
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(top).center());
        ASSERT_TRUE(waitFor([menu] { return menu->isVisible(); }, 2000));
        // Searched again because opening the menu may have rebuilt its entries, which would make
        // the first result stale.
        QMenu* holder = find(menu, find);
        ASSERT_TRUE(holder) << id;
        if (holder != menu) {
            // A submenu is opened from the keyboard: its entry is made active, then the Right key
            // unfolds it.
            menu->setActiveAction(holder->menuAction());
            QTest::keyClick(menu, Qt::Key_Right);
            ASSERT_TRUE(waitFor([holder] { return holder->isVisible(); }, 2000));
        }
        QAction* a = nullptr;
        for (QAction* entry : holder->actions())
            if (entry->objectName() == name)
                a = entry;
        // A disabled command is a test failure. The assertion leaves only this method, so the
        // calling test goes on.
        ASSERT_TRUE(a && a->isEnabled()) << "disabled: " << id;
        QTest::mouseClick(holder, Qt::LeftButton, {}, holder->actionGeometry(a).center());
        return;
    }
    FAIL() << "command " << id << " is in no menu";
}

QString AppRig::templatePath(const QString& name) const
{
    return installation.file(QStringLiteral("profiletemplate/") + name + QStringLiteral(".rc9"));
}

bool AppRig::waitFor(const std::function<bool()>& done, int ms)
{
    return QTest::qWaitFor(done, ms);
}

QStringList menuItems(QMenu* menu)
{
    QStringList items;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator())
            items << QStringLiteral("-");
        else {
            // A key written after a tab in the text serves when the action has no shortcut of its
            // own: "&Open\tCtrl+O" becomes "&Open|Ctrl+O". With neither, the bare text is listed.
            const QString key = a->shortcut().isEmpty() ? a->text().section(u'\t', 1) : a->shortcut().toString();
            items << a->text().section(u'\t', 0, 0) + (key.isEmpty() ? QString() : u'|' + key);
        }
    }
    return items;
}

} // namespace kivo::test
