#include "ViewRig.h"

#include "profile/ChannelEditor.h"
#include "settings/ProductCatalog.h"
#include "views/PageKind.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

using namespace kivo;
using namespace kivo::test;
using E = ChannelEditor;

namespace {

const QString kRepeater16 = QStringLiteral("Q5 UHF Repeater 16 Channels.rc9");

QString accessibleName(QObject* object)
{
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(object);
    return a ? a->text(QAccessible::Name) : QString();
}

// The names of the labels an accessible object is labelled by (how a list on this desktop gets
// its label: its own name is its current text).
QStringList labelledBy(QObject* object)
{
    QStringList names;
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(object);
    for (const auto& [other, relation] : a->relations(QAccessible::Label))
        names << other->text(QAccessible::Name);
    return names;
}

} // namespace

// Each field of the channel page is named by its label, the tree's items by their texts.
TEST(Access, ControlsAreNamedByTheirLabels)
{
    ViewRig rig(kRepeater16);
    rig.select(ChannelPage, 0);
    const QList<std::pair<int, int>> labelled = {
        {E::NameLabel, E::Name}, {E::DisableLabel, E::Disable}, {E::RxFrequencyLabel, E::RxFrequency},
        {E::RxBandwidthLabel, E::RxBandwidth}, {E::RxPowerLabel, E::RxPower}, {E::RxCodeLabel, E::RxCode},
        {E::TxFrequencyLabel, E::TxFrequency}, {E::TxBandwidthLabel, E::TxBandwidth}, {E::TxPowerLabel, E::TxPower},
        {E::TxCodeLabel, E::TxCode}, {E::ScrambleLabel, E::Scramble}, {E::RepeaterLabel, E::Repeater},
        {E::TalkaroundScanLabel, E::TalkaroundScan}};
    for (const auto& [labelId, fieldId] : labelled) {
        auto* label = rig.control<QLabel>(labelId);
        QWidget* field = rig.currentPage->control(fieldId);
        ASSERT_TRUE(label && field) << fieldId;
        EXPECT_FALSE(label->text().isEmpty()) << labelId;
        EXPECT_EQ(field->accessibleName(), label->text()) << fieldId;
        EXPECT_TRUE(accessibleName(field) == label->text() || labelledBy(field).contains(label->text())) << fieldId;
        EXPECT_EQ(field->objectName(), QString::number(fieldId));
    }
    // the receive and transmit frames name their sides, so the two "Frequency (MHz)" lists differ
    EXPECT_EQ(accessibleName(rig.currentPage->findChild<QWidget*>("1114")), "Receive");
    EXPECT_EQ(accessibleName(rig.currentPage->findChild<QWidget*>("1115")), "Transmit");

    QAccessibleInterface* tree = QAccessible::queryAccessibleInterface(rig.tree);
    ASSERT_TRUE(tree);
    QStringList names;
    for (int i = 0; i < tree->childCount(); ++i)
        names << tree->child(i)->text(QAccessible::Name);
    for (const char* text : {"Q5 & Q7", "General Settings", "Channels", "CHAN 1", "CHAN 4", "Customized DPL"})
        EXPECT_TRUE(names.contains(text)) << text;
}

// On every page of every model kind, each control that takes the focus carries its identifier, is
// named by its label (a button or a list without one by its own text) and has a help topic.
TEST(Access, EveryControlOfEveryPageIsNamedAndHasHelp)
{
    const QStringList models = ViewRig(kRepeater16).data.templateNames();
    ASSERT_FALSE(models.isEmpty());
    for (const QString& model : models) {
        ViewRig rig(model);
        for (int kind = 0; kind < PageKindCount; ++kind) {
            if (!rig.tree->itemFor(kind, 0))
                continue; // the radio has no such page
            rig.select(kind, 0);
            CBaseView* page = rig.currentPage;
            ASSERT_TRUE(page);
            const QString pageId = QString::fromLatin1(page->identity().pageId);
            int checked = 0;
            for (int id : page->controlIds()) {
                QWidget* field = page->control(id);
                if (!field || !page->isControlShown(id) || field->focusPolicy() == Qt::NoFocus)
                    continue;
                SCOPED_TRACE((model + u' ' + pageId + u' ' + QString::number(id)).toStdString());
                ++checked;
                EXPECT_EQ(field->objectName(), QString::number(id));
                QString label;
                for (QLabel* l : page->findChildren<QLabel*>())
                    if (l->buddy() == field)
                        label = l->text().remove(u'&');
                if (label.isEmpty())
                    EXPECT_FALSE(accessibleName(field).isEmpty() && labelledBy(field).isEmpty());
                else
                    EXPECT_TRUE(accessibleName(field) == label || labelledBy(field).contains(label)) << label.toStdString();
                QString topic;
                rig.data.app->catalog().GetHelpPageName(pageId, QString::number(id), topic);
                EXPECT_FALSE(topic.isEmpty());
            }
            EXPECT_GT(checked, 0) << model.toStdString() << " " << pageId.toStdString();
        }
    }
}

// Tab walks down the page, through every control that takes input; Shift+Tab from the first
// control reaches the tree.
TEST(Access, KeyboardWalksDownThePage)
{
    ViewRig rig(kRepeater16);
    rig.select(ChannelPage, 0);
    QWidget* name = rig.currentPage->control(E::Name);
    name->setFocus();
    QStringList visited;
    for (QWidget* w = name; w && rig.currentPage->isAncestorOf(w) && visited.size() < 40; w = QApplication::focusWidget()) {
        visited << w->objectName();
        QTest::keyClick(w, Qt::Key_Tab);
    }
    EXPECT_EQ(visited, QStringList({"1085", "1032", "1016", "1018", "1028", "1019", "1017", "1020", "1021", "1022", "1023",
                                    "1024", "1033"}));
    name->setFocus();
    QTest::keyClick(name, Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), rig.tree);
    // and from the tree the keys choose pages
    QTest::keyClick(rig.tree, Qt::Key_Home);
    EXPECT_EQ(rig.currentPage->kind(), RadioInfoPage);
    QTest::keyClick(rig.tree, Qt::Key_Down);
    EXPECT_EQ(rig.currentPage->kind(), GeneralSettingsPage);
}

TEST(Access, FocusShowsTheControlsHelpTopic)
{
    ViewRig rig(kRepeater16, {.helpMap = {{"<map id=\"1023\" pageName=\"channel.htm#scramble\"/>", ""}}});
    rig.select(ChannelPage, 0);
    rig.topics.clear();
    for (int id : {E::RxFrequency, E::TxCode, E::Scramble})
        rig.currentPage->control(id)->setFocus();
    EXPECT_EQ(rig.topics, QStringList({"channel.htm#rxfrequency", "channel.htm#txcode", ""}));
    // without the help pane nothing is asked
    rig.helpShown = false;
    rig.currentPage->control(E::RxFrequency)->setFocus();
    EXPECT_EQ(rig.topics.size(), 3);
}
