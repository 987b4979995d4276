/*
 * Sets up a profile window for tests and drives it with synthesized keys and clicks. The
 * constructor applies the requested text changes to the installed files first, then makes the
 * document, the session on it, and the window with the tree. Pages arrive through showPage(), the
 * host call that replaces currentPage; choose() and click() look up their controls there, so a
 * page has to be showing before they are used. value() reads from the document rather than from
 * the widgets.
 */
#include "ViewRig.h"

#include "profile/CKivoCPSDoc.h"
#include "settings/SettingFileReader.h"

#include <QAction>
#include <QApplication>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QUndoStack>
#include <gtest/gtest.h>

namespace kivo::test {

namespace {

// Widgets need the application object, made once before the first test.
class WidgetApplication : public ::testing::Environment {
public:
    void SetUp() override
    {
        // the tree's icon refresh takes the cable lock: apart from other runs on this machine
        qputenv("KIVOCPS_IPC_PREFIX", test::launcherIpcPrefix() + QByteArray("views-") + QByteArray::number(QCoreApplication::applicationPid()) + '-');
        if (!QApplication::instance())
            m_app = std::make_unique<QApplication>(m_argc, m_argv);
    }
    void TearDown() override { m_app.reset(); }

private:
    // QApplication keeps references to argc and argv for its whole life, so both are members that
    // outlast m_app.
    int m_argc = 1;
    char m_name[16] = "test_views";
    char* m_argv[2] = {m_name, nullptr};
    std::unique_ptr<QApplication> m_app;
};

[[maybe_unused]] ::testing::Environment* const application = ::testing::AddGlobalTestEnvironment(new WidgetApplication);

} // namespace

void ViewRig::change(const QString& file, const Replacements& replacements)
{
    if (replacements.isEmpty())
        return;
    QString text = QString::fromUtf8(readAll(data.install.file(file)));
    for (const auto& [from, to] : replacements) {
        // Text that is not found fails the test but the loop goes on; unchecked, an unmatched
        // pattern would leave the file unaltered unnoticed.
        EXPECT_TRUE(text.contains(from)) << file.toStdString() << ": " << from.toStdString();
        text.replace(from, to);
    }
    data.install.writeFile(file, text.toUtf8());
}

ViewRig::Replacements ViewRig::refuseChannelFrequency(int position)
{
    // The added lines run ahead of the function's other statements; position 3 yields "If
    // CDbl(value) = 3 Then". The nested Ifs keep CDbl away from values IsWhole refuses, where
    // VBScript's And would evaluate both sides.
    const QString head = QStringLiteral("Function SetChannelFrequency(element, attribute, value, msgA, confirm, styleB)\n    Dim entry\n");
    return {{head, head + QStringLiteral("    If IsWhole(value) Then\n        If CDbl(value) = %1 Then\n"
                                         "            SetChannelFrequency = Refuse(msgA, MsgFrequencyNotSupported)\n"
                                         "            Exit Function\n        End If\n    End If\n")
                                 .arg(position)}};
}

ViewRig::ViewRig(const QString& templateName) : ViewRig(templateName, Options()) {}

ViewRig::ViewRig(const QString& templateName, const Options& options)
{
    QString name = templateName;
    if (!options.profile.isEmpty()) {
        // The changes go into a copy under a new name, so the installed template keeps its text.
        name = QStringLiteral("Changed ") + templateName;
        data.install.writeFile(QStringLiteral("profiletemplate/") + name, readAll(data.templatePath(templateName)));
        change(QStringLiteral("profiletemplate/") + name, options.profile);
    }
    change(QStringLiteral("profiletemplate/DataProfile.vbs"), options.rules);
    change(QStringLiteral("lib/VisibleSetting.stv"), options.visibility);
    change(QStringLiteral("lib/HelpPanMap.stv"), options.helpMap);
    if (!options.visibility.isEmpty() || !options.helpMap.isEmpty())
        data.restart();
    doc = data.newFromTemplate(name);
    EXPECT_TRUE(doc) << "no document from " << name.toStdString();
    // GoogleTest's ASSERT macros cannot be used in a constructor, so a missing document ends it
    // here, with session empty and tree, undo and redo null.
    if (!doc)
        return;
    ProfileEditSession::Services services;
    services.catalog = &data.app->catalog();
    services.decimalSeparator = options.decimalSeparator;
    services.prompter = &prompter;
    services.installPath = data.app->installPath();
    session = std::make_unique<ProfileEditSession>(*doc, services);
    session->setHost(this);

    m_layout = new QHBoxLayout(&window);
    tree = new CKivoCPSTreeView(*session);
    tree->setMinimumWidth(200);
    m_layout->addWidget(tree);
    undo = session->undoStack()->createUndoAction(&window);
    undo->setShortcut(QKeySequence::Undo);
    redo = session->undoStack()->createRedoAction(&window);
    // Given as fixed keys, since QKeySequence::Redo differs between platforms.
    redo->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    window.addAction(undo);
    window.addAction(redo);
    window.resize(900, 700);
    tree->OnInitialUpdate();
    window.show();
    window.activateWindow();
    // Widgets get the keyboard focus only within the active window, which the key-driven helpers
    // depend on.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
}

// Members go in reverse order of declaration: the window with its tree and page first, then the
// session, the prompter, the document and last data.
ViewRig::~ViewRig() = default;

void ViewRig::showPage(int kind)
{
    CBaseView* page = session->createPage(kind);
    // The old page is deleted at once, so pointers to it or its controls must not be used after a
    // page change. If it went earlier, the QPointer is null, which delete accepts.
    delete currentPage;
    currentPage = page;
    m_layout->addWidget(page, 1);
    page->show();
}

void ViewRig::select(int kind, int index)
{
    QTreeWidgetItem* item = tree->itemFor(kind, index);
    ASSERT_TRUE(item) << "no tree item of kind " << kind << " index " << index;
    if (tree->currentItem() == item)
        return; // a click on the selected item would start a label edit
    // The click position is in viewport coordinates, so the item must be scrolled into view first.
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
}

// Opens the list, moves to the entry and takes it with Return.
void ViewRig::choose(int listId, int entry)
{
    auto* list = control<QComboBox>(listId);
    ASSERT_TRUE(list) << listId;
    ASSERT_TRUE(list->isEnabled()) << listId;
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down, Qt::AltModifier);
    QAbstractItemView* view = list->view();
    ASSERT_TRUE(view->isVisible()) << "list " << listId << " did not open";
    // Moving the view's current index does not yet change the combo box; the Return below does.
    view->setCurrentIndex(list->model()->index(entry, list->modelColumn(), list->rootModelIndex()));
    QTest::keyClick(view, Qt::Key_Return);
}

