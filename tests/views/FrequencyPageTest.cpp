/*
 * Works the frequency page with simulated clicks and typing, then compares the table's cells, the
 * stored profile values and the numbers of the messages shown. A test builds its own ViewRig from
 * a radio template, selects the page and reaches controls by their id. Adding and editing take two
 * clicks on the same button: the first opens the entry fields, the second saves. Table rows count
 * from 0 but profile elements from 1, so row 8 is frequency[9].
 */
#include "Typing.h"

#include "profile/FrequencyTable.h"
#include "views/CFrequencyView.h"
#include "views/PageKind.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QUndoStack>
#include <gtest/gtest.h>

using namespace kivo;
using namespace kivo::test;
using F = FrequencyTable;

namespace {

const QString kDisplay19 = QStringLiteral("Q5 UHF Display 19 Channels.rc9");
// Serves as search text for the replacement in fullTable, so it has to match the template
// character by character.
const QString kLastEntry = QStringLiteral("<frequency freq=\"469475000\" bandwidth=\"3\" power_level=\"3\" compander_lle_mode=\"2\" />");

// The template's table filled up to 99 entries.
ViewRig::Replacements fullTable()
{
    // The replacement takes the place of the entry it finds, so the new text must begin with that
    // entry or the table would end up one short.
    QString more = kLastEntry;
    // 85 more entries on top of the 14, in steps of 12.5 kHz from 450.000000 to 451.050000 MHz, so
    // no two of them are alike.
    for (int k = 0; k < 99 - 14; ++k)
        more += QStringLiteral("\n<frequency freq=\"%1\" bandwidth=\"0\" power_level=\"0\" compander_lle_mode=\"2\" />").arg(450000000 + k * 12500);
    // The stored count has to rise together with the entries.
    return {{kLastEntry, more}, {"max_valid_freqs=\"14\"", "max_valid_freqs=\"99\""}};
}

QTableWidget* table(ViewRig& rig) { return rig.control<QTableWidget>(F::Entries); }
QPushButton* button(ViewRig& rig, int id) { return rig.control<QPushButton>(id); }
// The cell must exist, because item() returns null for one that was never set or lies outside the
// table.
QString cell(ViewRig& rig, int row, int column) { return table(rig)->item(row, column)->text(); }

void clickRow(ViewRig& rig, int row, Qt::KeyboardModifiers keys = {})
{
    QTableWidget* t = table(rig);
    // Without scrolling, the rectangle of a far row such as 98 lies outside the viewport and the
    // click would miss it.
    t->scrollToItem(t->item(row, 0));
    QTest::mouseClick(t->viewport(), Qt::LeftButton, keys, t->visualItemRect(t->item(row, 1)).center());
}

} // namespace

// What typing leaves in the frequency field, key by key.
TEST(FrequencyPage, FrequencyFieldFilter)
{
    // The limit is 4294967295 Hz, the largest unsigned 32-bit number. In "4294.9673" the final 3
    // would make 4294967300, so that key is dropped; in "12345" it is the 5. A seventh decimal,
    // letters and a second point are dropped too, while a leading zero stays.
    const struct {
        const char* typed;
        const char* left;
    } cases[] = {{"4294.9673", "4294.967"}, {"4294.967295", "4294.967295"}, {"12345", "1234"}, {"150.0000001", "150.000000"},
                 {"4295", "429"},           {"1a2.3.4", "12.34"},           {"0446.5", "0446.5"}};
    ViewRig rig(kDisplay19);
    rig.select(RFFrequencyPage);
    rig.click(F::AddSave);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // The cases share one field in one unsaved entry, so the expected texts hold only if
        // typing replaces what the case before left there.
        EXPECT_EQ(typeInto(rig, F::Frequency, QString::fromLatin1(c.typed))->text(), c.left);
    }
}

