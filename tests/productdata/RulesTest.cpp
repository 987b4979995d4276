/*
 * Exercises the profile rules directly on CDataItem, without an editor between them and the test.
 * A test opens a template, may force values into it to bring about the state a rule looks at, then
 * calls the item methods and reads the stored text back. The methods report through a result, 0
 * when the change was made, and two output numbers, the message and its style. A rule that needs
 * consent reports a question and changes nothing until the call is repeated with confirm set to 1.
 * Paths count records from 1, but indices passed to methods or stored in attributes count from 0.
 */
#include "ProductData.h"
#include "platform/CKivoCPSException.h"

#include <gtest/gtest.h>

using namespace kivo;
using kivo::test::itemAt;
using kivo::test::ProductData;

namespace {

const QString Display = QStringLiteral("Q5 UHF Display 19 Channels.rc9"); // 6 of 19 channels, PMR446 first
const QString Lite = QStringLiteral("Q5 Lite UHF 8 Channels.rc9");        // codeplug 2, no scramble, all 8 in use
const QString Repeater = QStringLiteral("Q5 UHF Repeater 16 Channels.rc9");

struct Write {
    const char* path;
    const char* attribute;
    // A variant, because the rules are given numbers, flags and text alike; an accepted true is
    // expected to be stored as 1.
    QVariant value;
};

class RulesTest : public ::testing::Test {
protected:
    CDataItem& open(const QString& name)
    {
        doc = data.newFromTemplate(name);
        EXPECT_TRUE(doc) << name.toStdString();
        return doc->RootItem();
    }
    QString text(const char* path, const char* attribute)
    {
        return itemAt(doc->RootItem(), QString::fromLatin1(path)).element().getAttribute(QString::fromLatin1(attribute));
    }
    // Writes through the rules. The message number arrives in a and its style in b; confirm stays
    // 0 unless the caller has already agreed to the question.
    int set(const Write& w, int& a, int& b, int confirm = 0)
    {
        CDataItem item = itemAt(doc->RootItem(), QString::fromLatin1(w.path));
        return item.SetAttributeValue(QString::fromLatin1(w.attribute), w.value, a, confirm, b);
    }
    // A write straight into the profile, round the rules, to set up a case.
    void force(const Write& w)
    {
        XmlNode element = itemAt(doc->RootItem(), QString::fromLatin1(w.path)).element();
        // A flag in a setup is written as the number 1, since a bool variant would turn into the
        // text "true" here.
        element.setAttribute(QString::fromLatin1(w.attribute), w.value.toString());
    }
    // The item is returned by value but still works on the document: what the tests add or remove
    // through it shows up in the text read from the root.
    CDataItem child(const char* name)
    {
        CDataItem item;
        doc->RootItem().GetChildByName(QString::fromLatin1(name), item);
        return item;
    }

    ProductData data;
    std::unique_ptr<CKivoCPSDoc> doc;
};

} // namespace

