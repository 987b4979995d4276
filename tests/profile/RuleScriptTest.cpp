// The data items under the interpreter and the fixture rule script: the road of one change from
// the item through the schema's hook annotation to the script and back.

#include "ProfileTestbed.h"
#include "platform/CKivoCPSException.h"
#include "profile/CDataItem.h"
#include "profile/CRadioDataModel.h"
#include "vbscript/VBScriptEngine.h"

#include <gtest/gtest.h>

using namespace kivo;
using kivo::test::ProfileTestbed;

namespace {

// Loads the fixture profile afresh for each test. The testbed is declared before the model because
// the model is built from its environment, and being destroyed last it is still there for the
// model's callbacks.
class RuleScriptTest : public ::testing::Test {
protected:
    RuleScriptTest() : bed(true), model(bed.environment()) {}
    void SetUp() override
    {
        // When the rule script is at fault, its first recorded error is added to the failure text.
        ASSERT_TRUE(model.LoadProfile(ProfileTestbed::profileText(), false))
            << (bed.scriptErrors.isEmpty() ? std::string() : bed.scriptErrors[0].siteText().toStdString());
    }
    // The result of the lookup is dropped, so a wrong name shows up only in what the test then
    // does with the item.
    CDataItem child(const char* name)
    {
        CDataItem item;
        model.RootItem().GetChildByName(QString::fromLatin1(name), item);
        return item;
    }
    CDataItem at(const char* name, int index)
    {
        CDataItem item;
        child(name).GetChildByIndex(index, item);
        return item;
    }

    ProfileTestbed bed;
    CRadioDataModel model;
};

} // namespace

// The cases share one loaded profile and run in order, so each starts from what the last one
// stored. The refused 12 must leave the 5 of the case before it, and the refused \"CHAN 1\" must
// leave the name empty.
TEST_F(RuleScriptTest, SetValAcceptsRefusesAndAsks)
{
    struct Case {
        const char* element;
        int index; // -1: the single element
        const char* attribute;
        QVariant value;
        // 0 is the first attempt and 1 the repeat after the user has agreed. Disabling channel 0
        // gives result 1, message 380 and b 4 at first with \"0\" still stored; the same call with
        // 1 gives result 0 and stores \"1\".
        int confirm;
        int result, a, b;
        const char* stored;
    };
    const Case cases[] = {
        {"setting", -1, "vox_level", 5, 0, 0, 0, 0, "5"},
        {"setting", -1, "vox_level", 12, 0, 1, 261, 0, "5"},
        {"channels", 0, "name", QStringLiteral("CHAN 1"), 0, 1, 262, 0, ""},  // taken by channel 2
        {"channels", 0, "name", QStringLiteral("BASE"), 0, 0, 0, 0, "BASE"},
        {"channels", 0, "disable_channel", true, 0, 1, 380, 4, "0"},        // a question
        {"channels", 0, "disable_channel", true, 1, 0, 0, 0, "1"},          // confirmed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.attribute) + "=" + c.value.toString().toStdString());
        CDataItem item = c.index < 0 ? child(c.element) : at(c.element, c.index);
        // Neither number occurs in the table as -1, so an expected 0 also proves that the call
        // wrote its outputs.
        int a = -1, b = -1;
        EXPECT_EQ(item.SetAttributeValue(QString::fromLatin1(c.attribute), c.value, a, c.confirm, b), c.result);
        EXPECT_EQ(a, c.a);
        EXPECT_EQ(b, c.b);
        EXPECT_EQ(item.element().getAttribute(QString::fromLatin1(c.attribute)), QString::fromLatin1(c.stored));
    }
    EXPECT_TRUE(bed.scriptErrors.isEmpty());
}

// Follows the channel count through the rules: adding brings the list and the numberChannels
// setting to 4, where no further channel is allowed, and a confirmed deletion brings both back to
// 3.
TEST_F(RuleScriptTest, ChannelsAreAddedAndDeletedByTheRules)
{
    CDataItem channels = child("channels");
    CDataItem added;
    ASSERT_TRUE(channels.CanAddChild());
    // Success is shown by getting back the address of the item passed in, which now stands for the
    // new channel.
    ASSERT_EQ(channels.AddNewChild(added), &added);
    EXPECT_EQ(added.GetAttributeValue(QStringLiteral("name")), QVariant(QStringLiteral("NEW 3")));
    EXPECT_EQ(child("setting").GetAttributeValue(QStringLiteral("numberChannels")), QVariant(qint32(4)));
    EXPECT_FALSE(channels.CanAddChild());

    int a = 0, b = 0;
    // An unconfirmed deletion of a channel in use returns 2 and must change nothing, hence the
    // count of 4 below. Only the repeat with confirm 1 deletes.
    EXPECT_EQ(channels.RemoveChildByIndex(1, a, 0, b), 2); // on preset button 2: asks
    EXPECT_EQ(b, 4);
    EXPECT_EQ(channels.GetChildCount(), 4);
    EXPECT_EQ(channels.RemoveChildByIndex(1, a, 1, b), 0);
    EXPECT_EQ(channels.GetChildCount(), 3);
    EXPECT_EQ(child("setting").GetAttributeValue(QStringLiteral("numberChannels")), QVariant(qint32(3)));
}

