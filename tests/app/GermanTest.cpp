#include "AppRig.h"

#include "app/CommandIds.h"
#include "views/CKivoCPSTreeView.h"
#include "views/PageKind.h"

#include <algorithm>

#include <QComboBox>
#include <QLabel>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTest>

using namespace kivo;
using namespace kivo::app;
using namespace kivo::test;

namespace {

// Clicks the tree item of a page as a user does.
QWidget* openPage(CChildFrame* child, int kind)
{
    auto* tree = qobject_cast<CKivoCPSTreeView*>(child->tree());
    QTreeWidgetItem* item = tree ? tree->itemFor(kind, 0) : nullptr;
    if (!item)
        return nullptr;
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    return child->currentPage();
}

QStringList comboItems(QWidget* page)
{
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

// A dealer picks Deutsch and starts again: menus, pages, messages and Qt's own texts are German,
// and numbers with decimals carry the decimal comma.
TEST(German, AfterARestartTheWholeProgramSpeaksGerman)
{
    AppRig rig;
    rig.modal.click(QStringLiteral("OK"));
    rig.trigger(32788); // Edit > Language > Deutsch
    ASSERT_TRUE(AppRig::waitFor([&] { return rig.modal.done(); }));
    rig.app().ExitInstance();
    ASSERT_TRUE(rig.start());

    QStringList menus;
    for (QAction* a : rig.frame().menuBar()->actions())
        menus << a->text();
    EXPECT_EQ(menus, (QStringList{"&Datei", "&Bearbeiten", "&Ansicht", "&Gerät", "&Hilfe"}));
    EXPECT_EQ(rig.action(IdFileNew)->text(), QStringLiteral("&Neu"));
    EXPECT_EQ(rig.action(IdFileNew)->shortcut().toString(QKeySequence::NativeText), QStringLiteral("Strg+N"));
    EXPECT_EQ(rig.action(IdRead)->toolTip(), QStringLiteral("Lesen"));

    CChildFrame* child = rig.app().NewFromTemplate(rig.templatePath(QStringLiteral("Q5 UHF Display 19 Channels")));
    ASSERT_TRUE(child);
    QWidget* channel = openPage(child, ChannelPage);
    ASSERT_TRUE(channel);
    EXPECT_TRUE(labels(channel).contains(QStringLiteral("Frequenz (MHz)"))) << labels(channel).join(u'|').toStdString();
    const QStringList channelItems = comboItems(channel);
    EXPECT_TRUE(channelItems.contains(QStringLiteral("12,5"))) << channelItems.join(u'|').toStdString();
    EXPECT_FALSE(channelItems.contains(QStringLiteral("12.5")));
    EXPECT_TRUE(std::any_of(channelItems.begin(), channelItems.end(),
                            [](const QString& s) { return s.contains(QRegularExpression(QStringLiteral("^1 - \\d+,\\d{6}$"))); }))
        << "the frequency lists show MHz with the decimal comma";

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