// Every SetVal rule, once accepting (the rule stores the value) and once refusing with its message.
TEST_F(RulesTest, SetValRulesAcceptAndRefuseWithTheirMessage)
{
    struct Case {
        // The same attribute can be open on one model and closed on another: scramble_code 3 is
        // accepted on Display, while Lite refuses even 1, and talkaround_scan 1 passes on Repeater
        // but not on Display.
        const QString& model;
        // Forced before the write under test. With end_freq forced to 446100000, rx_freq_ndx 8 is
        // refused with 269, because frequency[9] lies at 457525000; without the setup the same
        // write is accepted.
        QList<Write> setup;
        Write write;
        int message; // 0: accepted; 1: asked with message 394
        // What the attribute holds afterwards. For a refused or unconfirmed write this is the
        // value from before, which shows that the rule stored nothing.
        const char* stored;
    };
    // Names lose the blanks around them and are compared without regard to case, but only with
    // channels in use: BIRD on channel[2] blocks bird, on the spare channel[7] it does not.
    // Bandwidth and power are judged by the frequency entry the channel points at, so rx_bw 1
    // fails with 285 on the template's entry and passes once rx_freq_ndx is 8. A preset takes 5,
    // the last of six channels in use, but not 6, nor 2 while channel[3] is disabled. The channel
    // counts cannot be written directly at all.
    const QList<Case> cases = {
        {Display, {}, {"channel[1]", "name", QStringLiteral(" DOCK 2 ")}, 0, "DOCK 2"},
        {Display, {}, {"channel[1]", "name", QStringLiteral("Yard a")}, 222, "CHAN 1"},
        {Display, {}, {"channel[1]", "name", QStringLiteral("ABCDEFGHI")}, 222, "CHAN 1"},
        {Display, {{"channel[2]", "name", QStringLiteral("BIRD")}}, {"channel[1]", "name", QStringLiteral("bird")}, 298, "CHAN 1"},
        {Display, {{"channel[7]", "name", QStringLiteral("BIRD")}}, {"channel[1]", "name", QStringLiteral("bird")}, 0, "bird"},
        {Display, {}, {"channel[1]", "rx_freq_ndx", 8}, 0, "8"},
        {Display, {}, {"channel[1]", "tx_freq_ndx", 14}, 269, "0"},
        {Display, {{"limit", "end_freq", 446100000}}, {"channel[1]", "rx_freq_ndx", 8}, 269, "0"},
        {Display, {{"channel[1]", "rx_freq_ndx", 8}}, {"channel[1]", "rx_bw", 1}, 0, "1"},
        {Display, {}, {"channel[1]", "rx_bw", 1}, 285, "0"},
        {Display, {{"channel[1]", "tx_freq_ndx", 9}}, {"channel[1]", "repeater_power", 1}, 0, "1"},
        {Display, {}, {"channel[1]", "talkaround_power", true}, 286, "0"},
        {Display, {}, {"channel[1]", "rx_code", 219}, 0, "219"},
        {Display, {}, {"channel[1]", "tx_code", 220}, 261, "0"},
        {Display, {}, {"channel[1]", "scramble_code", 3}, 0, "3"},
        {Display, {}, {"channel[1]", "scramble_code", 4}, 261, "0"},
        {Lite, {}, {"channel[1]", "scramble_code", 1}, 261, "0"},
        {Repeater, {}, {"channel[1]", "repeater", 0}, 0, "0"},
        {Display, {}, {"channel[1]", "repeater", true}, 261, "0"},
        {Repeater, {}, {"channel[1]", "talkaround_scan", 1}, 0, "1"},
        {Display, {}, {"channel[1]", "talkaround_scan", 1}, 261, "0"},
        {Display, {}, {"channel[2]", "disable_channel", true}, 0, "1"},
        {Lite, {}, {"channel[2]", "disable_channel", 1}, 261, "0"},
        {Display, {{"setting", "numberChannels", 1}}, {"channel[1]", "disable_channel", 1}, 338, "0"},
        {Display, {}, {"channel[3]", "in_scanlist", 0}, 0, "0"},
        {Repeater, {}, {"channel[1]", "in_scanlist", 1}, 261, "0"},
        {Display, {}, {"setting", "password", QStringLiteral("1234")}, 0, "1234"},
        {Display, {}, {"setting", "password", QStringLiteral("12a4")}, 212, ""},
        {Display, {}, {"setting", "password", QStringLiteral("99")}, 0, "99"}, // what a radio may hold
        {Display, {}, {"setting", "password", QStringLiteral("")}, 0, ""},
        {Display, {}, {"setting", "password", QStringLiteral("12345")}, 212, ""},
        {Display, {}, {"setting", "password", QStringLiteral(" 123")}, 212, ""},
        {Display, {}, {"setting", "password", QStringLiteral("\u0661\u0662")}, 212, ""}, // digits of another script
        {Display, {}, {"setting", "powerupString", QStringLiteral("HI-5")}, 0, "HI-5"},
        {Display, {}, {"setting", "powerupString", QStringLiteral("Hello")}, 280, "WELCOME"},
        {Display, {}, {"setting", "side1_but", 12}, 0, "12"},
        {Display, {}, {"setting", "side1_but", 9}, 281, "7"},
        {Display, {}, {"setting", "side2_but", 16}, 261, "4"},
        {Display, {}, {"setting", "callTone", 5}, 0, "5"},
        {Display, {}, {"setting", "callTone", 6}, 261, "0"},
        {Display, {}, {"setting", "timeoutTimer", 180}, 0, "180"},
        {Display, {}, {"setting", "timeoutTimer", 90}, 261, "60"},
        {Display, {}, {"setting", "backlight_timeout", 10}, 0, "10"},
        {Display, {}, {"setting", "backlight_timeout", 7}, 261, "5"},
        {Display, {}, {"setting", "microphoneGain", 2}, 0, "2"},
        {Display, {}, {"setting", "ivol_level", 3}, 261, "1"},
        {Display, {}, {"setting", "vox_level", 0}, 0, "0"},
        {Display, {}, {"setting", "vox_level", 4}, 261, "3"},
        {Display, {}, {"setting", "voice_language", 7}, 0, "7"},
        {Display, {}, {"setting", "voice_language", 5}, 261, "0"},
        {Display, {}, {"setting", "PLcode124", 670}, 0, "670"},
        {Display, {}, {"setting", "PLcode125", 669}, 478, "719"},
        {Display, {}, {"setting", "PLcode129", 2551}, 478, "825"},
        {Display, {}, {"setting", "PLcode214", 511}, 0, "511"},
        {Display, {}, {"setting", "PLcode219", 512}, 526, "35"},
        {Repeater, {}, {"setting", "stationID", QStringLiteral("Site7")}, 0, "Site7"},
        {Repeater, {}, {"setting", "stationID", QStringLiteral("RP-2")}, 491, "RPT1"},
        {Repeater, {}, {"setting", "rep_hangtime", 50}, 0, "50"},
        {Repeater, {}, {"setting", "rep_hangtime", 51}, 492, "5"},
        {Repeater, {}, {"setting", "low_battery_tx", 255}, 0, "255"},
        {Repeater, {}, {"setting", "low_battery_tx", 256}, 506, "30"},
        {Repeater, {}, {"setting", "rep_id_mode", 3}, 0, "3"},
        {Repeater, {}, {"setting", "onbatt_alert", 5}, 261, "0"},
        {Display, {}, {"preset[2]", "channel", 5}, 0, "5"},
        {Display, {}, {"preset[2]", "channel", 6}, 282, "1"},
        {Display, {{"channel[3]", "disable_channel", 1}}, {"preset[1]", "channel", 2}, 282, "0"},
        {Display, {}, {"frequency[1]", "compander_lle_mode", 3}, 0, "3"},
        {Display, {}, {"frequency[1]", "compander_lle_mode", 1}, 467, "2"},
        {Display, {}, {"frequency[9]", "bandwidth", 3}, 0, "3"},
        {Display, {}, {"frequency[9]", "power_level", 4}, 286, "3"},
        {Display, {}, {"frequency[9]", "freq", 446018750}, 385, "457525000"},
        {Display, {}, {"frequency[1]", "power_level", 1}, 1, "0"}, // its channels would change: a question
        {Display, {}, {"limit", "maxChannels", 18}, 261, "19"},
        {Display, {}, {"setting", "numberChannels", 7}, 261, "6"},
        {Display, {}, {"setting", "disableLED", true}, 0, "1"},
        {Display, {}, {"setting", "keypadBeep", 2}, 261, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2@%3=%4").arg(c.model, QLatin1String(c.write.path), QLatin1String(c.write.attribute), c.write.value.toString()).toStdString());
        open(c.model);
        ASSERT_TRUE(doc);
        for (const Write& w : c.setup)
            force(w);
        // No row expects -1, so a rule that leaves the message number unset fails even where the
        // write is accepted, which must give 0.
        int a = -1, b = -1;
        const int result = set(c.write, a, b);
        // A refusal and a question both return 1 here; only the message number, 394 for the
        // question, tells them apart.
        EXPECT_EQ(result, c.message == 0 ? 0 : 1);
        EXPECT_EQ(a, c.message == 1 ? 394 : c.message);
        EXPECT_EQ(text(c.write.path, c.write.attribute), QString::fromLatin1(c.stored));
    }
    EXPECT_TRUE(data.scriptErrors.isEmpty()) << data.scriptErrors.join(QLatin1Char('\n')).toStdString();
}

// A new channel takes the next spare record with the first free name and an in-band frequency.
TEST_F(RulesTest, AddingAChannelTakesTheNextSpareRecord)
{
    open(Display);
    // Takes CHAN 7 and frees CHAN 1, so the new seventh channel shows whether its name comes from
    // the first free number or from its position.
    force({"channel[1]", "name", QStringLiteral("CHAN 7")});
    CDataItem channels = child("channels");
    ASSERT_TRUE(channels.CanAddChild());
    CDataItem added;
    ASSERT_TRUE(channels.AddNewChild(added));
    // The new channel is the existing seventh record put to use, not an added element, which is
    // why the child count below stays at 19 while numberChannels goes from 6 to 7.
    EXPECT_TRUE(added.element() == itemAt(doc->RootItem(), QStringLiteral("channel[7]")).element());
    EXPECT_EQ(text("channel[7]", "name"), QStringLiteral("CHAN 1"));
    EXPECT_EQ(text("setting", "numberChannels"), QStringLiteral("7"));
    EXPECT_EQ(channels.GetChildCount(), 19);
    force({"limit", "start_freq", 450000000}); // the PMR446 entries now lie outside the band
    ASSERT_TRUE(channels.AddNewChild(added));
    // Index 8 is frequency[9] at 457525000, the first entry at or above the forced lower limit of
    // 450000000.
    EXPECT_EQ(text("channel[8]", "rx_freq_ndx"), QStringLiteral("8"));
    EXPECT_EQ(text("channel[8]", "tx_bw"), QStringLiteral("0"));          // option 2: 12.5 kHz first
    EXPECT_EQ(text("channel[8]", "repeater_power"), QStringLiteral("1")); // option 3: high first

    open(Lite); // every record in use
    EXPECT_FALSE(child("channels").CanAddChild());
    CDataItem none;
    // With no spare record the call returns null instead of growing the table.
    EXPECT_EQ(child("channels").AddNewChild(none), nullptr);
}

// Deleting a preset channel asks first; afterwards records, presets and the count follow.
TEST_F(RulesTest, DeletingAChannelMovesTheOthersAndThePresets)
{
    open(Display);
    CDataItem channels = child("channels");
    EXPECT_TRUE(itemAt(doc->RootItem(), QStringLiteral("channel[1]")).CanDeleteChild());
    EXPECT_FALSE(itemAt(doc->RootItem(), QStringLiteral("channel[7]")).CanDeleteChild()); // spare
    // Puts a second preset on the fifth channel, so the deletions below have an index to move.
    force({"preset[2]", "channel", 4});

    int a = 0, b = 0;
    // The result 2 means a question is open: the message and style are filled in, but the records
    // are untouched until the call comes again with confirm 1.
    EXPECT_EQ(channels.RemoveChildByIndex(0, a, 0, b), 2);
    EXPECT_EQ(a, 401);
    EXPECT_EQ(b, 36); // Yes/No question
    EXPECT_EQ(text("channel[1]", "name"), QStringLiteral("CHAN 1"));
    EXPECT_EQ(channels.RemoveChildByIndex(0, a, 1, b), 0);
    // The later records move up by one, so CHAN 2 now stands first.
    EXPECT_EQ(text("channel[1]", "name"), QStringLiteral("CHAN 2"));
    // The record freed at the end is left blank, not removed, and the table keeps its 19 records.
    EXPECT_EQ(text("channel[19]", "name"), QString());
    EXPECT_EQ(channels.GetChildCount(), 19);
    EXPECT_EQ(text("setting", "numberChannels"), QStringLiteral("5"));
    // This preset pointed at the deleted channel; it stays at 0 and so now selects the former
    // second channel.
    EXPECT_EQ(text("preset[1]", "channel"), QStringLiteral("0"));
    // Pointed at index 4, behind the deleted one, and follows its channel down to 3.
    EXPECT_EQ(text("preset[2]", "channel"), QStringLiteral("3"));

    // The presets stand at 0 and 3, so index 2 goes without a question, and the preset behind it
    // moves from 3 to 2.
    EXPECT_EQ(channels.RemoveChildByIndex(2, a, 0, b), 0); // no preset: no question
    EXPECT_EQ(text("setting", "numberChannels"), QStringLiteral("4"));
    EXPECT_EQ(text("preset[2]", "channel"), QStringLiteral("2"));

    force({"setting", "numberChannels", 1});
    // The last channel in use has to stay, so the rule refuses before anything is asked.
    EXPECT_FALSE(itemAt(doc->RootItem(), QStringLiteral("channel[1]")).CanDeleteChild());
}

// Adding, changing and deleting frequency entries under their checks.
TEST_F(RulesTest, FrequencyTableRules)
{
    open(Display);
    CDataItem frequencies = child("frequencies");
    ASSERT_TRUE(frequencies.CanAddChild());
    struct Add {
        quint32 hertz, bandwidth, power, compander;
        int message;
    };
    // Only the first row is valid; each other row breaks one check. The last two concern the
    // compander value, which is judged together with the bandwidth: 2 is accepted with bandwidth 2
    // but refused with bandwidth 1.
    const Add adds[] = {
        {462550000, 2, 3, 2, 0},   {446006250, 0, 0, 2, 287}, {500000000, 2, 3, 2, 269}, {462600000, 4, 3, 2, 285},
        {462600000, 2, 4, 2, 286}, {462600000, 2, 3, 1, 467}, {462600000, 1, 3, 2, 467},
    };
    for (const Add& add : adds) {
        SCOPED_TRACE(add.hertz);
        int a = 0, b = 0;
        EXPECT_EQ(frequencies.AddFrequency(add.hertz, add.bandwidth, add.power, add.compander, a, b), add.message == 0);
        EXPECT_EQ(a, add.message);
    }
    // The template brings 14 entries and just one of the additions was accepted.
    EXPECT_EQ(frequencies.GetChildCount(), 15);
    EXPECT_EQ(text("limit", "max_valid_freqs"), QStringLiteral("15"));
    EXPECT_EQ(text("frequency[15]", "freq"), QStringLiteral("462550000"));

    // changes: a duplicate, then one that would change the channel on the entry
    int a = 0, b = 0;
    // Gives the seventh entry the frequency of the first. A duplicate is reported as 385 when
    // changing an entry, but as 287 when adding one.
    EXPECT_EQ(frequencies.SetFreqAttributeValue(6, 446006250, 0, 0, 2, a, b, 0), 1);
    EXPECT_EQ(a, 385);
    EXPECT_EQ(frequencies.SetFreqAttributeValue(0, 446006250, 2, 2, 2, a, b, 0), 0); // nothing to change
    // Bandwidth 1 would no longer allow what the first channel uses, so the rule asks; the channel
    // still reads 0 below.
    EXPECT_EQ(frequencies.SetFreqAttributeValue(0, 446006250, 1, 2, 3, a, b, 0), 1);
    EXPECT_EQ(a, 394);
    EXPECT_EQ(b, 36);
    EXPECT_EQ(text("channel[1]", "rx_bw"), QStringLiteral("0"));
    // The same call with confirm 1 changes the entry and, with it, both bandwidths of the channel
    // that uses it.
    EXPECT_EQ(frequencies.SetFreqAttributeValue(0, 446006250, 1, 2, 3, a, b, 1), 0);
    EXPECT_EQ(text("frequency[1]", "bandwidth"), QStringLiteral("1"));
    EXPECT_EQ(text("channel[1]", "rx_bw"), QStringLiteral("1"));
    EXPECT_EQ(text("channel[1]", "tx_bw"), QStringLiteral("1"));

    // deleting: refused while a channel uses the entry; later indices move down
    force({"channel[2]", "rx_freq_ndx", 11});
    EXPECT_FALSE(frequencies.CanDeleteFrequency(0));
    EXPECT_TRUE(frequencies.CanDeleteFrequency(10));
    // Index 10 is used by no channel. The second channel was set to 11, so it has to drop to 10 to
    // keep the same frequency, and the count falls from 15 to 14.
    EXPECT_EQ(frequencies.RemoveChildByIndex(10, a, 0, b), 0);
    EXPECT_EQ(text("channel[2]", "rx_freq_ndx"), QStringLiteral("10"));
    EXPECT_EQ(text("limit", "max_valid_freqs"), QStringLiteral("14"));

    // Fills the table in steps of 12500 Hz, so no entry repeats another. From 14 entries it takes
    // 85 additions to reach 99, the last at 421050000, still below the entries of the template.
    for (quint32 k = 0; frequencies.CanAddChild(); ++k)
        ASSERT_TRUE(frequencies.AddFrequency(420000000 + 12500 * k, 2, 2, 2, a, b)) << a;
    EXPECT_EQ(frequencies.GetChildCount(), 99);
    // Errors of the rule script are collected instead of stopping a call, so they are checked once
    // the rules have run.
    EXPECT_TRUE(data.scriptErrors.isEmpty()) << data.scriptErrors.join(QLatin1Char('\n')).toStdString();
}
