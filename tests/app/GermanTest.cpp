#include "AppRig.h"

#include "app/CHelpView.h"
#include "app/CommandIds.h"
#include "platform/Languages.h"
#include "platform/StringTable.h"
#include "views/CKivoCPSTreeView.h"
#include "views/PageKind.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

using namespace kivo;
using namespace kivo::app;
using namespace kivo::test;

namespace {

// Clicks the tree item of a page as a user does.
QWidget* openPage(CChildFrame* child, int kind)
{
    auto* tree = qobject_cast<CKivoCPSTreeView*>(child->tree());
    // Index 0 asks for the first item of that kind.
    QTreeWidgetItem* item = tree ? tree->itemFor(kind, 0) : nullptr;
    if (!item)
        return nullptr;
    // Scrolling comes first because the item's rectangle is relative to the viewport; for an item
    // out of sight the click would land outside it.
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    return child->currentPage();
}

QStringList comboItems(QWidget* page)
{
    // Gathers the entries of all combo boxes of the page into one list, nested ones included, so a
    // check says that a text occurs somewhere on the page, not in which box.
    QStringList items;
    for (const QComboBox* combo : page->findChildren<QComboBox*>())
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
    return items;
}

QStringList labels(QWidget* page)
{
    QStringList texts;
    for (const QLabel* label : page->findChildren<QLabel*>())
        texts << label->text();
    return texts;
}

} // namespace

// A dealer picks Deutsch and starts again: menus, pages, help, messages and Qt's own texts are
// German, and numbers with decimals carry the decimal comma.
TEST(German, AfterARestartTheWholeProgramSpeaksGerman)
{
    AppRig rig;
    rig.modal.click(QStringLiteral("OK"));
    rig.trigger(32788); // Edit > Language > Deutsch
    ASSERT_TRUE(AppRig::waitFor([&] { return rig.modal.done(); }));
    // The language takes effect with the next start, so the application is ended and started on
    // the same hives.
    rig.app().ExitInstance();
    ASSERT_TRUE(rig.start());

    QStringList menus;
    for (QAction* a : rig.frame().menuBar()->actions())
        menus << a->text();
    EXPECT_EQ(menus, (QStringList{"&Datei", "&Bearbeiten", "&Ansicht", "&Gerät", "&Hilfe"}));
    EXPECT_EQ(rig.action(IdFileNew)->text(), QStringLiteral("&Neu"));
    // "Strg" comes from Qt's own translation, so this fails if only the program's texts were
    // loaded.
    EXPECT_EQ(rig.action(IdFileNew)->shortcut().toString(QKeySequence::NativeText), QStringLiteral("Strg+N"));
    EXPECT_EQ(rig.action(IdRead)->toolTip(), QStringLiteral("Lesen"));
    // German labels are longer: no toolbar button cuts its label short, and all of them fit the
    // screen of a dealer's laptop.
    int buttons = 0;
    for (const QToolButton* b : rig.frame().toolBar()->findChildren<QToolButton*>()) {
        // Passes over buttons without text and those that do not stand for an action of the
        // toolbar, such as the extension button that Qt adds itself.
        if (b->text().isEmpty() || !rig.frame().toolBar()->actions().contains(b->defaultAction()))
            continue;
        // The button has to be wider than the width it asks for, so the label keeps a little room
        // to spare.
        EXPECT_GT(b->width(), b->sizeHint().width()) << b->text().toStdString();
        buttons += b->width();
    }
    // A screen 1280 pixels wide less 100 for what surrounds the buttons leaves 1180.
    EXPECT_LT(buttons, 1280 - 100);

    CChildFrame* child = rig.app().newFromTemplate(rig.templatePath(QStringLiteral("Q5 UHF Display 19 Channels")));
    ASSERT_TRUE(child);
    auto* tree = qobject_cast<QAbstractItemView*>(child->tree());
    ASSERT_TRUE(tree);
    EXPECT_GE(tree->viewport()->width(), tree->sizeHintForColumn(0)) << "no page name in the tree is cut short";
    rig.frame().activateWindow();
    // Keyboard focus goes only to an active window, and the help pane below follows the focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&rig.frame()));
    QWidget* channel = openPage(child, ChannelPage);
    ASSERT_TRUE(channel);
    EXPECT_TRUE(labels(channel).contains(QStringLiteral("Frequenz (MHz)"))) << labels(channel).join(u'|').toStdString();
    const QStringList channelItems = comboItems(channel);
    EXPECT_TRUE(channelItems.contains(QStringLiteral("12,5"))) << channelItems.join(u'|').toStdString();
    // The decimal point must be gone altogether, not just joined by entries with a comma.
    EXPECT_FALSE(channelItems.contains(QStringLiteral("12.5")));
    // The pattern wants channel 1, any number of digits, a comma and exactly six decimals: "1 -
    // 450,012500" fits, "1 - 450.012500" does not.
    EXPECT_TRUE(std::any_of(channelItems.begin(), channelItems.end(),
                            [](const QString& s) { return s.contains(QRegularExpression(QStringLiteral("^1 - \\d+,\\d{6}$"))); }))
        << "the frequency lists show MHz with the decimal comma";

    // The help pane follows the focus with the German topic.
    ASSERT_TRUE(child->helpView());
    QWidget* name = channel->findChild<QWidget*>(QStringLiteral("1085"));
    ASSERT_TRUE(name);
    QTest::mouseClick(name, Qt::LeftButton);
    // The fragment names the section of the topic, which shows that the pane went to this control
    // and not merely to the page.
    EXPECT_EQ(child->helpView()->shownUrl().fragment(), QStringLiteral("name"));
    EXPECT_TRUE(child->helpView()->toPlainText().contains(QStringLiteral("Der Name des Kanals"))) << child->helpView()->toPlainText().toStdString();

    QWidget* frequencies = openPage(child, RFFrequencyPage);
    ASSERT_TRUE(frequencies);
    const QStringList frequencyItems = comboItems(frequencies);
    EXPECT_TRUE(frequencyItems.contains(QStringLiteral("Nur 12,5 kHz"))) << frequencyItems.join(u'|').toStdString();
    EXPECT_TRUE(frequencyItems.contains(QStringLiteral("Wählbar, Standard 12,5 kHz")));

    rig.modal.click(QStringLiteral("OK"));
    rig.trigger(32789); // back to English: the message about the restart is German still
    ASSERT_TRUE(AppRig::waitFor([&] { return rig.modal.done(); }));
    EXPECT_EQ(rig.modal.messages.last(), QStringLiteral("Die Änderung wird erst nach einem Neustart von CPS wirksam."));
}

