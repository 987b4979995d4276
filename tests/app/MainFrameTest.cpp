/*
 * Runs the main window inside a test installation and checks what a user would see of it: menus,
 * toolbar, status bar, command states and the language choice. An AppRig owns the installation,
 * the application and the modal answers. A rig made with false waits for start(), which leaves
 * room to damage the installation or change the options first. Commands are triggered by their
 * ids, and an answer to a modal dialog is queued before the action that opens it. Results that
 * arrive through the event loop are polled with waitFor.
 */
#include "AppRig.h"

#include "app/CommandIds.h"
#include "platform/Hive.h"
#include "platform/RegistryConfig.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

using namespace kivo;
using namespace kivo::app;
using namespace kivo::test;

namespace {

// Reads the titles in the order of the bar. The texts keep their ampersands, so a lost or moved
// mnemonic fails the comparison as well as a wrong title.
QStringList topLevel(QMenuBar* bar)
{
    // Separators are not filtered out here; one in the bar would show up as an empty text.
    QStringList texts;
    for (QAction* a : bar->actions())
        texts << a->text();
    return texts;
}

// The search by object name goes down through nested menus, which is how menuLanguage is found
// although it hangs inside the Edit menu. An unknown name gives null. Callers look the menu up
// again for each check instead of keeping the pointer, so nothing depends on a menu object
// surviving a change of the bar.
QMenu* menu(AppRig& rig, const char* name) { return rig.frame().menuBar()->findChild<QMenu*>(QLatin1String(name)); }

// The Language menu: each installed language by its own name, in the order of the keys.
QStringList languageMenuOfTheInstalledLanguages()
{
    // Keyed by the installation's own language keys, so LaSpanish and Spanish stay two entries.
    static const QHash<QString, QString> names = {
        {"CaFrench", "Français (Canada)"}, {"Chinese", "简体中文"},           {"Dutch", "Nederlands"},
        {"English", "English"},            {"French", "Français"},           {"German", "Deutsch"},
        {"Italian", "Italiano"},           {"LaPortuguese", "Português (Brasil)"}, {"LaSpanish", "Español (Latinoamérica)"},
        {"Polish", "Polski"},              {"Portuguese", "Português"},      {"Russian", "Русский"},
        {"Spanish", "Español"},
    };
    QStringList menu;
    // The order comes from installedLanguages() and not from the hash, whose order is unspecified.
    // A key without an entry above is expected to appear in the menu as the key itself.
    for (const QString& key : installedLanguages())
        menu << names.value(key, key);
    return menu;
}

} // namespace

// Damages one thing per case in a fresh installation, then expects the start to fail after exactly
// one message.
TEST(StartUp, AFailedCheckShowsItsMessageAndEnds)
{
    // The function takes the installation by reference and changes it in place; what is the label
    // printed when a case fails.
    struct Case {
        const char* what;
        std::function<void(TestInstallation&)> breakIt;
        QString message;
    };
    const QList<Case> cases = {
        {"no default language", [](TestInstallation& i) { i.setMachineString(QStringLiteral("DefaultLanguage"), QString()); },
         QStringLiteral("Fatal registry Error, the application will be closed!")},
        {"rule script missing", [](TestInstallation& i) { i.removeFile(QStringLiteral("profiletemplate/DataProfile.vbs")); },
         QStringLiteral("Some files needed by CPS are not available.\nPlease reinstall CPS.")},
        {"setting file missing", [](TestInstallation& i) { i.removeFile(QStringLiteral("lib/Region.stv")); },
         QStringLiteral("Some files needed by CPS are not available.\nPlease reinstall CPS.")},
    };
    for (const Case& c : cases) {
        // Not started yet, because the damage has to be in place before the start-up checks run.
        AppRig rig(false);
        c.breakIt(rig.installation);
        // Queued before start(), since the message box appears while start() is still running and
        // needs its answer then.
        rig.modal.click(QStringLiteral("OK"));
        EXPECT_FALSE(rig.start()) << c.what;
        // Comparing the whole list also catches a second message after the first one.
        EXPECT_EQ(rig.modal.messages, QStringList{c.message}) << c.what;
        EXPECT_EQ(rig.app().mainFrame(), nullptr) << c.what;
    }
}

