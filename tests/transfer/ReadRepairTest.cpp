#include "TransferRig.h"
#include "platform/MessageNumbers.h"

#include <gtest/gtest.h>

using namespace kivo;
using kivo::test::TransferRig;

namespace {
QStringList repairsShown(const TransferRig& rig)
{
    QStringList repairs;
    for (const auto& s : rig.prompter.shown)
        if (s.number == Msg::RadioValuesRepaired)
            repairs << s.text;
    return repairs;
}
} // namespace

// A radio whose memory holds values no profile may hold still reads into a profile, as a new one
// or over the open one: each value becomes the nearest valid one, and one message names them all.
TEST(TransferRead, ValuesNoProfileHoldsAreRepairedAndNamed)
{
    for (const bool overwrite : {false, true}) {
        SCOPED_TRACE(overwrite);
        TransferRig rig;
        VirtualCP image = rig.radioImage();
        image.preset[1] = 255;
        image.numberChannels = 40;
        rig.useRadio(TransferRig::radioFor(image));
        rig.prompter.passwords = {QString::fromLatin1(image.password, int(qstrnlen(image.password, 4)))};
        std::unique_ptr<CKivoCPSDoc> open = overwrite ? rig.profileFrom(QStringLiteral("uhf19")) : nullptr;
        if (overwrite)
            rig.prompter.answers = {Prompter::No};

        ASSERT_EQ(rig.run([&](TransferController& c) { c.read(open.get()); }), TransferController::Succeeded);
        std::unique_ptr<CKivoCPSDoc> made = overwrite ? nullptr : rig.controller->takeNewDocument();
        CKivoCPSDoc& doc = overwrite ? *open : *made;

        const QStringList repairs = repairsShown(rig);
        ASSERT_EQ(repairs.size(), 1);
        EXPECT_TRUE(repairs[0].contains(QStringLiteral("preset 2 channel: 255 changed to 18"))) << repairs[0].toStdString();
        EXPECT_TRUE(repairs[0].contains(QStringLiteral("setting numberChannels: 40 changed to 19"))) << repairs[0].toStdString();
        EXPECT_EQ(doc.repairedValues().size(), 2);

        CDataItem setting, preset;
        doc.RootItem().GetChildByName(QStringLiteral("setting"), setting);
        setting.GetChildByIndex(1, preset);
        EXPECT_EQ(preset.GetAttributeValue(QStringLiteral("channel")).toInt(), 18);
        EXPECT_EQ(setting.GetAttributeValue(QStringLiteral("numberChannels")).toInt(), 19);
    }
}

// A preset repaired only by the schema's range would name a channel the radio does not have; it
// selects the radio's first enabled channel instead, and the repair lists the whole step.
TEST(TransferRead, APresetPastTheRadiosChannelsSelectsItsFirstChannel)
{
    TransferRig rig;
    VirtualCP image = rig.radioImage();
    image.maxChannels = 8;
    image.numberChannels = 8;
    image.preset[0] = 65;
    image.preset[1] = 3;
    rig.useRadio(TransferRig::radioFor(image));
    rig.prompter.passwords = {QString::fromLatin1(image.password, int(qstrnlen(image.password, 4)))};
    ASSERT_EQ(rig.run([&](TransferController& c) { c.read(nullptr); }), TransferController::Succeeded);
    std::unique_ptr<CKivoCPSDoc> doc = rig.controller->takeNewDocument();
    ASSERT_TRUE(doc);
    const QStringList repairs = repairsShown(rig);
    ASSERT_EQ(repairs.size(), 1);
    EXPECT_TRUE(repairs[0].contains(QStringLiteral("preset 1 channel: 65 changed to 0"))) << repairs[0].toStdString();
    EXPECT_FALSE(repairs[0].contains(QStringLiteral("preset 2"))) << repairs[0].toStdString();
    CDataItem setting, preset;
    doc->RootItem().GetChildByName(QStringLiteral("setting"), setting);
    setting.GetChildByIndex(0, preset);
    EXPECT_EQ(preset.GetAttributeValue(QStringLiteral("channel")).toInt(), 0);
}
