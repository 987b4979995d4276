#include "TransferRig.h"
#include "platform/MessageNumbers.h"

#include <gtest/gtest.h>

using namespace kivo;
using kivo::test::TransferRig;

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

        QStringList repairs;
        for (const auto& s : rig.prompter.shown)
            if (s.number == Msg::RadioValuesRepaired)
                repairs << s.text;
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
