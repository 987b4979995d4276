/*
 * Drives ProfileEditor over documents made from the installed templates, with the real rule script
 * deciding what is allowed. The fixture opens a template, keeps the editor's questions in a list
 * and answers them from one flag. Tables of cases run an edit on a freshly opened document, then
 * look at the EditOutcome, the modified flag and the XML of the whole profile, so a stray change
 * anywhere in it shows. Row arguments of the editor count from 0, while paths given to itemAt
 * count from 1.
 */
#include "ProductData.h"
#include "profile/ProfileEditor.h"

#include <gtest/gtest.h>

#include <functional>

using namespace kivo;
using kivo::test::itemAt;
using kivo::test::ProductData;

namespace {

// The two templates differ in spare room: adding a channel succeeds on Display and is refused with
// reason 1100 on Lite.
const QString Display = QStringLiteral("Q5 UHF Display 19 Channels.rc9"); // 6 of 19 channels in use
const QString Lite = QStringLiteral("Q5 Lite UHF 8 Channels.rc9");        // every record in use

struct Asked {
    int number;
    int style;
};

class ProfileEditorTest : public ::testing::Test {
public:
    ProfileEditor& open(const QString& name)
    {
        doc = data.newFromTemplate(name);
        EXPECT_TRUE(doc) << name.toStdString();
        // Cleared after the template was loaded, so that IsModified later speaks of the edit under
        // test.
        doc->SetModifiedFlag(false);
        // The lambda reads answer when a question comes, not when the editor is made, so a test
        // can set it after open.
        editor = std::make_unique<ProfileEditor>(*doc, [this](int number, const QString& text, int style) {
            EXPECT_FALSE(text.isEmpty()) << number;
            asked.append({number, style});
            return answer;
        });
        return *editor;
    }
    QString xml() const { return doc->RootItem().element().xml(); }
    // Reads one attribute by a 1-based path: channel[1] is the channel the editor calls 0 and a
    // change record calls channels[0]/channel[0].
    QString text(const char* path, const char* attribute) const
    {
        return itemAt(doc->RootItem(), QString::fromLatin1(path)).element().getAttribute(QString::fromLatin1(attribute));
    }
    // Writes straight into the document's tree past the editor, so no rule runs, no outcome
    // records it and the modified flag stays clear.
    void force(const char* path, const char* attribute, const QString& value)
    {
        XmlNode element = itemAt(doc->RootItem(), QString::fromLatin1(path)).element();
        element.setAttribute(QString::fromLatin1(attribute), value);
    }

    // Members are destroyed from the last to the first: the editor goes before the document it was
    // built on, and the document before the installation whose environment it came from.
    ProductData data;
    std::unique_ptr<CKivoCPSDoc> doc;
    std::unique_ptr<ProfileEditor> editor;
    QList<Asked> asked;
    bool answer = true;
};

} // namespace

