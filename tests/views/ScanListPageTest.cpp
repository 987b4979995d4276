/*
 * Works the scan list page, where channels move between a left list of available ones and a right
 * list of members. The helpers read either list as channel names or click a row in it, and the
 * tests compare them with the in_scanlist value stored for each channel. Starting states come from
 * text replacements in the template, made before the page is opened. The tests also follow the
 * selection, since it decides which of Add and Remove is enabled.
 */
#include "ViewRig.h"

#include "profile/ScanList.h"
#include "views/CScanView.h"
#include "views/PageKind.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QUndoStack>
#include <gtest/gtest.h>

using namespace kivo;
using namespace kivo::test;
using S = ScanList;

namespace {

const QString kDisplay19 = QStringLiteral("Q5 UHF Display 19 Channels.rc9");

// Channel n (from 1) of the template leaves the scan list, is disabled or renamed.
QString channelHead(int n) { return QStringLiteral("scramble_code=\"0\" name=\"CHAN %1\" disable_channel=\"0\" talkaround_scan=\"0\" in_scanlist=\"1\"").arg(n); }
// Finds each channel by its full run of attributes including the name, so only the channels asked
// for change.
ViewRig::Replacements outOfScan(std::initializer_list<int> channels)
{
    ViewRig::Replacements r;
    for (int n : channels)
        r.append({channelHead(n), QString(channelHead(n)).replace("in_scanlist=\"1\"", "in_scanlist=\"0\"")});
    return r;
}

QTreeWidget* list(ViewRig& rig, int id) { return rig.control<QTreeWidget>(id); }

QStringList rows(ViewRig& rig, int id)
{
    QStringList names;
    for (int i = 0; i < list(rig, id)->topLevelItemCount(); ++i)
        names << list(rig, id)->topLevelItem(i)->text(0);
    return names;
}

// The tests expect one name or none here, so the order of selectedItems() does not matter.
QStringList selected(ViewRig& rig, int id)
{
    QStringList names;
    for (QTreeWidgetItem* item : list(rig, id)->selectedItems())
        names << item->text(0);
    return names;
}

// Clicks a row, with Ctrl to add it to the selection.
void clickRow(ViewRig& rig, int id, int row, Qt::KeyboardModifiers keys = {})
{
    // Does not scroll, so the row has to be in view already.
    QTreeWidget* l = list(rig, id);
    QTest::mouseClick(l->viewport(), Qt::LeftButton, keys, l->visualItemRect(l->topLevelItem(row)).center());
}

bool enabled(ViewRig& rig, int id) { return rig.control<QPushButton>(id)->isEnabled(); }

} // namespace

// Every channel in the scan list: nothing to add. Removing the members one by one empties the
// right list, and the left list's first row takes the selection and the focus.
TEST(ScanListPage, FullScanListEmptiedAndFilledAgain)
{
    ViewRig rig(kDisplay19);
    rig.select(ScanListPage);
    EXPECT_TRUE(rows(rig, S::Available).isEmpty());
    EXPECT_EQ(rows(rig, S::Members), QStringList({"CHAN 1", "CHAN 2", "CHAN 3", "CHAN 4", "CHAN 5", "CHAN 6"}));
    EXPECT_EQ(selected(rig, S::Members), QStringList({"CHAN 1"}));
    EXPECT_FALSE(enabled(rig, S::Add));
    EXPECT_TRUE(enabled(rig, S::Remove));

    // Rows 1 and 3 are CHAN 2 and CHAN 4. They are not adjacent, which shows that each selected
    // row moves and not a range.
    clickRow(rig, S::Members, 1);
    clickRow(rig, S::Members, 3, Qt::ControlModifier);
    rig.click(S::Remove);
    EXPECT_EQ(rows(rig, S::Available), QStringList({"CHAN 2", "CHAN 4"}));
    EXPECT_EQ(selected(rig, S::Members), QStringList({"CHAN 5"})); // the row after the last one moved
    EXPECT_EQ(rig.value("channel[2]", "in_scanlist"), "0");
    EXPECT_EQ(rig.value("channel[4]", "in_scanlist"), "0");
    // Two channels changed, but undo takes them back in one step.
    EXPECT_EQ(rig.session->undoStack()->count(), 1);

    // CHAN 1, 3, 5 and 6 are left, so row 3 is CHAN 6 and no row follows it.
    clickRow(rig, S::Members, 3); // the last row: the first row is selected next
    rig.click(S::Remove);
    EXPECT_EQ(selected(rig, S::Members), QStringList({"CHAN 1"}));

    // The rows below move up after each removal, so row 0 is clicked until the list is empty.
    while (list(rig, S::Members)->topLevelItemCount() > 0) {
        clickRow(rig, S::Members, 0);
        rig.click(S::Remove);
    }
    EXPECT_EQ(rows(rig, S::Available).size(), 6);
    EXPECT_EQ(selected(rig, S::Available), QStringList({"CHAN 1"}));
    EXPECT_EQ(QApplication::focusWidget(), list(rig, S::Available));

    // and back by a double click
    clickRow(rig, S::Available, 5);
    QTest::mouseDClick(list(rig, S::Available)->viewport(), Qt::LeftButton, {},
                       list(rig, S::Available)->visualItemRect(list(rig, S::Available)->topLevelItem(5)).center());
    // The double click alone moved the channel, without the Add button.
    EXPECT_EQ(rows(rig, S::Members), QStringList({"CHAN 6"}));
    EXPECT_TRUE(rig.messages().isEmpty());
}

