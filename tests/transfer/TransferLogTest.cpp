#include "TransferRig.h"

#include "codeplug/CodeplugMemory.h"
#include "log/ProgrammingLog.h"
#include "platform/MessageNumbers.h"
#include "transfer/BackupStore.h"
#include "transfer/WritePreparation.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace kivo::test {
namespace {

using Result = TransferRecord::Result;

// The rig's controller recording in a real log file of the test's own.
struct LoggedRig {
    TransferRig rig{QStringLiteral("uhf122")};
    ProgrammingLog log{{.file = rig.temp.file(QStringLiteral("log.sqlite")), .workstation = QStringLiteral("bench")}};
    LoggedRig()
    {
        QString error;
        EXPECT_TRUE(log.open(&error)) << error.toStdString();
        rig.makeController([this](TransferController::Setup& s) { s.recorder = &log; });
        rig.prompter.passwords = QStringList(8, WritePreparation::radioPassword(CodeplugMemory::identify(rig.radioMemory())));
    }
    TransferRecord last() { return log.records({}).value(0); }
    QString serial() const { return BackupStore::serialText(CodeplugMemory::readImage(rig.radioMemory()).serial).trimmed(); }
};

TEST(TransferLog, AWriteIsRecordedWithTheRadioTheImageAndTheBackup)
{
    LoggedRig l;
    std::unique_ptr<CKivoCPSDoc> doc = l.rig.profileOf(l.rig.radioMemory());
    ASSERT_EQ(l.rig.run([&](TransferController& c) { c.write(doc.get(), {.backup = true, .verify = true}); }),
              TransferController::Succeeded);
    const TransferRecord r = l.last();
    EXPECT_EQ(r.operation, QStringLiteral("write"));
    EXPECT_EQ(r.result, Result::Succeeded);
    EXPECT_EQ(r.messageNumber, 0);
    EXPECT_EQ(r.workstation, QStringLiteral("bench"));
    EXPECT_EQ(r.model, l.rig.controller->identity().modelCode().text());
    EXPECT_FALSE(r.serial.isEmpty());
    EXPECT_EQ(r.serial, l.serial());
    EXPECT_EQ(r.firmware.size(), 3);
    EXPECT_FALSE(r.codeplugVersion.isEmpty());
    EXPECT_EQ(r.imageSha256.size(), 64);
    EXPECT_EQ(r.backup, l.rig.controller->backupsSaved().last());
    EXPECT_TRUE(QFileInfo(r.backup).isFile());
    EXPECT_GE(r.durationMs, 0);
    EXPECT_EQ(r.started.timeSpec(), Qt::UTC);
}

TEST(TransferLog, EachCommandAddsOneRecordWithItsOutcome)
{
    LoggedRig l;
    // A profile of another band: refused with its message, nothing written.
    std::unique_ptr<CKivoCPSDoc> other = l.rig.profileFrom(QStringLiteral("uhf19"));
    l.rig.run([&](TransferController& c) { c.write(other.get()); });
    l.rig.run([&](TransferController& c) { c.read(nullptr); });
    ASSERT_EQ(l.rig.run([&](TransferController& c) { c.identify(true); }), TransferController::Succeeded);
    EXPECT_EQ(l.rig.controller->serial(), l.serial());
    l.rig.prompter.passwords.clear(); // the password prompt cancelled
    l.rig.makeController([&](TransferController::Setup& s) { s.recorder = &l.log; });
    l.rig.run([&](TransferController& c) { c.read(nullptr); });

    const QList<TransferRecord> all = l.log.records({});
    ASSERT_EQ(all.size(), 4);
    struct Case {
        const char* operation;
        Result result;
        bool image;
    } expected[] = {{"read", Result::Cancelled, false}, {"identify", Result::Succeeded, false}, {"read", Result::Succeeded, true},
                    {"write", Result::Refused, false}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(all[i].operation, QString::fromLatin1(expected[i].operation));
        EXPECT_EQ(all[i].result, expected[i].result);
        EXPECT_EQ(all[i].imageSha256.isEmpty(), !expected[i].image);
        EXPECT_FALSE(all[i].model.isEmpty());
    }
    EXPECT_NE(all[3].messageNumber, 0);
    EXPECT_FALSE(all[3].messageText.isEmpty());
    EXPECT_EQ(all[2].serial, l.serial());
    EXPECT_EQ(all[1].serial, l.serial());
    // A password is never kept in a record.
    const QString password = WritePreparation::radioPassword(CodeplugMemory::identify(l.rig.radioMemory()));
    for (const TransferRecord& r : all)
        EXPECT_FALSE(r.messageText.contains(password) && !password.isEmpty());
}

} // namespace
} // namespace kivo::test