// Each kind of edit, through the rules, is undone and redone exactly, with what the rules changed
// beside the value edited.
TEST_F(ProfileEditorTest, EveryEditUndoesAndRedoesExactly)
{
    struct Case {
        const char* name;
        std::function<void(ProfileEditorTest&)> setup;
        std::function<EditOutcome(ProfileEditor&, const CDataItem&)> edit;
        // An attribute the rules changed beside the edited one (path in the profile, name), or none.
        const char* sideElement;
        const char* sideAttribute;
    };
    // rx_freq_ndx counts from 0, so the value 8 means the record frequency[9]. The setup forces
    // that record to bandwidth 1, and the edit must then change rx_bw of the channel as well.
    const Case cases[] = {
        // Frequency 9 allows only 25 kHz: the channel's bandwidth follows.
        {"frequency with its bandwidth", [](ProfileEditorTest& t) { t.force("frequency[9]", "bandwidth", QStringLiteral("1")); },
         [](ProfileEditor& e, const CDataItem& root) { return e.setAttribute(itemAt(root, QStringLiteral("channel[1]")), QStringLiteral("rx_freq_ndx"), 8); },
         "channels[0]/channel[0]", "rx_bw"},
        {"rename", {}, [](ProfileEditor& e, const CDataItem&) { return e.renameChannel(2, QStringLiteral(" DOCK ")); }, nullptr, nullptr},
        {"add channel", {}, [](ProfileEditor& e, const CDataItem&) { return e.addChannel(); }, "setting[0]", "numberChannels"},
        // Channel 1 is preset 1: the preset moves with the deletion (asked and answered Yes).
        {"delete channel", {}, [](ProfileEditor& e, const CDataItem&) { return e.deleteChannel(0); }, "setting[0]", "numberChannels"},
        {"add frequency", {}, [](ProfileEditor& e, const CDataItem&) { return e.addFrequency(460000000, 1, 2, 3); }, "limit[0]", "max_valid_freqs"},
        {"delete frequency", {}, [](ProfileEditor& e, const CDataItem&) { return e.deleteFrequency(12); }, "limit[0]", "max_valid_freqs"},
        {"two edits as one step", {},
         [](ProfileEditor& e, const CDataItem& root) {
             // The outcomes of the two inner calls are dropped; the one from endBatch carries both
             // changes, so a single undo has to bring back the name and vox_level together.
             e.beginBatch();
             e.renameChannel(0, QStringLiteral("DOCK"));
             e.setAttribute(itemAt(root, QStringLiteral("setting")), QStringLiteral("vox_level"), 1);
             return e.endBatch();
         },
         "setting[0]", "vox_level"},
        {"set frequency", {}, [](ProfileEditor& e, const CDataItem&) { return e.setFrequency(0, 446100000, 0, 1, 2); }, "channels[0]/channel[0]", "talkaround_power"},
        // Channel 1 (preset 1) to place 3: preset 1 follows it.
        {"move channel", {}, [](ProfileEditor& e, const CDataItem&) { return e.reorderChannels(ProfileEditor::orderMovingOne(6, 0, 2)); },
         "setting[0]/preset[0]", "channel"},
        {"sort by receive frequency",
         [](ProfileEditorTest& t) { t.force("channel[1]", "rx_freq_ndx", QStringLiteral("13")); },
         [](ProfileEditor& e, const CDataItem&) { return e.reorderChannels(e.orderSortedBy(ProfileEditor::SortKey::ReceiveFrequency)); },
         "setting[0]/preset[0]", "channel"},
        {"one field of several channels", {},
         [](ProfileEditor& e, const CDataItem&) { return e.setChannelsAttribute({0, 2, 4}, QStringLiteral("autoScan"), true); },
         "channels[0]/channel[4]", "autoScan"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProfileEditor& e = open(Display);
        if (c.setup)
            c.setup(*this);
        // Taken after the setup, so undo has to return to the forced state and not to the plain
        // template.
        const QString before = xml();
        const EditOutcome done = c.edit(e, doc->RootItem());
        ASSERT_EQ(done.result, EditOutcome::Accepted) << done.reasonNumber;
        EXPECT_TRUE(doc->IsModified());
        EXPECT_FALSE(done.change.isEmpty());
        const QString after = xml();
        ASSERT_NE(after, before);
        if (c.sideElement) {
            // The record must hold two different values for the side attribute, e.g. preset 1
            // pointing at channel 0 before the move and at 2 after it.
            EXPECT_NE(done.change.before(QLatin1String(c.sideElement), QLatin1String(c.sideAttribute)),
                      done.change.after(QLatin1String(c.sideElement), QLatin1String(c.sideAttribute)));
        }

        // One outcome serves undo, redo and a second undo, so neither call may use it up or alter
        // it.
        EXPECT_TRUE(e.undo(done).accepted());
        EXPECT_EQ(xml(), before);
        EXPECT_TRUE(e.redo(done).accepted());
        EXPECT_EQ(xml(), after);
        EXPECT_TRUE(e.undo(done).accepted());
        EXPECT_EQ(xml(), before);
    }
    EXPECT_TRUE(data.scriptErrors.isEmpty()) << data.scriptErrors.join(QLatin1Char('\n')).toStdString();
}

// A rule's question goes to the callback once; No leaves the profile as it was, Yes calls again
// confirmed.
TEST_F(ProfileEditorTest, QuestionsAreAskedOnceAndAnswered)
{
    struct Case {
        const char* name;
        std::function<EditOutcome(ProfileEditor&)> edit;
        int question;
    };
    const Case cases[] = {
        {"delete a preset channel", [](ProfileEditor& e) { return e.deleteChannel(0); }, 401},
        // Frequency 1 is used by channels whose power it no longer allows.
        {"change a used frequency", [](ProfileEditor& e) { return e.setFrequency(0, 446006250, 0, 1, 2); }, 394},
    };
    for (const Case& c : cases) {
        for (const bool yes : {false, true}) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(c.name)).arg(yes).toStdString());
            ProfileEditor& e = open(Display);
            // The list belongs to the fixture and survives open, so the previous run's question
            // has to go before the count below.
            asked.clear();
            answer = yes;
            const QString before = xml();
            const EditOutcome o = c.edit(e);
            // Exactly one even for Yes: the second, confirmed call must not ask again. It also
            // guards the reads of asked[0].
            ASSERT_EQ(asked.size(), 1);
            EXPECT_EQ(asked[0].number, c.question);
            EXPECT_TRUE(ProfileEditor::isQuestion(asked[0].style));
            EXPECT_EQ(o.result, yes ? EditOutcome::Accepted : EditOutcome::Declined);
            EXPECT_EQ(doc->IsModified(), yes);
            if (!yes) {
                EXPECT_EQ(o.reasonNumber, c.question);
                EXPECT_EQ(xml(), before);
            }
        }
    }
}