// A click in one list clears the selection in the other, and the enabled button changes with it.
TEST(ScanListPage, SelectionIsInOneListOnly)
{
    // Two channels are taken out so that both lists have rows to click.
    ViewRig rig(kDisplay19, {.profile = outOfScan({2, 3})});
    rig.select(ScanListPage);
    // On opening, the left list's first row is selected if there is one; the right list gets the
    // selection only when the left is empty.
    EXPECT_EQ(selected(rig, S::Available), QStringList({"CHAN 2"}));
    clickRow(rig, S::Members, 0);
    EXPECT_TRUE(selected(rig, S::Available).isEmpty());
    EXPECT_FALSE(enabled(rig, S::Add));
    EXPECT_TRUE(enabled(rig, S::Remove));
    clickRow(rig, S::Available, 1);
    EXPECT_TRUE(selected(rig, S::Members).isEmpty());
    EXPECT_TRUE(enabled(rig, S::Add));
    EXPECT_FALSE(enabled(rig, S::Remove));
}

// A disabled channel shows in neither list and keeps its value, even beside an enabled channel of
// the same name; two enabled channels of one name move together.
TEST(ScanListPage, DisabledChannelsStayAndNamesMoveTogether)
{
    // Three channels end up named CHAN 1: channels 1 and 2 are enabled and outside the scan list,
    // channel 3 is disabled but still marked as in it.
    ViewRig::Replacements profile = outOfScan({1});
    profile.append({channelHead(2), QString(channelHead(2)).replace("CHAN 2", "CHAN 1").replace("in_scanlist=\"1\"", "in_scanlist=\"0\"")});
    profile.append({channelHead(3), QString(channelHead(3)).replace("CHAN 3", "CHAN 1").replace("disable_channel=\"0\"", "disable_channel=\"1\"")});
    ViewRig rig(kDisplay19, {.profile = profile});
    rig.select(ScanListPage);
    EXPECT_EQ(rows(rig, S::Available), QStringList({"CHAN 1", "CHAN 1"}));
    EXPECT_EQ(rows(rig, S::Members), QStringList({"CHAN 4", "CHAN 5", "CHAN 6"}));
    // One row is clicked, yet both channels of that name must move and have their values written.
    clickRow(rig, S::Available, 0);
    rig.click(S::Add);
    EXPECT_TRUE(rows(rig, S::Available).isEmpty());
    EXPECT_EQ(rows(rig, S::Members), QStringList({"CHAN 1", "CHAN 1", "CHAN 4", "CHAN 5", "CHAN 6"}));
    EXPECT_EQ(rig.value("channel[1]", "in_scanlist"), "1");
    EXPECT_EQ(rig.value("channel[2]", "in_scanlist"), "1");

    // The same in the other direction, this time from the second of the two rows.
    clickRow(rig, S::Members, 1);
    rig.click(S::Remove);
    EXPECT_EQ(rows(rig, S::Available), QStringList({"CHAN 1", "CHAN 1"}));
    EXPECT_EQ(rig.value("channel[3]", "in_scanlist"), "1"); // the disabled one, untouched
}

TEST(ScanListPage, RefusedWriteShowsInvalidValue)
{
    // Has to match the start of the rule script's function, line break included. The added If goes
    // right behind it, so a write to in_scanlist is refused before the rest of the function runs,
    // while other attributes pass on as before.
    const QString head = QStringLiteral("Function SetChannelFeature(element, attribute, value, msgA, confirm, styleB)\n    Dim flag\n");
    ViewRig rig(kDisplay19, {.profile = outOfScan({2}),
                             .rules = {{head, head + QStringLiteral("    If attribute.nodeName = \"in_scanlist\" Then\n"
                                                                    "        SetChannelFeature = Refuse(msgA, MsgPresetChannel)\n"
                                                                    "        Exit Function\n    End If\n")}}});
    rig.select(ScanListPage);
    // No row needs a click first, as CHAN 2 is already selected when the page opens.
    rig.click(S::Add);
    EXPECT_EQ(rig.messages(), QList<int>({261}));
    // After the refusal the channel stays in the left list, its value is still 0 and the document
    // does not count as modified.
    EXPECT_EQ(rows(rig, S::Available), QStringList({"CHAN 2"}));
    EXPECT_EQ(rig.value("channel[2]", "in_scanlist"), "0");
    EXPECT_FALSE(rig.doc->IsModified());
}