// Compares whole menus as lists, first without a profile and then with one. In the expected lists
// a separator is "-" and a shortcut follows the text after "|", so "&New|Ctrl+N" checks text,
// mnemonic and key in one string.
TEST(MainFrame, BothMenuBarsHoldTheirItemsInOrderWithTheirKeys)
{
    AppRig rig;
    QMenuBar* bar = rig.frame().menuBar();
    EXPECT_EQ(topLevel(bar), (QStringList{"&File", "&Edit", "&View", "&Device", "&Help"}));
    EXPECT_EQ(menuItems(menu(rig, "menuFile")), (QStringList{"&New|Ctrl+N", "&Open...|Ctrl+O", "-", "Recent File", "-", "E&xit"}));
    EXPECT_EQ(menuItems(menu(rig, "menuEdit")), (QStringList{"Dealer &Info", "&Language"}));
    EXPECT_EQ(menuItems(menu(rig, "menuLanguage")), languageMenuOfTheInstalledLanguages());
    EXPECT_EQ(menuItems(menu(rig, "menuView")), (QStringList{"&Toolbar", "&Status Bar"}));
    EXPECT_EQ(menuItems(menu(rig, "menuDevice")), (QStringList{"&Read|Ctrl+R", "R&eset|Ctrl+E", "-", "&Cable...", "Use &Demo Radio...", "-", "Programming &Log..."}));
    // The doubled ampersand is how Qt writes a literal one; the single one before About is the
    // mnemonic.
    EXPECT_EQ(menuItems(menu(rig, "menuHelp")), (QStringList{"&Content and Index...|F1", "-", "&About Q5 && Q7 CPS..."}));

    // New asks for its choice in a dialog. Return accepts what is preselected there, so this part
    // works with whichever template comes first.
    rig.modal.then([](QWidget* d) { QTest::keyClick(d, Qt::Key_Return); });
    rig.trigger(IdFileNew);
    // An assertion, as the longer lists below make sense only with a profile window open.
    ASSERT_EQ(rig.frame().childFrames().size(), 1);
    // The same bar object is read again: Report and Window have joined it before Help, which takes
    // it from five titles to seven.
    EXPECT_EQ(topLevel(bar), (QStringList{"&File", "&Edit", "&View", "&Device", "&Report", "&Window", "&Help"}));
    EXPECT_EQ(menuItems(menu(rig, "menuFile")), (QStringList{"&New|Ctrl+N", "&Open...|Ctrl+O", "&Close", "&Save|Ctrl+S", "Save &As...",
                                                             "-", "&Import Channels...", "&Export Channels...", "-",
                                                             "Recent File", "-", "E&xit"}));
    EXPECT_EQ(menuItems(menu(rig, "menuEdit")),
              (QStringList{"&Undo|Ctrl+Z", "R&edo|Ctrl+Shift+Z", "-", "&Add|Ctrl+A", "-", "Cu&t|Ctrl+X", "&Copy|Ctrl+C", "&Paste|Ctrl+V", "-", "&Delete|Del", "&Rename|F2", "-",
                           "Dealer &Info", "&Language"}));
    EXPECT_EQ(menuItems(menu(rig, "menuView")), (QStringList{"&Toolbar", "&Status Bar", "-", "&Help Pane"}));
    EXPECT_EQ(menuItems(menu(rig, "menuDevice")), (QStringList{"&Read|Ctrl+R", "&Write|Ctrl+W", "R&eset|Ctrl+E", "-", "&Cable...", "Use &Demo Radio...", "-",
                                                               "Program Se&veral Radios...", "Programming &Log..."}));
    EXPECT_EQ(menuItems(menu(rig, "menuWindow")), (QStringList{"&Cascade", "&Tile"}));

    // The last profile closed: the first bar again.
    rig.trigger(IdFileClose);
    // Waited for, as the window may go only in a later turn of the event loop. The count is enough
    // to tell the bars apart: five titles without a profile, seven with one.
    ASSERT_TRUE(AppRig::waitFor([&] { return topLevel(bar).size() == 5; }));
}