// Refusals name their message and change nothing; the guards of the tree hold.
TEST_F(ProfileEditorTest, RefusalsNameTheirMessageAndChangeNothing)
{
    struct Case {
        const QString& model;
        std::function<void(ProfileEditorTest&)> setup;
        std::function<EditOutcome(ProfileEditor&, const CDataItem&)> edit;
        EditOutcome::Result result;
        int messageNumber; // what the window shows; 0 passes over it silently
        int reasonNumber;  // what the command line prints
    };
    // Display has six channels in use, so disabling 2 to 6 leaves channel 1 as the last enabled
    // one, and deleting it is refused with 338.
    auto onlyFirstEnabled = [](ProfileEditorTest& t) {
        for (const char* c : {"channel[2]", "channel[3]", "channel[4]", "channel[5]", "channel[6]"})
            t.force(c, "disable_channel", QStringLiteral("1"));
    };
    const Case cases[] = {
        {Display, {}, [](ProfileEditor& e, const CDataItem& r) { return e.setAttribute(itemAt(r, QStringLiteral("setting")), QStringLiteral("vox_level"), 12); },
         EditOutcome::Refused, 261, 261},
        {Display, onlyFirstEnabled, [](ProfileEditor& e, const CDataItem&) { return e.deleteChannel(0); }, EditOutcome::Refused, 338, 338},
        {Display, {}, [](ProfileEditor& e, const CDataItem&) { return e.deleteChannel(10); }, EditOutcome::Refused, 338, 338}, // a spare record
        {Lite, {}, [](ProfileEditor& e, const CDataItem&) { return e.addChannel(); }, EditOutcome::Refused, 0, 1100},
        {Display, {}, [](ProfileEditor& e, const CDataItem&) { return e.deleteFrequency(0); }, EditOutcome::Refused, 288, 288},
        {Display, {}, [](ProfileEditor& e, const CDataItem&) { return e.addFrequency(480000000, 2, 3, 2); }, EditOutcome::Refused, 269, 269},
        {Display, {}, [](ProfileEditor& e, const CDataItem&) { return e.renameChannel(0, QStringLiteral("   ")); }, EditOutcome::Unchanged, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reasonNumber);
        ProfileEditor& e = open(c.model);
        if (c.setup)
            c.setup(*this);
        const QString before = xml();
        const EditOutcome o = c.edit(e, doc->RootItem());
        EXPECT_EQ(o.result, c.result);
        EXPECT_EQ(o.messageNumber, c.messageNumber);
        EXPECT_EQ(o.reasonNumber, c.reasonNumber);
        if (c.reasonNumber) {
            EXPECT_FALSE(o.reasonText().isEmpty());
        }
        EXPECT_TRUE(o.change.isEmpty());
        EXPECT_FALSE(doc->IsModified());
        EXPECT_EQ(xml(), before);
    }
    // No case asked anything. Channel 1 is also preset 1, so its refusal with 338 comes before the
    // question 401 that its deletion would raise.
    EXPECT_TRUE(asked.isEmpty());
}