// A value outside the rules is refused with message 290 both when adding and when changing. The
// one accepted frequency becomes the fourth entry, index 3, and the later steps work on it.
TEST_F(RuleScriptTest, FrequenciesAreAddedChangedAndGuarded)
{
    CDataItem frequencies = child("frequencies");
    int a = 0, b = 0;
    EXPECT_FALSE(frequencies.AddFrequency(300000000u, 0, 0, 2, a, b));
    EXPECT_EQ(a, 290);
    // The count of 4 after this call also shows that the accepted entry was stored; its value is
    // then read back through index 3.
    EXPECT_TRUE(frequencies.AddFrequency(460000000u, 1, 2, 3, a, b));
    ASSERT_EQ(frequencies.GetChildCount(), 4);
    EXPECT_EQ(at("frequencies", 3).GetAttributeValue(QStringLiteral("freq")), QVariant(quint32(460000000u)));

    EXPECT_EQ(frequencies.SetFreqAttributeValue(3, 455000000, 0, 1, 2, a, b, 0), 0);
    EXPECT_EQ(at("frequencies", 3).GetAttributeValue(QStringLiteral("freq")), QVariant(quint32(455000000u)));
    // A refusal returns 1 here, whereas AddFrequency signals it with false; the message number
    // arrives in a in both cases.
    EXPECT_EQ(frequencies.SetFreqAttributeValue(3, 1, 0, 1, 2, a, b, 0), 1);
    EXPECT_EQ(a, 290);

    // Index 0 is referred to by channels and must stay, while index 3 was added above and nothing
    // refers to it yet.
    EXPECT_FALSE(frequencies.CanDeleteFrequency(0)); // used by channels
    EXPECT_TRUE(frequencies.CanDeleteFrequency(3));
}

TEST(RuleScriptStartTest, ASyntaxErrorIsShownAndRaises137)
{
    ProfileTestbed bed(true);
    // This replaces the script that the testbed's constructor installed, so it has to happen
    // before the model loads the profile.
    bed.temp.write(QStringLiteral("install/profiletemplate/DataProfile.vbs"), "Option Explicit\r\nFunction F(\r\n");
    CRadioDataModel model(bed.environment());
    try {
        model.LoadProfile(ProfileTestbed::profileText(), false);
        // Reached only if no exception came, which would otherwise let the test pass without
        // checking anything.
        ADD_FAILURE();
    } catch (const CKivoCPSException& e) {
        EXPECT_EQ(e.messageNumber(), 137);
        EXPECT_TRUE(e.context().contains(QStringLiteral("ParseScriptText failed")));
    }
    ASSERT_EQ(bed.scriptErrors.size(), 1);
    EXPECT_TRUE(bed.scriptErrors[0].siteText().startsWith(QStringLiteral("IActiveScriptSite::OnScriptError()\nLine: ")));
}

namespace {
// The installed engine with a budget small enough for a quick test.
ProfileEnvironment withSmallBudget(ProfileEnvironment env)
{
    // Only the engine factory is replaced. The environment is passed by value and keeps the
    // testbed's recorders, so the errors of the stopped script still reach the testbed's list.
    env.createScriptEngine = [] {
        auto engine = std::make_unique<VBScriptEngine>();
        engine->setBudget({100000, std::chrono::seconds(60)});
        return std::unique_ptr<ScriptEngine>(std::move(engine));
    };
    return env;
}
} // namespace

// A rule script that never ends is stopped at its line: the hook fails with 131, global code with
// 137, and the profile commands go on instead of hanging.
TEST(RuleScriptStartTest, RunawayScriptsAreStoppedInHooksAndGlobalCode)
{
    // The first half has harmless global code, so loading succeeds and the endless loop starts
    // only when vox_level is set and the schema's hook calls SetVoxLevel.
    ProfileTestbed hook(true);
    hook.temp.write(QStringLiteral("install/profiletemplate/DataProfile.vbs"),
                    "Option Explicit\r\n"
                    "Function SetVoxLevel(element, attribute, value, msgId, confirm, style)\r\n"
                    "    Do: Loop\r\n"
                    "End Function\r\n");
    CRadioDataModel model(withSmallBudget(hook.environment()));
    ASSERT_TRUE(model.LoadProfile(ProfileTestbed::profileText(), false));
    CDataItem setting;
    model.RootItem().GetChildByName(QStringLiteral("setting"), setting);
    int a = 0, b = 0;
    try {
        setting.SetAttributeValue(QStringLiteral("vox_level"), 3, a, 0, b);
        ADD_FAILURE();
    } catch (const CKivoCPSException& e) {
        EXPECT_EQ(e.messageNumber(), 131);
        EXPECT_TRUE(e.context().contains(QStringLiteral("Invoke script function failed"))) << e.context().toStdString();
    }
    ASSERT_EQ(hook.scriptErrors.size(), 1);
    EXPECT_TRUE(hook.scriptErrors[0].siteText().startsWith(QStringLiteral(
        "IActiveScriptSite::OnScriptError()\nLine: 3\nScript ran too long and was stopped")));

    // The second half loops in global code, so loading itself fails. On Error Resume Next is in
    // force at that point, which shows that a script cannot swallow the stop with its own error
    // handling.
    ProfileTestbed global(true);
    global.temp.write(QStringLiteral("install/profiletemplate/DataProfile.vbs"),
                      "Option Explicit\r\nDim n\r\nOn Error Resume Next\r\nWhile True: n = n + 1: Wend\r\n");
    CRadioDataModel spinning(withSmallBudget(global.environment()));
    try {
        spinning.LoadProfile(ProfileTestbed::profileText(), false);
        ADD_FAILURE();
    } catch (const CKivoCPSException& e) {
        EXPECT_EQ(e.messageNumber(), 137);
        EXPECT_TRUE(e.context().contains(QStringLiteral("ParseScriptText failed")));
    }
    ASSERT_EQ(global.scriptErrors.size(), 1);
    EXPECT_TRUE(global.scriptErrors[0].siteText().startsWith(QStringLiteral(
        "IActiveScriptSite::OnScriptError()\nLine: 4\nScript ran too long and was stopped")));
}