// The labels are taken from the accessible names of the real buttons, so the test covers what a
// screen reader is told and not just the texts of the actions.
TEST(MainFrame, ToolbarButtonsShowTheirLabelsUnderTheirImages)
{
    AppRig rig;
    QToolBar* bar = rig.frame().toolBar();
    EXPECT_EQ(bar->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    QStringList labels;
    // Separators are handled first and written as "-", which fixes the grouping of the buttons
    // too.
    for (QAction* a : bar->actions())
        labels << (a->isSeparator() ? QStringLiteral("-") : bar->widgetForAction(a)->accessibleName());
    EXPECT_EQ(labels, (QStringList{"New", "Open", "Save", "-", "Add", "Delete", "-", "Cut", "Copy", "Paste", "-", "Read", "Write", "-",
                                   "Report", "About"}));
}

// Covers both conditions of a transfer: Read and Reset need a radio that answers, while Write
// needs an open profile as well. A second rig then shows the state without a cable.
TEST(MainFrame, TransferCommandsFollowTheCableAndAnOpenProfile)
{
    AppRig rig;
    // The rig's simulated radio is a demo the rig asked for: it answers, and the pane says what it is.
    ASSERT_TRUE(AppRig::waitFor([&] { return rig.action(IdRead)->isEnabled(); }, 5000));
    EXPECT_EQ(rig.frame().cablePane()->text(), QStringLiteral("Demo radio — no radio is programmed"));
    EXPECT_TRUE(rig.action(IdReset)->isEnabled());
    EXPECT_FALSE(rig.action(IdWrite)->isEnabled()) << "no profile open";
    // With the radio already there, opening a profile is the one thing that changes before Write
    // is checked again.
    ASSERT_TRUE(rig.app().newFromTemplate(rig.templatePath(QStringLiteral("Q5 UHF Display 19 Channels"))));
    EXPECT_TRUE(rig.action(IdWrite)->isEnabled());
    EXPECT_TRUE(rig.action(IdReport)->isEnabled());

    // A second rig beside the first, left unstarted so that its cable option can be replaced.
    AppRig absent(false);
    app::AppOptions o = absent.options();
    // A path in the rig's own temporary folder where nothing was created, so the result does not
    // depend on the devices of the machine.
    o.cable = QStringLiteral("tty:") + absent.temp.file(QStringLiteral("no-such-cable"));
    ASSERT_TRUE(absent.start(o));
    // A fixed wait, because the commands are expected to stay disabled: polling for a state that
    // may hold from the first moment would return at once and prove nothing. The pause gives a
    // wrongly enabled command time to show.
    QTest::qWait(2500);
    EXPECT_EQ(absent.frame().cablePane()->text(), QStringLiteral("USB Cable Not Connected"));
    EXPECT_FALSE(absent.action(IdRead)->isEnabled());
    EXPECT_FALSE(absent.action(IdReset)->isEnabled());
}

// Puts three extra fields on the current page and checks the four clipboard commands for each
// combination of field and selection, then runs Cut and Delete for real.
TEST(MainFrame, ClipboardCommandsFollowTheFocusedField)
{
    AppRig rig;
    ASSERT_TRUE(rig.app().newFromTemplate(rig.templatePath(QStringLiteral("Q5 UHF Display 19 Channels"))));
    // The fields become children of a page inside the frame, so they get the focus the way the
    // page's own fields do.
    QWidget* page = rig.frame().activeChild()->currentPage();
    auto* field = new QLineEdit(QStringLiteral("146.520000"), page);
    auto* readOnly = new QLineEdit(QStringLiteral("fixed"), page);
    readOnly->setReadOnly(true);
    // The echo mode is left as it is, so it is the object name alone that sets this field apart
    // from the first one.
    auto* password = new QLineEdit(QStringLiteral("1234"), page);
    password->setObjectName(QStringLiteral("1059"));
    // A child added to a parent that is already visible stays hidden until it is shown, and a
    // hidden widget cannot take the focus.
    for (QLineEdit* e : {field, readOnly, password})
        e->show();
    // With text on the clipboard, a disabled Paste in the read-only and password rows must come
    // from the field and not from having nothing to paste.
    QGuiApplication::clipboard()->setText(QStringLiteral("433.125"));

    struct Case {
        QLineEdit* edit;
        bool select;
        bool cut, copy, paste, del;
    };
    // The flags after the field are: select first, then cut, copy, paste and delete. The same
    // editable field appears twice: without a selection it offers Paste alone, with one it offers
    // all four. The password field with its text selected still offers nothing but Delete.
    const QList<Case> cases = {
        {field, false, false, false, true, false},
        {field, true, true, true, true, true},
        {readOnly, true, false, true, false, false},
        {password, true, false, false, false, true},
    };
    for (const Case& c : cases) {
        // The focus is set on both sides of the activation. In an inactive window setFocus just
        // marks the widget that will get the focus, and activating the window may move it.
        rig.frame().activateWindow();
        c.edit->setFocus();
        QApplication::setActiveWindow(&rig.frame());
        c.edit->setFocus();
        // Ctrl+A selects the text; End drops a selection and leaves the cursor behind the last
        // character.
        if (c.select)
            QTest::keyClick(c.edit, Qt::Key_A, Qt::ControlModifier);
        else
            QTest::keyClick(c.edit, Qt::Key_End);
        // Without the focus on this field the four checks below would describe some other widget,
        // so the test stops here.
        ASSERT_EQ(QApplication::focusWidget(), c.edit);
        EXPECT_EQ(rig.action(IdEditCut)->isEnabled(), c.cut) << c.edit->text().toStdString();
        EXPECT_EQ(rig.action(IdEditCopy)->isEnabled(), c.copy) << c.edit->text().toStdString();
        EXPECT_EQ(rig.action(IdEditPaste)->isEnabled(), c.paste) << c.edit->text().toStdString();
        EXPECT_EQ(rig.action(IdEditDelete)->isEnabled(), c.del) << c.edit->text().toStdString();
    }
    // Cut through the toolbar button takes the selection out of the field.
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    // A real click on the button, not a triggered action. The field's text then replaces the
    // 433.125 put on the clipboard earlier.
    QTest::mouseClick(rig.frame().toolBar()->widgetForAction(rig.action(IdEditCut)), Qt::LeftButton);
    EXPECT_EQ(field->text(), QString());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("146.520000"));
    // Delete from the menu clears a password field's selection, as in any other field.
    password->setFocus();
    QTest::keyClick(password, Qt::Key_A, Qt::ControlModifier);
    rig.trigger(IdEditDelete);
    EXPECT_EQ(password->text(), QString());
    // The clipboard still holds the text cut from the first field, which shows that Delete did not
    // work by cutting.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("146.520000")) << "nothing of it on the clipboard";
}