TEST(FrequencyPage, AddWithTheRulesAndTheirMessages)
{
    ViewRig rig(kDisplay19);
    rig.select(RFFrequencyPage);
    ASSERT_EQ(table(rig)->rowCount(), 14);
    // Must start from browse mode, since its first click has to open a new entry. In between, the
    // buttons change their texts and the table is locked; the last click tries to save, and the
    // caller checks the outcome.
    const auto add = [&](const char* mhz, int bandwidth, int power) {
        rig.click(F::AddSave);
        EXPECT_EQ(button(rig, F::AddSave)->text(), "Save");
        EXPECT_EQ(button(rig, F::DeleteCancel)->text(), "Cancel");
        EXPECT_FALSE(table(rig)->isEnabled());
        typeInto(rig, F::Frequency, QString::fromLatin1(mhz));
        rig.choose(F::Bandwidth, bandwidth);
        rig.choose(F::Power, power);
        rig.click(F::AddSave);
    };
    add("470.000001", 0, 0); // past the band
    EXPECT_EQ(rig.messages(), QList<int>({269}));
    EXPECT_EQ(rig.page<CFrequencyView>()->mode(), CFrequencyView::Mode::Adding);
    // A refused save stays in adding mode, so the entry has to be cancelled before add can run
    // again.
    rig.click(F::DeleteCancel);
    rig.prompter.shown.clear();
    add("446.006250", 0, 0); // already in the table
    EXPECT_EQ(rig.messages(), QList<int>({287}));
    rig.click(F::DeleteCancel);
    EXPECT_EQ(table(rig)->rowCount(), 14);
    EXPECT_FALSE(rig.doc->IsModified());

    rig.prompter.shown.clear();
    // The upper edge itself is allowed: 470.000000 passes where 470.000001, 1 Hz more, was
    // refused.
    add("470.000000", 3, 2); // the band's edge
    EXPECT_TRUE(rig.messages().isEmpty()) << rig.messages().value(0);
    ASSERT_EQ(table(rig)->rowCount(), 15);
    EXPECT_EQ(table(rig)->currentRow(), 14);
    EXPECT_EQ(cell(rig, 14, 0), "15");
    EXPECT_EQ(cell(rig, 14, 1), "470.000000");
    EXPECT_EQ(cell(rig, 14, 2), "User selectable with 25 KHz as default");
    EXPECT_EQ(cell(rig, 14, 4), "OFF"); // what 25 kHz as default brings
    EXPECT_EQ(rig.value("frequency[15]", "freq"), "470000000");
    EXPECT_EQ(rig.value("frequency[15]", "compander_lle_mode"), "3");
    EXPECT_EQ(rig.value("limit", "max_valid_freqs"), "15");
    // The new entry and the raised count make one undo step, and the refused attempts left none.
    EXPECT_EQ(rig.session->undoStack()->count(), 1);
}

// Wide only forces the compander OFF and locks it, narrow only turns it ON and unlocks it, and
// selectable wide proposes OFF but lets the user change it.
TEST(FrequencyPage, CompanderFollowsTheBandwidth)
{
    ViewRig rig(kDisplay19);
    rig.select(RFFrequencyPage);
    clickRow(rig, 8); // user selectable 12.5, compander ON
    rig.click(F::EditSave);
    auto* compander = rig.control<QComboBox>(F::Compander);
    rig.choose(F::Bandwidth, F::WideOnly);
    EXPECT_EQ(compander->currentText(), "OFF");
    EXPECT_FALSE(compander->isEnabled());
    rig.choose(F::Bandwidth, F::NarrowOnly);
    EXPECT_EQ(compander->currentText(), "ON");
    EXPECT_TRUE(compander->isEnabled());
    rig.choose(F::Bandwidth, F::SelectableWide);
    EXPECT_EQ(compander->currentText(), "OFF");
    // Comes after the bandwidth, because choosing a bandwidth sets the compander again. The user's
    // ON must survive saving, stored as 2 where OFF is 3.
    rig.choose(F::Compander, F::CompanderOn);
    rig.click(F::EditSave);
    EXPECT_EQ(rig.value("frequency[9]", "bandwidth"), "3");
    EXPECT_EQ(rig.value("frequency[9]", "compander_lle_mode"), "2");
    EXPECT_EQ(rig.page<CFrequencyView>()->mode(), CFrequencyView::Mode::Browse);
    EXPECT_EQ(table(rig)->currentRow(), 8);
}

// Changing an entry that channels use asks before the channels change with it; No keeps editing.
TEST(FrequencyPage, EditingAnEntryInUseAsksFirst)
{
    // A new rig for each answer, so the Yes round starts from an unchanged profile.
    for (Prompter::Answer answer : {Prompter::No, Prompter::Yes}) {
        ViewRig rig(kDisplay19);
        rig.select(RFFrequencyPage);
        clickRow(rig, 1); // used by channel 2, 12.5 kHz only
        rig.click(F::EditSave);
        typeInto(rig, F::Frequency, QStringLiteral("446.1"));
        rig.choose(F::Bandwidth, F::WideOnly);
        // Has to be set before the click, as the question comes up while the click is being
        // handled.
        rig.prompter.answers = {answer};
        rig.click(F::EditSave);
        EXPECT_EQ(rig.prompter.asked, QList<int>({394}));
        if (answer == Prompter::No) {
            EXPECT_EQ(rig.page<CFrequencyView>()->mode(), CFrequencyView::Mode::Editing);
            EXPECT_EQ(rig.value("frequency[2]", "freq"), "446018750");
            continue;
        }
        EXPECT_EQ(rig.value("frequency[2]", "freq"), "446100000");
        EXPECT_EQ(rig.value("channel[2]", "rx_bw"), "1"); // the channel follows the entry
        EXPECT_EQ(cell(rig, 1, 1), "446.100000");
        EXPECT_EQ(rig.control<QLineEdit>(F::Frequency)->text(), "446.100000");
    }
}

