#include "ViewRig.h"

#include "platform/MessageNumbers.h"
#include "profile/ChannelTable.h"
#include "views/CChannelsView.h"
#include "views/ChannelTableView.h"
#include "views/PageKind.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QGuiApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>
#include <gtest/gtest.h>

using namespace kivo;
using namespace kivo::test;
using T = ChannelTable;

namespace {

const QString kDisplay19 = QStringLiteral("Q5 UHF Display 19 Channels.rc9"); // 6 channels in use
const QString kRotary16 = QStringLiteral("Q7 UHF Rotary 16 Channels.rc9");
const QString kRepeater16 = QStringLiteral("Q5 UHF Repeater 16 Channels.rc9");

ChannelTableView* tableOf(ViewRig& rig)
{
    auto* page = rig.page<CChannelsView>();
    return page ? page->channelTable() : nullptr;
}

// The Channels page with the focus in its table, on a cell of one row.
ChannelTableView* open(ViewRig& rig)
{
    rig.select(ChannelsPage);
    ChannelTableView* table = tableOf(rig);
    EXPECT_TRUE(table);
    table->setFocus();
    return table;
}

// The editor commits and the table takes the choice from the event loop, as in the window.
void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

QModelIndex cell(ChannelTableView* table, int row, int column) { return table->model()->index(row, table->columnOf(column)); }

void goTo(ChannelTableView* table, int row, int column)
{
    table->setFocus();
    table->clearSelection();
    table->setCurrentIndex(cell(table, row, column)); // the anchor of a Shift selection too
}

// Rows from one to another selected by Shift+Down or Shift+Up, the current cell in column of the last.
void selectRows(ChannelTableView* table, int from, int to, int column)
{
    goTo(table, from, column);
    for (int r = from; r != to; r += from < to ? 1 : -1)
        QTest::keyClick(table, from < to ? Qt::Key_Down : Qt::Key_Up, Qt::ShiftModifier);
}

// F2 on the current cell, then the entry of its list chosen by keys as on the channel page.
void chooseInCell(ChannelTableView* table, int entry)
{
    QTest::keyClick(table, Qt::Key_F2);
    auto* list = table->findChild<QComboBox*>(QStringLiteral("cellEditor"));
    ASSERT_TRUE(list);
    QTest::keyClick(list, Qt::Key_Down, Qt::AltModifier);
    QAbstractItemView* popup = list->view();
    ASSERT_TRUE(popup->isVisible());
    popup->setCurrentIndex(list->model()->index(entry, 0));
    QTest::keyClick(popup, Qt::Key_Return);
    settle();
}

// Enter on the current cell, the text typed, Return.
void typeInCell(ChannelTableView* table, const QString& text)
{
    QTest::keyClick(table, Qt::Key_Return);
    auto* field = table->findChild<QLineEdit*>(QStringLiteral("cellEditor"));
    ASSERT_TRUE(field);
    field->selectAll();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
    settle();
}

QString shown(ChannelTableView* table, int row, int column) { return table->model()->data(cell(table, row, column)).toString(); }

void undo(ViewRig& rig)
{
    rig.undo->trigger();
    settle();
}
void redo(ViewRig& rig)
{
    rig.redo->trigger();
    settle();
}

QString treeText(ViewRig& rig, int index) { return rig.tree->channelsItem()->child(index)->text(0); }

} // namespace