// The orders a move or a sort asks for: a block moves as one and stops at the edge.
TEST(ChannelOrder, MovesKeepTheBlockAndStopAtTheEdge)
{
    // order lists the old rows by new place: {0, 2, 1, 3, 4} puts old row 2 at place 1. A step of
    // -1 moves up and 1 moves down.
    struct Case {
        QList<int> rows;
        int step;
        QList<int> order;
    };
    // With {0, 3} and -1, row 0 is at the top and stays, while row 3 changes places with 2. With
    // {0, 2} and 1, both move down past a neighbour: 0 with 1 and 2 with 3.
    const Case cases[] = {
        {{2}, -1, {0, 2, 1, 3, 4}},
        {{1, 2}, -1, {1, 2, 0, 3, 4}},
        {{0, 3}, -1, {0, 1, 3, 2, 4}},   // the first row stays, the other moves
        {{0, 1}, -1, {0, 1, 2, 3, 4}},   // a block at the top stays
        {{3, 4}, 1, {0, 1, 2, 3, 4}},
        {{0, 2}, 1, {1, 0, 3, 2, 4}},
        {{}, 1, {0, 1, 2, 3, 4}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProfileEditor::orderMovingBy(5, c.rows, c.step), c.order) << c.step;
    EXPECT_EQ(ProfileEditor::orderMovingOne(5, 4, 0), (QList<int>{4, 0, 1, 2, 3}));
}

// One field of several channels: a refused channel is listed with its reason, the others change,
// and the batch undoes as one.
TEST_F(ProfileEditorTest, SeveralChannelsChangeEachUnderTheRules)
{
    ProfileEditor& e = open(Display);
    const QString before = xml();
    QList<EditOutcome> rows;
    // Channel 0 takes the name first, so channel 1 is refused for a name that is then in use. The
    // whole still counts as accepted because part of it changed.
    const EditOutcome all = e.setChannelsAttribute({0, 1, 2}, QStringLiteral("name"), QStringLiteral("SAME"), &rows);
    ASSERT_EQ(all.result, EditOutcome::Accepted);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_TRUE(rows[0].accepted());
    EXPECT_EQ(rows[1].result, EditOutcome::Refused);
    EXPECT_EQ(rows[1].reasonNumber, 298);
    EXPECT_EQ(rows[2].index, 2);
    EXPECT_EQ(text("channel[1]", "name"), QStringLiteral("SAME"));
    EXPECT_EQ(text("channel[2]", "name"), QStringLiteral("CHAN 2"));
    e.undo(all);
    EXPECT_EQ(xml(), before);
    // Row 0 appears twice and row 5 is missing, so this is no rearrangement of the six channels.
    // The list in its present order on the next line is Unchanged, not refused.
    EXPECT_EQ(e.reorderChannels({0, 0, 1, 2, 3, 4}).result, EditOutcome::Refused);
    EXPECT_EQ(e.reorderChannels({0, 1, 2, 3, 4, 5}).result, EditOutcome::Unchanged);
}
