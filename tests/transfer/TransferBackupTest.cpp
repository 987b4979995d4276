/*
 * Runs whole transfers against a simulated radio and checks that backups match its memory, that a
 * restore brings that memory back, and that a failure ends in a message naming it. The tests set
 * up a TransferRig, script passwords and answers in its prompter, start a controller call through
 * rig.run, then compare the result, the messages shown and the radio's memory. The script has to
 * be in place before the run, because the prompter takes from its lists while the transfer is
 * going on.
 */
#include "TransferRig.h"

#include "codeplug/CodeplugBlocks.h"
#include "codeplug/CodeplugMemory.h"
#include "radio/CableSharing.h"
#include "radio/SharedStatusBlock.h"
#include "radio/SimulatedRadio.h"
#include "platform/MessageNumbers.h"
#include "transfer/WritePreparation.h"

#include <QCoreApplication>
#include <QFile>
#include <gtest/gtest.h>

#include <cstring>

namespace kivo::test {
namespace {

using Result = TransferController::Result;

// Text for failure messages: one line per entry shown, its number and then its words.
std::string shown(const ScriptedPrompter& p)
{
    std::string s;
    for (const auto& m : p.shown)
        s += std::to_string(m.number) + " " + m.text.toStdString() + "\n";
    return s;
}

// Derived from the radio's own contents, so the scripted password fits whatever radio a test uses.
QString password(const RadioFile& radio) { return WritePreparation::radioPassword(CodeplugMemory::identify(radio)); }

RadioFile load(const QString& path)
{
    RadioFile file;
    QString error;
    // A failed load marks the test as failed but does not stop it; the caller still gets the file
    // object.
    EXPECT_TRUE(file.load(path, &error)) << error.toStdString();
    return file;
}

// The radio whose write changes every kind of block: firmware R16 on a model-4 radio without
// display (the patch step with table B) and a mode-3 frequency entry (the compander marker).
RadioFile patchedRadio() { return load(QStringLiteral(KIVOCPS_TESTS_DIR "/radio/data/write.radio")); }

// The blocks of the map in which a differs from b.
QStringList differingBlocks(const RadioFile& a, const RadioFile& b)
{
    // The result holds plain hexadecimal addresses in map order: a block at 0x10000 appears as
    // 10000, once, however many of its bytes differ.
    QStringList out;
    for (const MemoryBlock& block : memoryMapBlocks())
        if (a.memory.read(block.address, block.length) != b.memory.read(block.address, block.length))
            out << QString::number(block.address, 16);
    return out;
}

// Writes a changed profile, then restores the backup which that write itself saved. Comparing the
// final memory with the original shows that the round trip lost nothing; comparing it with the
// backup shows that the restore put back what the file holds.
TEST(TransferRestore, AWriteAndARestoreLeaveTheMemoryAsTheBackupByteForByte)
{
    TransferRig rig;
    rig.useRadio(patchedRadio());
    const RadioFile original = rig.radioMemory();
    std::unique_ptr<CKivoCPSDoc> doc = rig.profileOf(original, [](VirtualCP& i) {
        // Seven bytes are copied without a terminator, so the rest of the field keeps its old
        // contents.
        std::memcpy(i.powerupString, "CHANGED", 7);
        std::memcpy(i.channels[1].name, "NEWNAME", 7);
    });
    rig.prompter.passwords = {password(original)};
    ASSERT_EQ(rig.run([&](TransferController& c) { c.write(doc.get()); }), TransferController::Succeeded) << shown(rig.prompter);
    // The write changed the settings, the limit byte, the patch area and the compander marker.
    const QStringList changed = differingBlocks(rig.radioMemory(), original);
    // Looks for these blocks among the changed ones and does not compare whole lists, so a write
    // that changes others as well still passes. Without this check a write that changed nothing
    // would make the restore look perfect.
    for (const char* block : {"10000", "10a8c", "10c8e", "10c9c"})
        EXPECT_TRUE(changed.contains(QLatin1String(block))) << block << " " << changed.join(' ').toStdString();
    ASSERT_EQ(rig.controller->backupsSaved().size(), 1);
    const RadioFile backup = load(rig.controller->backupsSaved().first());

    // Clears the messages of the write, so that the check for RestoreVerified can only be met by
    // the restore.
    rig.prompter.shown.clear();
    ASSERT_EQ(rig.run([&](TransferController& c) { c.restore(backup); }), TransferController::Succeeded) << shown(rig.prompter);
    EXPECT_EQ(differingBlocks(rig.radioMemory(), original), QStringList());
    EXPECT_EQ(differingBlocks(rig.radioMemory(), backup), QStringList());
    EXPECT_TRUE(rig.prompter.numbers().contains(Msg::RestoreVerified)) << shown(rig.prompter);
}

// The read-back of a write covers every block it sent, the compander marker too (the read
// sequence never reads it), and compares it with what the write meant, not with a recomputation.
TEST(TransferWrite, VerificationCoversTheCompanderMarker)
{
    const auto memoryWrites = [](const SimulatedRadio& radio) {
        int n = 0;
        // The size is tested first, which also protects the two index accesses. The casts matter
        // where char is signed: there the byte 0xFF would read as -1 and never match.
        for (const QByteArray& f : radio.frames())
            n += f.size() > 8 && quint8(f[0]) == 0xFF && quint8(f[1]) == 0x17;
        return n;
    };
    // The round without a fault is the control: it shows that the same write verifies when nothing
    // is lost.
    for (bool lose : {false, true}) {
        SCOPED_TRACE(lose);
        TransferRig rig;
        rig.useRadio(patchedRadio());
        const RadioFile original = rig.radioMemory();
        std::unique_ptr<CKivoCPSDoc> doc = rig.profileOf(original);
        rig.prompter.passwords = {password(original)};
        TransferController::WriteOptions options;
        options.backup = false;
        options.verify = true;
        int writes = 0;
        if (lose) { // the marker is the last memory write of the sequence
            // A second rig does the same write undisturbed to learn how many memory writes it
            // takes. Radio contents, profile, password and options are the same, so the count
            // holds for the real run. If it were 12, write number 12 would be dropped, which is
            // the marker.
            TransferRig probe;
            probe.useRadio(original);
            probe.prompter.passwords = rig.prompter.passwords;
            ASSERT_EQ(probe.run([&](TransferController& c) { c.write(doc.get(), options); }), TransferController::Succeeded);
            writes = memoryWrites(*probe.radio);
            SimulatedRadio::Faults faults;
            faults.dropWrite = writes;
            rig.radio->setFaults(faults);
        }
        const Result result = rig.run([&](TransferController& c) { c.write(doc.get(), options); });
        EXPECT_EQ(result, lose ? TransferController::Failed : TransferController::Succeeded) << shown(rig.prompter);
        // The letter o is 0x6F and the slash is 0x2F, the same two values the mismatch text below
        // names. They differ in a single bit, 0x40.
        EXPECT_EQ(rig.radioMemory().memory.read(address::CompanderMarker, 1), QByteArray(lose ? "/" : "o"));
        if (lose) {
            // Exactly one mismatch means that the other blocks sent were read back as written.
            ASSERT_EQ(rig.controller->mismatches().size(), 1);
            EXPECT_EQ(rig.controller->mismatches().first(),
                      QStringLiteral("0x10C8E (compander marker, byte 0): wrote 6F, the radio holds 2F"));
        }
    }
}

TEST(TransferRestore, ABlockThatDoesNotComeBackIsNamedAndNothingIsVerified)
{
    TransferRig rig;
    // Taken before the memory is altered, so the radio differs from the backup in the settings
    // block and the restore has a change to make there. The altered bytes are 24 to 31 of that
    // block.
    const RadioFile backup = rig.radioMemory();
    rig.radio->setMemory(address::SettingsBlock + 24, QByteArray("CHANGED!"));
    rig.prompter.passwords = {password(backup)};
    rig.faults->dropChangedWrite = true; // the radio silently keeps its old settings bytes
    EXPECT_EQ(rig.run([&](TransferController& c) { c.restore(backup); }), TransferController::Failed);
    // Proves that the fault really struck; otherwise the failure above could have had some other
    // cause.
    EXPECT_TRUE(rig.faults->dropped);
    const QList<int> numbers = rig.prompter.numbers();
    EXPECT_FALSE(numbers.contains(Msg::RestoreVerified)) << shown(rig.prompter);
    ASSERT_TRUE(numbers.contains(Msg::RestoreIncomplete)) << shown(rig.prompter);
    EXPECT_TRUE(rig.prompter.shown.last().text.contains(QStringLiteral("settings block"))) << shown(rig.prompter);
    EXPECT_FALSE(rig.controller->busy());
}

TEST(TransferRestore, ARadioFileWithoutTheSettingsBlockIsRefusedBeforeTheRadioIsTouched)
{
    TransferRig rig;
    // Gets the firmware and the other blocks of the map from the radio, so the settings block is
    // the only one it lacks.
    RadioFile partial;
    partial.firmware = rig.radioMemory().firmware;
    for (const MemoryBlock& b : memoryMapBlocks())
        if (b.address != address::SettingsBlock)
            partial.memory.write(b.address, rig.radioMemory().memory.read(b.address, b.length));
    EXPECT_EQ(rig.run([&](TransferController& c) { c.restore(partial); }), TransferController::Refused);
    // Not a single frame was sent, so the refusal comes even before the radio is identified.
    EXPECT_EQ(rig.faults->framesSeen, 0);
    // Compares the whole list: one message, with no question or second message beside it.
    ASSERT_EQ(rig.prompter.numbers(), QList<int>{Msg::RadioFileLacksBlock}) << shown(rig.prompter);
    EXPECT_TRUE(rig.prompter.shown[0].text.contains(QStringLiteral("settings block (0x10000-0x10199)"))) << shown(rig.prompter);
}

// A radio whose read fails (frequency count 0) is repaired by writing it: its backup is taken
// from the raw memory, every block of the map.
TEST(TransferBackup, ARadioWithNoFrequenciesIsBackedUpAndWritten)
{
    TransferRig rig;
    std::unique_ptr<CKivoCPSDoc> doc = rig.profileFrom(QStringLiteral("uhf19"));
    // The profile comes from a radio file and not from this radio, so the zero count does not
    // reach it.
    rig.radio->setMemory(address::FrequencyCount, QByteArray(1, '\0'));
    // Read after the count is cleared: the backup has to hold the broken state as it was, not a
    // repaired one.
    const RadioFile before = rig.radioMemory();
    rig.prompter.passwords = {password(before)};
    ASSERT_EQ(rig.run([&](TransferController& c) { c.write(doc.get()); }), TransferController::Succeeded) << shown(rig.prompter);
    EXPECT_GT(rig.radioImage().frequencyCount(), 0);
    ASSERT_EQ(rig.controller->backupsSaved().size(), 1);
    const RadioFile backup = load(rig.controller->backupsSaved().first());
    for (const MemoryBlock& b : memoryMapBlocks()) {
        // Asked apart from the contents, so a block absent from the backup is reported as absent
        // and not merely as different.
        EXPECT_TRUE(holdsBlock(backup.memory, b)) << std::hex << b.address;
        EXPECT_EQ(backup.memory.read(b.address, b.length), before.memory.read(b.address, b.length)) << std::hex << b.address;
    }
}

TEST(TransferBackup, ABackupThatCannotBeTakenIsSaidAndAsked)
{
    // The frames of an identification, to pull the cable during the backup's read after it.
    TransferRig probe;
    ASSERT_EQ(probe.run([](TransferController& c) { c.identify(); }), TransferController::Succeeded);
    // The number of frames is measured and not fixed, so the cable case follows the identification
    // if its length changes.
    const int identification = probe.faults->framesSeen;

    // Two causes of a failed backup. Yes has to lead to a finished write and No to a refusal with
    // nothing written.
    const struct {
        const char* cause;
        Prompter::Answer answer;
    } cases[] = {{"folder", Prompter::Yes}, {"folder", Prompter::No}, {"cable", Prompter::No}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.cause) + (c.answer == Prompter::Yes ? " yes" : " no"));
        TransferRig rig;
        std::unique_ptr<CKivoCPSDoc> doc = rig.profileFrom(QStringLiteral("uhf19"), [](VirtualCP& i) {
            std::memcpy(i.powerupString, "CHANGED", 7);
        });
        if (QByteArray(c.cause) == "folder") // where the folder should be, a file
            rig.makeController([&](TransferController::Setup& s) {
                // The path returned by write is that of a plain file, and no folder can be made
                // there. The rig owns the new store because the setup receives only a raw pointer,
                // which has to stay valid during the transfer.
                rig.backups = std::make_unique<BackupStore>(rig.temp.write(QStringLiteral("file"), "x"));
                s.backups = rig.backups.get();
            });
        else
            rig.faults->pullAfterFrames = identification + 3;
        // With an identification of 10 frames the cable case pulls after 13, when the radio is
        // already identified and the backup is being read.
        rig.prompter.passwords = {password(rig.radioMemory())};
        rig.prompter.answers = {c.answer};
        const Result result = rig.run([&](TransferController& t) { t.write(doc.get()); });
        // The one question asked is whether to go on without a backup; a second question would
        // make the lists differ.
        EXPECT_EQ(rig.prompter.asked, QList<int>{Msg::GoOnWithoutBackup}) << shown(rig.prompter);
        EXPECT_TRUE(rig.prompter.numbers().contains(Msg::BackupFailed)) << shown(rig.prompter);
        EXPECT_EQ(result, c.answer == Prompter::Yes ? TransferController::Succeeded : TransferController::Refused)
            << shown(rig.prompter);
        // Compares two truths: writes were seen exactly when the answer was Yes.
        EXPECT_EQ(rig.faults->writesSeen > 0, c.answer == Prompter::Yes);
        EXPECT_FALSE(rig.controller->busy());
    }
}

