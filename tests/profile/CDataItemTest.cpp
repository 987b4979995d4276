/*
 * Runs CDataItem on a real CRadioDataModel loaded from a small profile text, while lambdas stand
 * in for the script hooks. A test puts its hooks into bed.functions, calls load() to build the
 * model, and reaches the items it needs from the root by element name or index. Editing calls
 * return 0 for accepted or a refusal code, and hand back two further numbers through the a and b
 * arguments. A call that cannot be carried out raises CKivoCPSException instead, which
 * expectRaises checks by number and context. The last tests cover the static helpers that work on
 * a whole profile or on its text.
 */
#include "ProfileTestbed.h"
#include "platform/CKivoCPSException.h"
#include "profile/CDataItem.h"
#include "profile/CRadioDataModel.h"
#include "xml/XmlNames.h"

#include <gtest/gtest.h>

#include <functional>

using namespace kivo;
using kivo::test::ProfileTestbed;
using kivo::test::scriptNode;
using kivo::test::scriptValue;

namespace {

class CDataItemTest : public ::testing::Test {
protected:
    // Every call replaces the model, so treat a root reference or an item from an earlier call as
    // unusable afterwards. The load is checked with EXPECT_TRUE because the ASSERT macros need a
    // function that returns void.
    CDataItem& load(const QString& text = ProfileTestbed::profileText())
    {
        model = std::make_unique<CRadioDataModel>(bed.environment());
        EXPECT_TRUE(model->LoadProfile(text, false));
        return model->RootItem();
    }
    // A missing name does not come back as an empty item: GetChildByName raises 132, which the
    // first test relies on.
    CDataItem child(const CDataItem& parent, const char* name)
    {
        CDataItem item;
        parent.GetChildByName(QString::fromLatin1(name), item);
        return item;
    }
    // Goes through the named list element first, so at(root, "channels", 1) is the second child of
    // channels, not of the root.
    CDataItem at(const CDataItem& parent, const char* name, int index)
    {
        CDataItem item;
        child(parent, name).GetChildByIndex(index, item);
        return item;
    }
    // The message number must match exactly, while the context only has to contain the given part.
    // An exception of another type is not caught here and fails the test through gtest.
    template <class F>
    void expectRaises(int number, const QString& contextPart, F&& f)
    {
        try {
            f();
            ADD_FAILURE() << "no exception";
        } catch (const CKivoCPSException& e) {
            EXPECT_EQ(e.messageNumber(), number);
            EXPECT_TRUE(e.context().contains(contextPart)) << e.context().toStdString();
        }
    }

    // Declared before the model so that it is destroyed after it; the model is built on the
    // environment that this bed hands out.
    ProfileTestbed bed;
    std::unique_ptr<CRadioDataModel> model;
};

} // namespace

