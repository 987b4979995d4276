#include "TransferRig.h"

#include "codeplug/CDataAdaptor.h"
#include "codeplug/CodeplugBlocks.h"
#include "codeplug/CodeplugMemory.h"
#include "radio/SharedStatusBlock.h"
#include "transfer/WritePreparation.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace kivo::test {
namespace {

using Result = TransferController::Result;

QString profileText(VirtualCP image)
{
    QString text;
    EXPECT_TRUE(CDataAdaptor::VirtualCP2XML(image, text));
    return text;
}

std::string shown(const ScriptedPrompter& p)
{
    std::string s;
    for (const auto& m : p.shown)
        s += std::to_string(m.number) + " " + m.text.toStdString() + "\n";
    return s;
}

RadioFile loadRadioFile(const QString& path)
{
    RadioFile file;
    EXPECT_TRUE(file.load(path));
    return file;
}

QString radioPassword(const QString& kind)
{
    return WritePreparation::radioPassword(CodeplugMemory::Identify(TransferRig::radioFile(kind)));
}

const char* const Kinds[] = {"uhf19", "vhf3", "uhf122", "repeater"};

TEST(TransferRead, EveryKindGivesAProfileThatOpensAndAKeptBackup)
{
    for (const char* kind : Kinds) {
        SCOPED_TRACE(kind);
        TransferRig rig(QString::fromLatin1(kind));
        rig.prompter.passwords = {radioPassword(QString::fromLatin1(kind))};
        ASSERT_EQ(rig.run([](TransferController& c) { c.Read(nullptr); }), TransferController::Succeeded) << shown(rig.prompter);
        EXPECT_TRUE(rig.prompter.asked.isEmpty()); // no profile open: no question 271
        std::unique_ptr<CKivoCPSDoc> doc = rig.controller->takeNewDocument();
        ASSERT_TRUE(doc);
        EXPECT_TRUE(doc->IsModified());
        const QString path = rig.temp.file(QStringLiteral("read.rc9"));
        ASSERT_TRUE(doc->DoSave(path));
        EXPECT_TRUE(CKivoCPSDoc::CheckProfileFile(path, rig.profileEnvironment));
        EXPECT_TRUE(rig.newDocument()->OnOpenDocument(path));

        ASSERT_EQ(rig.controller->backupsSaved().size(), 1);
        const auto entries = rig.backups->list();
        ASSERT_EQ(entries.size(), 1);
        EXPECT_EQ(entries[0].kind, QStringLiteral("read"));
        EXPECT_EQ(entries[0].model, BackupStore::modelText(rig.controller->image().model));
        EXPECT_EQ(entries[0].serial, BackupStore::serialText(rig.controller->image().serial));
        EXPECT_EQ(profileText(CodeplugMemory::ReadImage(loadRadioFile(entries[0].path))), profileText(rig.controller->image()));
        EXPECT_EQ(rig.controller->flags().transferBusyFlag, 0);
        EXPECT_FALSE(rig.controller->busy());
        SharedStatusBlock block;
        ASSERT_TRUE(block.openExisting());
        EXPECT_EQ(block.field(SharedStatusBlock::TransferBusy), 0);
    }
}

} // namespace
} // namespace kivo::test