// The bars as a dealer sees them: View > Toolbar follows the toolbar however it was hidden, its
// context menu names it, the idle prompt comes back after a status tip, no lock pane pretends to
// know the keyboard, and a long notice is shortened before the cable pane.
TEST(MainFrame, TheBarsStayInStepWithWhatTheyShow)
{
    AppRig rig;
    QToolBar* bar = rig.frame().toolBar();
    QAction* view = rig.action(IdViewToolbar);
    ASSERT_TRUE(view->isChecked());
    // Qt hands the popup menu over to the caller, so the test has to delete it.
    std::unique_ptr<QMenu> context(rig.frame().createPopupMenu());
    ASSERT_TRUE(context);
    QStringList entries;
    for (QAction* a : context->actions())
        entries << a->text();
    // Qt builds this menu from the toolbars and dock widgets of the window; the single entry shows
    // that nothing else is offered for hiding.
    EXPECT_EQ(entries, QStringList{"Toolbar"});
    // Hides the bar behind the back of the application's own command, whose check mark must follow
    // all the same.
    bar->toggleViewAction()->trigger(); // as its context menu does
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(view->isChecked());
    rig.trigger(IdViewToolbar);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_TRUE(view->isChecked());

    QStatusBar* status = rig.frame().statusBar();
    EXPECT_TRUE(rig.frame().idlePrompt()->isVisible());
    EXPECT_EQ(rig.frame().idlePrompt()->text(), QStringLiteral("For help, press F1"));
    // Qt sends such an event when the mouse rests on a menu item. Sending it directly avoids
    // having to move a pointer.
    QStatusTipEvent tip(QStringLiteral("Read from the radio"));
    QCoreApplication::sendEvent(&rig.frame(), &tip);
    EXPECT_EQ(status->currentMessage(), QStringLiteral("Read from the radio"));
    // An empty tip is what ends the previous one. The braces matter: with parentheses the line
    // would declare a function instead of an object.
    QStatusTipEvent gone{QString()};
    QCoreApplication::sendEvent(&rig.frame(), &gone);
    EXPECT_TRUE(status->currentMessage().isEmpty());
    EXPECT_TRUE(rig.frame().idlePrompt()->isVisible()) << "the idle prompt is back";

    for (const char* pane : {"pane2", "pane3", "pane4"})
        EXPECT_FALSE(status->findChild<QLabel*>(QLatin1String(pane))) << pane;

    // Each of the 60 letters becomes a folder name of 17 characters, so the path alone has 1020 of
    // them, far more than the status bar can show.
    const QString notice = QStringLiteral("Backup kept: ") + QString(60, u'x').replace(u'x', QStringLiteral("/very/long/folder")) + QStringLiteral("/radio.radio");
    rig.frame().showNotice(notice);
    // Compared in pixels of the status bar's own font, since the number of characters says little
    // about the width.
    const int shown = status->fontMetrics().horizontalAdvance(status->currentMessage());
    EXPECT_LT(shown, rig.frame().cablePane()->geometry().left()) << "shortened before the cable pane";
    // The end of the path must survive, so the text may be cut in front or in the middle but not
    // at its tail. The full notice stays readable as the tooltip.
    EXPECT_TRUE(status->currentMessage().endsWith(QStringLiteral("radio.radio")));
    EXPECT_EQ(status->toolTip(), notice);
}