// Buttons and check boxes take the space bar, as with the mouse.
void ViewRig::click(int controlId)
{
    auto* button = control<QAbstractButton>(controlId);
    ASSERT_TRUE(button) << controlId;
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Space);
}

// The menu runs its own loop: the entry is triggered from inside it, by keys.
void ViewRig::useTreeMenu(QTreeWidgetItem* item, const QString& entryText)
{
    bool found = false;
    // Queued before the event is sent, because sendEvent() does not return until the menu's loop
    // has ended.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction* action : menu->actions()) {
            // Drops the shortcut after the tab and the mnemonic mark: "&Copy\tCtrl+C" compares as
            // "Copy".
            if (action->text().section(u'\t', 0, 0).remove(u'&') == entryText) {
                found = true;
                // A disabled entry counts as found but is not triggered; unless a later entry
                // matches, the menu is closed below, which also ends its loop.
                if (action->isEnabled()) {
                    menu->setActiveAction(action);
                    QTest::keyClick(menu, Qt::Key_Return);
                    return;
                }
            }
        }
        menu->close();
    });
    const QPoint at = tree->visualItemRect(item).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
    QApplication::sendEvent(tree->viewport(), &event);
    EXPECT_TRUE(found) << "no menu entry " << entryText.toStdString();
    // a desktop gives the window back its activation when a menu closes; offscreen does not
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
}

CDataItem ViewRig::item(const QString& path) const { return itemAt(doc->RootItem(), path); }

QString ViewRig::value(const QString& path, const QString& attribute) const
{
    const QVariant v = item(path).GetAttributeValue(attribute);
    // Booleans read as "1" or "0", where QVariant's own toString() gives "true" or "false".
    return v.typeId() == QMetaType::Bool ? QString::number(int(v.toBool())) : v.toString();
}

} // namespace kivo::test