// The columns are the channel page's for the model, headed by its labels; the page keeps its title
// and add button above the table.
TEST(ChannelTable, ShowsTheChannelPageColumnsOfTheModel)
{
    struct Case {
        QString model;
        int rows;
        QList<int> shown;
        QList<int> absent;
        QString rxHeading;
    };
    const Case cases[] = {
        {kDisplay19, 6, {T::Number, T::Name, T::RxFrequency, T::RxCode, T::Scramble, T::AutoScan, T::InScanList, T::Disabled},
         {T::TxFrequency, T::Repeater}, QStringLiteral("Frequency (MHz)")},
        {kRotary16, 8, {T::RxFrequency, T::RxPower}, {T::TxFrequency, T::TxCode, T::Repeater}, QStringLiteral("Frequency (MHz)")},
        {kRepeater16, 4, {T::RxFrequency, T::TxFrequency, T::TxCode, T::Repeater}, {T::InScanList},
         QStringLiteral("Receive Frequency (MHz)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model.toStdString());
        ViewRig rig(c.model);
        ChannelTableView* table = open(rig);
        ASSERT_TRUE(table);
        EXPECT_TRUE(rig.page<CChannelsView>()->isControlShown(1041)); // Add Channel
        EXPECT_EQ(table->model()->rowCount(), c.rows);
        for (int column : c.shown)
            EXPECT_GE(table->columnOf(column), 0) << column;
        for (int column : c.absent)
            EXPECT_EQ(table->columnOf(column), -1) << column;
        EXPECT_EQ(table->table().heading(T::RxFrequency), c.rxHeading);
        EXPECT_EQ(table->model()->data(cell(table, 1, T::Name), Qt::AccessibleTextRole).toString(),
                  table->table().heading(T::Name) + QStringLiteral(", channel 2: CHAN 2"));
    }
}

// A cell edits with the channel page's choices through its rules; a refused one shows the rule's
// message and the stored value; each accepted change is one step, undone and redone, and the tree
// follows.
TEST(ChannelTable, EditsACellAndShowsARefusal)
{
    ViewRig rig(kDisplay19);
    ChannelTableView* table = open(rig);
    goTo(table, 1, T::RxCode);
    chooseInCell(table, 3);
    EXPECT_EQ(rig.value("channel[2]", "rx_code"), "3");
    EXPECT_EQ(rig.value("channel[2]", "tx_code"), "3"); // one column: transmit follows
    goTo(table, 0, T::Name);
    typeInCell(table, QStringLiteral("DOCK"));
    EXPECT_EQ(rig.value("channel[1]", "name"), "DOCK");
    EXPECT_EQ(treeText(rig, 0), "DOCK");
    EXPECT_EQ(rig.session->undoStack()->count(), 2);

    // a name another channel has
    goTo(table, 2, T::Name);
    typeInCell(table, QStringLiteral("CHAN 2"));
    EXPECT_EQ(rig.messages(), QList<int>({298}));
    EXPECT_EQ(shown(table, 2, T::Name), "CHAN 3");
    EXPECT_EQ(rig.session->undoStack()->count(), 2);

    undo(rig);
    EXPECT_EQ(rig.value("channel[1]", "name"), "CHAN 1");
    EXPECT_EQ(treeText(rig, 0), "CHAN 1");
    table = tableOf(rig);
    ASSERT_TRUE(table);
    EXPECT_EQ(shown(table, 0, T::Name), "CHAN 1");
    undo(rig);
    EXPECT_EQ(rig.value("channel[2]", "rx_code"), "0");
    redo(rig);
    redo(rig);
    EXPECT_EQ(rig.value("channel[2]", "rx_code"), "3");
    EXPECT_EQ(shown(tableOf(rig), 0, T::Name), "DOCK");
}

// A choice on several selected rows goes to each through the rules: the rows refused are listed
// with their reasons, the others change, and the whole change is one step.
TEST(ChannelTable, BulkChangeListsTheRefusedRow)
{
    ViewRig rig(kDisplay19);
    ChannelTableView* table = open(rig);
    // channel 3 disabled by its check box: its cells take nothing now
    goTo(table, 2, T::Disabled);
    QTest::keyClick(table, Qt::Key_Space);
    ASSERT_EQ(rig.value("channel[3]", "disable_channel"), "1");
    const int steps = rig.session->undoStack()->count();

    selectRows(table, 2, 0, T::RxCode);
    EXPECT_EQ(table->selectedRowList(), QList<int>({0, 1, 2}));
    chooseInCell(table, 5);
    for (const char* path : {"channel[1]", "channel[2]"})
        EXPECT_EQ(rig.value(path, "rx_code"), "5") << path;
    EXPECT_EQ(rig.value("channel[3]", "rx_code"), "0");
    ASSERT_EQ(rig.prompter.shown.size(), 1);
    EXPECT_EQ(rig.prompter.shown[0].number, int(Msg::ChannelsNotChanged));
    EXPECT_TRUE(rig.prompter.shown[0].text.contains(QStringLiteral("Channel 3 \"CHAN 3\": This channel does not take")))
        << rig.prompter.shown[0].text.toStdString();
    EXPECT_EQ(rig.session->undoStack()->count(), steps + 1);

    undo(rig);
    for (const char* path : {"channel[1]", "channel[2]"})
        EXPECT_EQ(rig.value(path, "rx_code"), "0") << path;
    EXPECT_EQ(rig.value("channel[3]", "disable_channel"), "1");
    redo(rig);
    EXPECT_EQ(rig.value("channel[2]", "rx_code"), "5");
    // the selection came back with the page
    EXPECT_EQ(tableOf(rig)->selectedRowList(), QList<int>({0, 1, 2}));
}

// Alt+Up/Down and a drop move the selected channels; every value goes with its channel and the
// presets follow; one step each.
TEST(ChannelTable, MovesChannelsWithTheirPresets)
{
    ViewRig rig(kDisplay19);
    ChannelTableView* table = open(rig);
    ASSERT_EQ(rig.value("preset[1]", "channel"), "0");
    goTo(table, 1, T::RxCode);
    chooseInCell(table, 4); // CHAN 2's code goes with it
    goTo(table, 0, T::Name);
    QTest::keyClick(table, Qt::Key_Down, Qt::AltModifier);
    QTest::keyClick(table, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(rig.value("channel[3]", "name"), "CHAN 1");
    EXPECT_EQ(rig.value("channel[1]", "name"), "CHAN 2");
    EXPECT_EQ(rig.value("channel[1]", "rx_code"), "4");
    EXPECT_EQ(rig.value("preset[1]", "channel"), "2");
    EXPECT_EQ(rig.value("preset[2]", "channel"), "0");
    EXPECT_EQ(treeText(rig, 2), "CHAN 1");
    EXPECT_EQ(table->selectedRowList(), QList<int>({2}));

    // CHAN 2 and CHAN 3 (rows 0 and 1) dropped after the last row
    selectRows(table, 0, 1, T::Name);
    QAbstractItemModel* model = table->model();
    std::unique_ptr<QMimeData> dragged(model->mimeData({cell(table, 0, T::Name), cell(table, 1, T::Name)}));
    EXPECT_FALSE(model->dropMimeData(dragged.get(), Qt::MoveAction, model->rowCount(), 0, {}));
    settle();
    EXPECT_EQ(rig.value("channel[5]", "name"), "CHAN 2");
    EXPECT_EQ(rig.value("channel[6]", "name"), "CHAN 3");
    EXPECT_EQ(rig.value("preset[2]", "channel"), "4");
    EXPECT_EQ(treeText(rig, 5), "CHAN 3");

    undo(rig);
    EXPECT_EQ(rig.value("channel[1]", "name"), "CHAN 2");
    EXPECT_EQ(rig.value("preset[2]", "channel"), "0");
    undo(rig);
    undo(rig);
    EXPECT_EQ(rig.value("channel[1]", "name"), "CHAN 1");
    EXPECT_EQ(rig.value("preset[1]", "channel"), "0");
    EXPECT_EQ(treeText(rig, 0), "CHAN 1");
    redo(rig);
    redo(rig);
    EXPECT_EQ(rig.value("channel[3]", "name"), "CHAN 1");
    EXPECT_EQ(rig.value("preset[1]", "channel"), "2");
}

// Sort Channels reorders the channels (not the view): by name or by receive frequency, the
// presets and the scan list following the channels they named.
TEST(ChannelTable, SortsWithPresetsAndScanListFollowing)
{
    ViewRig rig(kDisplay19);
    ChannelTableView* table = open(rig);
    goTo(table, 0, T::Name);
    typeInCell(table, QStringLiteral("ZED"));
    goTo(table, 3, T::InScanList);
    QTest::keyClick(table, Qt::Key_Space); // CHAN 4 leaves the scan list
    ASSERT_EQ(rig.value("channel[4]", "in_scanlist"), "0");
    goTo(table, 2, T::RxFrequency);
    chooseInCell(table, 0); // CHAN 3 on the lowest frequency

    auto* sort = rig.control<QToolButton>(2408);
    ASSERT_TRUE(sort);
    const int steps = rig.session->undoStack()->count();
    sort->menu()->findChild<QAction*>(QStringLiteral("sortByName"))->trigger();
    settle();
    EXPECT_EQ(rig.value("channel[6]", "name"), "ZED");
    EXPECT_EQ(rig.value("channel[3]", "name"), "CHAN 4");
    EXPECT_EQ(rig.value("channel[3]", "in_scanlist"), "0");
    EXPECT_EQ(rig.value("channel[4]", "in_scanlist"), "1");
    EXPECT_EQ(rig.value("preset[1]", "channel"), "5");
    EXPECT_EQ(rig.value("preset[2]", "channel"), "0");
    EXPECT_EQ(treeText(rig, 5), "ZED");
    EXPECT_EQ(rig.session->undoStack()->count(), steps + 1);

    tableOf(rig)->sortChannels(ProfileEditor::SortKey::ReceiveFrequency);
    EXPECT_EQ(rig.value("channel[1]", "name"), "CHAN 3");
    EXPECT_EQ(rig.value("channel[2]", "name"), "ZED");

    undo(rig);
    undo(rig);
    EXPECT_EQ(rig.value("channel[1]", "name"), "ZED");
    EXPECT_EQ(rig.value("channel[4]", "in_scanlist"), "0");
    EXPECT_EQ(rig.value("preset[1]", "channel"), "0");
    redo(rig);
    EXPECT_EQ(rig.value("channel[6]", "name"), "ZED");
    EXPECT_EQ(rig.value("preset[1]", "channel"), "5");
}

// Delete deletes the selected channels with the tree's checks (the preset question, the last
// enabled channel); Ctrl+A selects every row.
TEST(ChannelTable, DeleteKeepsTheTreesChecks)
{
    ViewRig rig(kDisplay19);
    ChannelTableView* table = open(rig);
    selectRows(table, 4, 5, T::Name);
    QTest::keyClick(table, Qt::Key_Delete);
    EXPECT_EQ(rig.value("setting", "numberChannels"), "4");
    EXPECT_EQ(rig.tree->channelsItem()->childCount(), 4);
    EXPECT_EQ(table->model()->rowCount(), 4);
    undo(rig);
    EXPECT_EQ(rig.value("setting", "numberChannels"), "6");
    EXPECT_EQ(rig.tree->channelsItem()->childCount(), 6);

    table = tableOf(rig);
    table->setFocus();
    QTest::keyClick(table, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(table->selectedRowList().size(), 6);
    rig.prompter.answers = {Prompter::No}; // channel 2 is preset 2: not deleted
    QTest::keyClick(table, Qt::Key_Delete);
    EXPECT_EQ(rig.prompter.asked.value(0), int(Msg::PresetChannelDelete));
    EXPECT_EQ(rig.value("setting", "numberChannels"), "2");
    undo(rig);
    EXPECT_EQ(rig.value("setting", "numberChannels"), "6");
}

// Copy gives tab-separated text with the channel plan's header; such text from a spreadsheet goes
// into the selected rows through the rules, a refused row listed, the whole one step.
TEST(ChannelTable, PastesSpreadsheetTextWithARefusedRow)
{
    ViewRig rig(kDisplay19);
    ChannelTableView* table = open(rig);
    selectRows(table, 0, 1, T::Name);
    QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
    QStringList lines = QGuiApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Location\tName\tFrequency\t"))) << lines[0].toStdString();
    ASSERT_TRUE(lines[1].contains(QStringLiteral("\tCHAN 1\t")));
    // as a spreadsheet program gives them back: one renamed, one on a frequency outside the band
    lines[1].replace(QStringLiteral("\tCHAN 1\t"), QStringLiteral("\tDOCK\t"));
    lines[2].replace(QStringLiteral("446.018750"), QStringLiteral("480.000000"));
    lines[2].replace(QStringLiteral("\tCHAN 2\t"), QStringLiteral("\tFAR\t"));
    QGuiApplication::clipboard()->setText(lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));

    selectRows(table, 3, 4, T::Name);
    ASSERT_EQ(table->selectedRowList(), QList<int>({3, 4}));
    const int steps = rig.session->undoStack()->count();
    QTest::keyClick(table, Qt::Key_V, Qt::ControlModifier);
    settle();
    EXPECT_EQ(rig.value("channel[4]", "name"), "DOCK");
    EXPECT_EQ(rig.value("channel[5]", "name"), "CHAN 5");
    EXPECT_EQ(treeText(rig, 3), "DOCK");
    ASSERT_EQ(rig.prompter.shown.size(), 1);
    EXPECT_EQ(rig.prompter.shown[0].number, int(Msg::ChannelsNotChanged));
    EXPECT_TRUE(rig.prompter.shown[0].text.contains(QStringLiteral("line 3"))) << rig.prompter.shown[0].text.toStdString();
    EXPECT_FALSE(rig.prompter.shown[0].text.contains(QStringLiteral("line 2"))) << rig.prompter.shown[0].text.toStdString();
    EXPECT_EQ(rig.session->undoStack()->count(), steps + 1);

    undo(rig);
    EXPECT_EQ(rig.value("channel[4]", "name"), "CHAN 4");
    EXPECT_EQ(treeText(rig, 3), "CHAN 4");
    redo(rig);
    EXPECT_EQ(rig.value("channel[4]", "name"), "DOCK");
    EXPECT_EQ(shown(tableOf(rig), 3, T::Name), "DOCK");
}