// Chooses the current language, then another one, and finally starts again to see the stored
// choice take effect.
TEST(MainFrame, LanguageChangeIsStoredAndAsksForARestartOnlyWhenItChanges)
{
    AppRig rig;
    // Opened before the change and read after it, so the value has to be visible through a handle
    // that is already open.
    Hive user(rig.installation.userHive(), Hive::Access::ReadOnly);
    const QString key = RegistryConfig::applicationKey();
    // No answer is queued here, because choosing the current language must not open a message.
    rig.trigger(32789); // English, already current
    EXPECT_TRUE(rig.modal.messages.isEmpty());

    rig.modal.click(QStringLiteral("OK"));
    rig.trigger(32788); // German
    ASSERT_TRUE(AppRig::waitFor([&] { return rig.modal.done(); }));
    EXPECT_EQ(rig.modal.messages, QStringList{"You have to restart the CPS for this change to take effect."});
    // The stored value is the English key of the language, not the name shown in the menu.
    EXPECT_EQ(user.readString(key, QStringLiteral("CurrentLanguage")), QStringLiteral("German"));
    // The menu's actions carry their command number as the object name, which is how this one is
    // found.
    EXPECT_TRUE(rig.frame().findChild<QAction*>(QStringLiteral("32788"))->isChecked());
    EXPECT_EQ(rig.frame().menuBar()->actions().first()->text(), QStringLiteral("&File")) << "the running instance keeps its language";

    // The next start is in German, with Qt's own texts of the standard dialogs in German too.
    rig.app().ExitInstance();
    // Starts again on the same installation, so the language can only come from what the first run
    // stored. frame() now gives the window of the second run.
    ASSERT_TRUE(rig.start());
    EXPECT_EQ(rig.frame().menuBar()->actions().first()->text(), QStringLiteral("&Datei"));
    // A text from Qt's own catalogue, in the context it uses for standard buttons; it would stay
    // English if just the application's texts were loaded.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));
}