TEST_F(CDataItemTest, AttributeValuesAreTypedBySchema)
{
    const CDataItem& root = load();
    struct Case {
        const char* element;
        const char* attribute;
        QVariant expected;
    };
    const Case cases[] = {
        {"setting", "vox_level", QVariant(qint32(2))},              // Level -> SmallNumber -> long
        {"setting", "keypadBeep", QVariant(true)},                  // Flag -> boolean
        {"limit", "start_freq", QVariant(quint32(400000000))},      // Hertz -> unsignedLong
        {"factory_setting", "model", QVariant(QStringLiteral("AUR41607"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attribute);
        const QVariant v = child(root, c.element).GetAttributeValue(QString::fromLatin1(c.attribute));
        // QVariant's == converts between number types, so a qint32 2 equals a quint32 2. Only the
        // separate type check proves that the schema type decided the result.
        EXPECT_EQ(v.typeId(), c.expected.typeId());
        EXPECT_EQ(v, c.expected);
    }
    // An unknown attribute raises 133 and an unknown child element raises 132; both contexts carry
    // the name that was asked for.
    expectRaises(133, QStringLiteral("Name='nope'"), [&] { child(root, "setting").GetAttributeValue(QStringLiteral("nope")); });
    expectRaises(132, QStringLiteral("Name='nothing'"), [&] { child(root, "nothing"); });
}

TEST_F(CDataItemTest, SetAttributeValueWithoutHookStoresTheText)
{
    CDataItem setting = child(load(), "setting");
    // Both start at 7 so that the zeros checked below prove that the call wrote them.
    int a = 7, b = 7;
    EXPECT_EQ(setting.SetAttributeValue(QStringLiteral("keypadBeep"), false, a, 0, b), 0);
    // A boolean is stored as digit text, so false becomes "0" and not "false".
    EXPECT_EQ(setting.element().getAttribute(QStringLiteral("keypadBeep")), QStringLiteral("0"));
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(setting.SetAttributeValue(QStringLiteral("numberChannels"), 2, a, 0, b), 0);
    EXPECT_EQ(setting.element().getAttribute(QStringLiteral("numberChannels")), QStringLiteral("2"));
    // No recorded engine call means that both values went straight to the element.
    EXPECT_EQ(bed.engine->calls, QStringList());
}

TEST_F(CDataItemTest, SetAttributeValueRunsTheHookWithItsArguments)
{
    // The arguments arrive as element, attribute node, new value, first answer number,
    // confirmation flag and second answer number. Slots 3 and 5 are outputs: what the hook puts
    // there reaches the caller as a and b.
    bed.functions[QStringLiteral("SetVoxLevel")] = [](QVector<ScriptArg>& args) {
        EXPECT_EQ(args.size(), 6);
        EXPECT_EQ(args[0].node.baseName(), QStringLiteral("setting"));
        EXPECT_EQ(args[1].node.nodeName(), QStringLiteral("vox_level"));
        EXPECT_EQ(args[4].value.toInt(), 1); // the confirmation flag
        // With 12 the hook refuses: the call returns 1, a becomes 261, b becomes 4, and the
        // attribute keeps its old value 2.
        if (args[2].value.toInt() > 9) {
            args[3].value = 261;
            args[5].value = 4;
            return scriptValue(1);
        }
        // Storing the value is the hook's job. SetAttributeValue does not write it when a hook
        // exists, so a hook that accepts without this line leaves the attribute unchanged.
        args[1].node.setNodeValue(args[2].value.toString());
        return scriptValue(0);
    };
    CDataItem setting = child(load(), "setting");
    int a = 0, b = 0;
    EXPECT_EQ(setting.SetAttributeValue(QStringLiteral("vox_level"), 12, a, 1, b), 1);
    EXPECT_EQ(a, 261);
    EXPECT_EQ(b, 4);
    EXPECT_EQ(setting.GetAttributeValue(QStringLiteral("vox_level")), QVariant(qint32(2)));
    EXPECT_EQ(setting.SetAttributeValue(QStringLiteral("vox_level"), 5, a, 1, b), 0);
    // The hook does not touch slot 3 when it accepts, so this 0 shows that the 261 of the refused
    // call is not carried over.
    EXPECT_EQ(a, 0);
    EXPECT_EQ(setting.GetAttributeValue(QStringLiteral("vox_level")), QVariant(qint32(5)));
}

TEST_F(CDataItemTest, AHookTheScriptLacksRaises131)
{
    // bed.functions stays empty in this test, so the hooks named for these elements cannot be
    // found when the calls need them.
    CDataItem& root = load();
    CDataItem setting = child(root, "setting");
    int a = 0, b = 0;
    // The context names the CDataItem method, here SetAttributeValue, and not the script function
    // SetVoxLevel. Node, attribute and value follow so that the failing edit can be traced.
    expectRaises(131,
                 QStringLiteral("Invoke script function failed\nfunction name=SetAttributeValue,Node=setting "
                                "Attribute=vox_level Value=3"),
                 [&] { setting.SetAttributeValue(QStringLiteral("vox_level"), 3, a, 0, b); });
    expectRaises(131, QStringLiteral("function name=CanAddChild,Node=channels"), [&] { child(root, "channels").CanAddChild(); });
    CDataItem frequencies = child(root, "frequencies");
    expectRaises(131, QStringLiteral("Error: AddFrequency"), [&] { frequencies.AddFrequency(1, 2, 3, 4, a, b); });
}

// A hook whose answer is no number (a function that never set its result, a text) fails the call
// with a type-mismatch script error instead of counting as accepted.
TEST_F(CDataItemTest, AHookAnsweringNoNumberFailsWithATypeMismatch)
{
    // The first two answers must fail. The third, " 0 ", is text that converts to the number 0 and
    // therefore counts as accepted.
    for (const QVariant& answer : {QVariant(), QVariant(QStringLiteral("yes")), QVariant(QStringLiteral(" 0 "))}) {
        SCOPED_TRACE(answer.toString().toStdString());
        for (const char* name : {"SetVoxLevel", "DeleteChannel", "AddFrequency", "SetFrequency"})
            bed.functions[QString::fromLatin1(name)] = [answer](QVector<ScriptArg>&) { return scriptValue(answer); };
        CDataItem& root = load();
        // Cleared after loading, so that the count below covers just the four calls.
        bed.scriptErrors.clear();
        CDataItem setting = child(root, "setting");
        CDataItem channels = child(root, "channels");
        CDataItem frequencies = child(root, "frequencies");
        int a = 0, b = 0;
        // Wraps the four calls to one signature in which 0 means accepted. AddFrequency answers
        // with a bool, so its true is turned into 0 to fit the others.
        const QList<std::function<int()>> calls = {
            [&] { return setting.SetAttributeValue(QStringLiteral("vox_level"), 5, a, 0, b); },
            [&] { return channels.RemoveChildByIndex(0, a, 0, b); },
            [&] { return frequencies.AddFrequency(410000000, 0, 0, 2, a, b) ? 0 : 1; },
            [&] { return frequencies.SetFreqAttributeValue(0, 410000000, 0, 0, 2, a, b, 0); },
        };
        const bool numeric = answer.toString().trimmed() == QLatin1String("0"); // a number in text counts, as the language converts it
        for (const auto& call : calls) {
            if (numeric)
                EXPECT_EQ(call(), 0);
            else
                expectRaises(131, QStringLiteral("Type mismatch"), call);
        }
        // Each failed call reports one script error, so four calls give four. Number 13 is the
        // script language's own "Type mismatch".
        EXPECT_EQ(bed.scriptErrors.size(), numeric ? 0 : 4);
        for (const ScriptError& e : bed.scriptErrors)
            EXPECT_EQ(e.number, 13);
        // Holds in the accepted round too: the hook answered 0 but never wrote the node, so the
        // value stays 2.
        EXPECT_EQ(setting.GetAttributeValue(QStringLiteral("vox_level")), QVariant(qint32(2)));
    }
}

TEST_F(CDataItemTest, WithoutHooksNothingCanBeAddedOrDeletedAndFrequencyEditsAreRefused)
{
    CDataItem& root = load();
    // The limit element has no hooks, so each question below gets the built-in answer: no adding,
    // no deleting, and a null pointer in place of a new child.
    CDataItem limit = child(root, "limit");
    CDataItem added;
    int a = 0, b = 0;
    EXPECT_FALSE(limit.CanAddChild());
    EXPECT_FALSE(limit.CanDeleteChild());
    EXPECT_EQ(limit.AddNewChild(added), nullptr);
    EXPECT_FALSE(limit.AddFrequency(1, 2, 3, 4, a, b));
    EXPECT_FALSE(limit.CanDeleteFrequency(0));
    // The whole document text is compared, so a refused frequency edit may not leave a trace
    // anywhere in the profile.
    const QString before = model->ValidatedDocument().xml();
    EXPECT_EQ(limit.SetFreqAttributeValue(0, 1, 2, 3, 4, a, b, 0), 1);
    EXPECT_EQ(model->ValidatedDocument().xml(), before);
}

TEST_F(CDataItemTest, RemoveChildByIndexWithAndWithoutHook)
{
    QVector<int> deletedIndexes;
    // Receives the channel node, its index, the first answer number, the confirmation flag and the
    // second answer number. Without confirmation it answers 2 with 380 and 4 and removes nothing;
    // with the flag set it removes the node.
    bed.functions[QStringLiteral("DeleteChannel")] = [&](QVector<ScriptArg>& args) {
        deletedIndexes << args[1].value.toInt();
        if (args[3].value.toInt() == 0) {
            args[2].value = 380;
            args[4].value = 4;
            return scriptValue(2);
        }
        // The hook does the removing itself. The count then drops from 3 to 2, which shows that
        // RemoveChildByIndex does not take away a second child after an accepted hook.
        args[0].node.parentNode().removeChild(args[0].node);
        return scriptValue(0);
    };
    CDataItem& root = load();
    CDataItem frequencies = child(root, "frequencies");
    int a = 0, b = 0;
    EXPECT_EQ(frequencies.RemoveChildByIndex(1, a, 0, b), 0); // frequency has no OnDelete: removed directly
    EXPECT_EQ(frequencies.GetChildCount(), 2);
    // Two frequencies are left at this point, so index 5 is out of range and raises 133 instead of
    // returning a refusal code.
    expectRaises(133, QStringLiteral("Index='5'"), [&] { frequencies.RemoveChildByIndex(5, a, 0, b); });

    CDataItem channels = child(root, "channels");
    EXPECT_EQ(channels.RemoveChildByIndex(2, a, 0, b), 2);
    EXPECT_EQ(a, 380);
    EXPECT_EQ(b, 4);
    EXPECT_EQ(channels.GetChildCount(), 3);
    EXPECT_EQ(channels.RemoveChildByIndex(2, a, 1, b), 0);
    EXPECT_EQ(channels.GetChildCount(), 2);
    // Both channel attempts reached the hook with index 2, and the frequency removal did not run
    // it.
    EXPECT_EQ(deletedIndexes, QVector<int>({2, 2}));
}

TEST_F(CDataItemTest, AddHooksCreateChildrenAndFrequencies)
{
    // The profile starts with three channels, so one more is allowed; with four the same question
    // is answered with false.
    bed.functions[QStringLiteral("CanAddChannel")] = [](QVector<ScriptArg>& args) {
        return scriptValue(args[0].node.childNodes().length() < 4);
    };
    // An add hook returns the node it created, and AddNewChild puts that node into the caller's
    // item and returns the item's address. The node must already be appended to the parent here.
    bed.functions[QStringLiteral("AddChannel")] = [](QVector<ScriptArg>& args) {
        XmlNode channels = args[0].node;
        XmlNode copy = channels.firstChild().cloneNode(true);
        copy.setAttribute(QStringLiteral("name"), QStringLiteral("NEW"));
        return scriptNode(channels.appendChild(copy));
    };
    bed.functions[QStringLiteral("AddFrequency")] = [](QVector<ScriptArg>& args) {
        // Frequencies are passed as unsigned 32-bit values, which keeps the type the hook sees
        // fixed whatever the size of the number.
        EXPECT_EQ(args[1].kind, ScriptArg::UInt32);
        // 100 lies below the limit, so the hook answers 1 with 290 and AddFrequency returns false.
        // For 450000000 it answers 0, which AddFrequency turns into true.
        if (args[1].value.toUInt() < 400000000u) {
            args[5].value = 290;
            return scriptValue(1);
        }
        return scriptValue(0);
    };
    CDataItem& root = load();
    CDataItem channels = child(root, "channels");
    CDataItem added;
    EXPECT_TRUE(channels.CanAddChild());
    ASSERT_EQ(channels.AddNewChild(added), &added);
    EXPECT_EQ(added.GetAttributeValue(QStringLiteral("name")), QVariant(QStringLiteral("NEW")));
    EXPECT_FALSE(channels.CanAddChild());

    CDataItem frequencies = child(root, "frequencies");
    int a = -1, b = -1;
    EXPECT_FALSE(frequencies.AddFrequency(100, 0, 0, 2, a, b));
    EXPECT_EQ(a, 290);
    EXPECT_TRUE(frequencies.AddFrequency(450000000u, 0, 0, 2, a, b));
}

TEST_F(CDataItemTest, ChannelChecks)
{
    // numberChannels bounds every check; channel 1 is disabled.
    EXPECT_EQ(CDataItem::GetEnabledChannelCount(load()), 2);
    // The changes are text replacements made in the profile before it is loaded, each pair giving
    // the old and the new text.
    struct Band {
        QList<QPair<QString, QString>> changes;
        bool inBand;
    };
    // In the second row numberChannels is 0, so no channel is looked at and even 300000000, below
    // the band's start of 400000000, passes. The third row lies one above the inclusive end of
    // 470000000 and fails. An index without an entry counts as out of band and does not raise.
    const Band cases[] = {
        {{}, true},  // channel 2 transmits on end_freq exactly
        {{{"numberChannels=\"3\"", "numberChannels=\"0\""}, {"<frequency freq=\"400000000\"", "<frequency freq=\"300000000\""}}, true},
        {{{"<frequency freq=\"470000000\"", "<frequency freq=\"470000001\""}}, false},
        {{{"rx_freq_ndx=\"2\" rx_code=\"5\"", "rx_freq_ndx=\"9\" rx_code=\"5\""}}, false}, // no such entry
    };
    for (const Band& c : cases) {
        SCOPED_TRACE(c.inBand);
        EXPECT_EQ(CDataItem::AreChannelFrequenciesInBand(load(ProfileTestbed::profileText(c.changes))), c.inBand);
    }
    EXPECT_TRUE(CDataItem::AreChannelCodesWithin(load(), 6));
    // 6 passes and 5 fails, so the limit is inclusive and the highest code among the checked
    // channels is 6.
    EXPECT_FALSE(CDataItem::AreChannelCodesWithin(load(), 5));
}

TEST_F(CDataItemTest, ModelKinds)
{
    struct Case {
        const char* model;
        bool display;
        bool repeater;
    };
    // The lower-case d in the second model makes no difference. "AU" is shorter than the other
    // names and simply answers false to both questions.
    const Case cases[] = {{"AUD41670", true, true}, {"AUd41673", true, true}, {"AUR41607", false, false}, {"AU", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        const CDataItem& root = load(ProfileTestbed::profileText({{"model=\"AUR41607\"", QStringLiteral("model=\"%1\"").arg(QLatin1String(c.model))}}));
        EXPECT_EQ(CDataItem::IsDisplayModel(root), c.display);
        EXPECT_EQ(CDataItem::IsRepeaterModel(root), c.repeater);
    }
}

TEST_F(CDataItemTest, FixUpsWriteDirectly)
{
    // Counts runs of the SetChannelName hook. It has to stay 0, because the helpers below write
    // attributes without going through that hook.
    int calls = 0;
    bed.functions[QStringLiteral("SetChannelName")] = [&](QVector<ScriptArg>&) { ++calls; return scriptValue(0); };
    CDataItem& root = load();
    CDataItem::CopyReceiveToTransmit(root);
    CDataItem::ClearSubRegion(root);
    CDataItem::SetNarrowbandCompander(root);
    // After the copy the transmit code, frequency index and bandwidth hold the channel's receive
    // values.
    const CDataItem channel = at(root, "channels", 1);
    EXPECT_EQ(channel.GetAttributeValue(QStringLiteral("tx_code")), QVariant(qint32(3)));
    EXPECT_EQ(channel.GetAttributeValue(QStringLiteral("tx_freq_ndx")), QVariant(qint32(1)));
    EXPECT_EQ(channel.GetAttributeValue(QStringLiteral("tx_bw")), QVariant(false));
    EXPECT_EQ(child(root, "factory_setting").GetAttributeValue(QStringLiteral("sub_region")), QVariant(qint32(0)));
    // The two entries end with different modes, 3 and 2, so the helper does not write one value to
    // all frequencies.
    EXPECT_EQ(at(root, "frequencies", 0).GetAttributeValue(QStringLiteral("compander_lle_mode")), QVariant(quint32(3)));
    EXPECT_EQ(at(root, "frequencies", 1).GetAttributeValue(QStringLiteral("compander_lle_mode")), QVariant(quint32(2)));
    EXPECT_EQ(calls, 0);
}

TEST(ProcessChannelNameTest, NamesUnnamedChannelsWithTheLowestFreeNumber)
{
    // ProcessChannelName changes the text in place, so it needs a variable of its own; the broken
    // text further down has one for the same reason.
    QString text = ProfileTestbed::profileText();
    ASSERT_TRUE(CDataItem::ProcessChannelName(text));
    XmlDocument doc;
    // Without this mapping the dfns prefix in the selection below would be unknown.
    doc.setSelectionNamespaces(dfnsSelectionNamespaces());
    ASSERT_TRUE(doc.loadXml(text));
    QStringList names;
    for (const XmlNode& c : doc.selectNodes(QStringLiteral("//dfns:channel")))
        names << c.getAttribute(QStringLiteral("name"));
    // Plain counting would give 1, 2, 3. The order 2, 1, 3 arises because a number already used in
    // the profile is skipped when the unnamed channels are filled in.
    EXPECT_EQ(names, QStringList({"CHAN 2", "CHAN 1", "CHAN 3"}));

    QString broken = QStringLiteral("<KivoProfile");
    try {
        CDataItem::ProcessChannelName(broken);
        ADD_FAILURE();
    } catch (const CKivoCPSException& e) {
        EXPECT_EQ(e.messageNumber(), 135);
    }
}