// Deleting two entries of which a channel uses one: the question and the refusal once each, the
// unused entry goes, and a channel on an entry after it moves along with its entry.
TEST(FrequencyPage, DeletingEntriesThatChannelsUse)
{
    // Frequency indexes in a channel count from 0, so 10 means row 10, which lies after both rows
    // deleted below.
    const QString channel6 = QStringLiteral("<channel rx_freq_ndx=\"5\" rx_code=\"0\" tx_freq_ndx=\"5\"");
    ViewRig rig(kDisplay19, {.profile = {{channel6, "<channel rx_freq_ndx=\"10\" rx_code=\"0\" tx_freq_ndx=\"10\""}}});
    rig.select(RFFrequencyPage);
    rig.prompter.answers = {Prompter::Yes};
    clickRow(rig, 1);
    clickRow(rig, 8, Qt::ControlModifier);
    rig.click(F::DeleteCancel);
    EXPECT_EQ(rig.messages(), QList<int>({378, 288}));
    EXPECT_EQ(table(rig)->rowCount(), 13);
    EXPECT_EQ(rig.value("frequency[9]", "freq"), "457550000"); // the one after the deleted
    // Row 8 went, so row 10 became row 9 and both indexes dropped by one. Channel 2 points to row
    // 1, before the gap, and keeps its index.
    EXPECT_EQ(rig.value("channel[6]", "rx_freq_ndx"), "9");
    EXPECT_EQ(rig.value("channel[6]", "tx_freq_ndx"), "9");
    EXPECT_EQ(rig.value("channel[2]", "rx_freq_ndx"), "1");
    EXPECT_EQ(table(rig)->currentRow(), 8);

    // only used entries: the refusal alone, nothing asked
    rig.prompter.shown.clear();
    rig.prompter.asked.clear();
    clickRow(rig, 0);
    rig.click(F::DeleteCancel);
    EXPECT_EQ(rig.messages(), QList<int>({288}));
    EXPECT_TRUE(rig.prompter.asked.isEmpty());
    EXPECT_EQ(table(rig)->rowCount(), 13);

    // undo brings the entry back, and the channel to it
    QTest::keyClick(rig.tree, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(rig.value("channel[6]", "rx_freq_ndx"), "10");
    // The checks below need the frequency page to be the one shown after the undo.
    ASSERT_TRUE(rig.page<CFrequencyView>());
    EXPECT_EQ(table(rig)->rowCount(), 14);
}

TEST(FrequencyPage, FullTableAllowsNoFurtherEntry)
{
    ViewRig rig(kDisplay19, {.profile = fullTable()});
    rig.select(RFFrequencyPage);
    ASSERT_EQ(table(rig)->rowCount(), 99);
    // 99 entries are the most the table takes, so Add is off until one is deleted.
    EXPECT_FALSE(button(rig, F::AddSave)->isEnabled());
    rig.prompter.answers = {Prompter::Yes};
    clickRow(rig, 98);
    rig.click(F::DeleteCancel);
    EXPECT_EQ(table(rig)->rowCount(), 98);
    EXPECT_EQ(table(rig)->currentRow(), 0); // the deleted row's place is gone: the first row
    EXPECT_TRUE(button(rig, F::AddSave)->isEnabled());
}

TEST(FrequencyPage, DecimalComma)
{
    ViewRig rig(kDisplay19, {.decimalSeparator = QStringLiteral(",")});
    rig.select(RFFrequencyPage);
    EXPECT_EQ(cell(rig, 0, 1), "446,006250");
    EXPECT_EQ(cell(rig, 0, 2), "12,5 KHz only");
    EXPECT_EQ(cell(rig, 8, 2), "User selectable with 12,5 KHz as default");
    rig.click(F::AddSave);
    // The point is dropped, then the 1; the first comma stays, the 2 follows, the second comma is
    // dropped and the 5 is kept.
    EXPECT_EQ(typeInto(rig, F::Frequency, QStringLiteral("446.1,2,5"))->text(), "446,25"); // 4461 is past the highest frequency
    typeInto(rig, F::Frequency, QStringLiteral("446,1"));
    rig.choose(F::Bandwidth, 0);
    rig.choose(F::Power, 0);
    rig.click(F::AddSave);
    // The separator matters for display and typing only; the profile holds whole hertz.
    EXPECT_EQ(rig.value("frequency[15]", "freq"), "446100000");
}

// The selected row and the scroll position come back when the page is shown again.
TEST(FrequencyPage, SelectionComesBack)
{
    ViewRig rig(kDisplay19, {.profile = fullTable()});
    rig.select(RFFrequencyPage);
    clickRow(rig, 60);
    const int scrolled = table(rig)->verticalScrollBar()->value();
    // With the table unscrolled, the comparison after coming back would prove nothing.
    ASSERT_GT(scrolled, 0);
    rig.select(RadioInfoPage);
    rig.select(RFFrequencyPage);
    EXPECT_EQ(table(rig)->currentRow(), 60);
    EXPECT_EQ(table(rig)->verticalScrollBar()->value(), scrolled);
    EXPECT_EQ(rig.control<QLineEdit>(F::Frequency)->text(), cell(rig, 60, 1));
}