// Every installed language starts as a dealer would find it: no missing-file message, the menus in
// its own texts, Qt's own dialog texts translated where Debian has them, and the channel page's
// numbers with the language's decimal separator.
TEST(EveryLanguage, AProgramStartedInItShowsItsTextsAndItsDecimalSeparator)
{
    for (const QString& language : installedLanguages()) {
        if (language == QLatin1String("English"))
            continue;
        SCOPED_TRACE(language.toStdString());
        StringTable table;
        ASSERT_TRUE(table.loadLanguageFile(sourceDataDir() + QStringLiteral("/lang/%1.strings").arg(language)));
        AppRig rig(false);
        rig.installation.setUserLanguage(language);
        ASSERT_TRUE(rig.start());
        EXPECT_TRUE(rig.modal.messages.isEmpty()) << rig.modal.messages.join(u'|').toStdString();
        EXPECT_EQ(rig.frame().menuBar()->actions().first()->text(), table.LoadString(343));
        if (language != QLatin1String("Portuguese")) { // Debian has no European Portuguese Qt catalog
            EXPECT_NE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
        }

        CChildFrame* child = rig.app().newFromTemplate(rig.templatePath(QStringLiteral("Q5 UHF Display 19 Channels")));
        ASSERT_TRUE(child);
        rig.frame().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&rig.frame()));
        QWidget* channel = openPage(child, ChannelPage);
        ASSERT_TRUE(channel);
        const QString separator = Languages::decimalSeparatorOf(language);
        const QStringList items = comboItems(channel);
        EXPECT_TRUE(items.contains(QStringLiteral("1 - 446") + separator + QStringLiteral("006250"))) << items.join(u'|').toStdString();
        EXPECT_TRUE(items.contains(QStringLiteral("12") + separator + QStringLiteral("5"))) << items.join(u'|').toStdString();
        EXPECT_TRUE(labels(channel).contains(table.LoadString(233))) << labels(channel).join(u'|').toStdString();
    }
}