TEST(TransferBackup, IdentifyAndDumpAreTransfersAndDumpAsksForThePassword)
{
    TransferRig rig;
    auto sharing = std::make_shared<CableSharing>(QStringLiteral("sim:none"));
    // The test keeps its own pointer to the sharing object, so it can read the flag the controller
    // sets.
    rig.makeController([&](TransferController::Setup& s) { s.cableSharing = sharing; });
    QStringList busy;
    // Connected after makeController, because the signal has to come from the controller made
    // there.
    QObject::connect(rig.controller.get(), &TransferController::busyChanged, [&](bool b) { busy << (b ? "busy" : "idle"); });
    ASSERT_EQ(rig.run([](TransferController& c) { c.identify(); }), TransferController::Succeeded);
    EXPECT_EQ(busy, (QStringList{QStringLiteral("busy"), QStringLiteral("idle")}));
    EXPECT_EQ(rig.controller->identity().cloneClass, CodeplugMemory::identify(rig.radioMemory()).cloneClass);

    // Starts at a value that is neither busy nor idle, so a callback that does not run, or a block
    // that cannot be opened, fails the checks below.
    int sharedBusy = -1;
    int monitorSees = -1;
    rig.prompter.passwords = {password(rig.radioMemory())};
    // The password prompt comes in the middle of the dump, which makes it a point where the test
    // can look at both busy flags while the transfer holds them.
    rig.prompter.onPassword = [&] {
        SharedStatusBlock block;
        if (block.openExisting())
            sharedBusy = block.field(SharedStatusBlock::TransferBusy);
        monitorSees = sharing->transferBusyFlag;
    };
    ASSERT_EQ(rig.run([](TransferController& c) { c.dump(); }), TransferController::Succeeded) << shown(rig.prompter);
    EXPECT_EQ(rig.prompter.passwordPrompts, 1);
    EXPECT_EQ(sharedBusy, 1);
    EXPECT_EQ(monitorSees, 1);
    // The flag has to be back at zero afterwards, or the cable would go on looking busy.
    EXPECT_EQ(sharing->transferBusyFlag, 0);
    const RadioFile memory = rig.radioMemory();
    for (const MemoryBlock& b : memoryMapBlocks())
        EXPECT_EQ(rig.controller->dumped().memory.read(b.address, b.length), memory.memory.read(b.address, b.length)) << std::hex << b.address;
    EXPECT_EQ(rig.controller->dumped().firmware, memory.firmware);

    // Cancelled at the password: nothing is dumped.
    TransferRig locked;
    // No password is scripted on this rig, and the prompter treats an empty list as a cancelled
    // prompt.
    EXPECT_EQ(locked.run([](TransferController& c) { c.dump(); }), TransferController::Cancelled);
    EXPECT_TRUE(locked.controller->dumped().memory.isEmpty());
}

} // namespace
} // namespace kivo::test
