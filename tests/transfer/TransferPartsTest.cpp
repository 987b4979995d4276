/*
 * Checks the building blocks of a radio transfer one by one: progress state, the changes made to
 * an image before a write, the backup folder, the comparison after a write and the cable trace.
 * The parts are built directly and fed hand-made input; TransferRig only supplies fixture files
 * through its static functions, so no controller runs. Backup tests pass fixed times where names,
 * order or age matter, which keeps them independent of the clock. Trace tests wrap a simulated
 * cable in TraceTransport, then read the written text file back and compare it with what was sent.
 */
#include "TransferRig.h"

#include "codeplug/CodeplugBlocks.h"
#include "codeplug/CodeplugMemory.h"
#include "radio/RadioProgrammer.h"
#include "radio/SimTransport.h"
#include "transfer/MemoryVerification.h"
#include "transfer/TraceTransport.h"
#include "transfer/TransferProgress.h"
#include "transfer/WritePreparation.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace kivo::test {
namespace {

// A DoneReport counts as success only once progress has reached 100, because the preparation sends
// a DoneReport of its own before a byte is transferred.
TEST(TransferProgressLogic, OkOnlyAfterHundredAndDoneAndOneMessagePerFailedRun)
{
    TransferFlags flags;
    TransferProgress read(TransferProgress::ReadMode, flags, {});
    read.start();
    EXPECT_EQ(flags.continueFlag, 1);
    EXPECT_EQ(flags.dialogOutcome, 2);
    EXPECT_EQ(read.statusText(), QStringLiteral("Reading from the radio ..."));
    read.onStatus({TransferStatus::DoneReport, 0}); // the preparation's
    EXPECT_FALSE(read.okEnabled());
    read.onStatus({TransferStatus::ProgressReport, 80});
    read.onStatus({TransferStatus::DoneReport, 0});
    EXPECT_FALSE(read.okEnabled());
    // Confirming while OK is disabled must change nothing: the result stays Running and the
    // transfer can still finish.
    read.confirm();
    EXPECT_EQ(read.result(), TransferProgress::Running);
    read.onStatus({TransferStatus::ProgressReport, 100});
    // A successful end returns no notice to show; only the status text and the OK state change.
    EXPECT_FALSE(read.onStatus({TransferStatus::DoneReport, 0}));
    EXPECT_TRUE(read.okEnabled());
    EXPECT_EQ(read.statusText(), QStringLiteral("Read Successfully!"));
    read.confirm();
    EXPECT_EQ(read.result(), TransferProgress::Ok);

    // The write shares the flags object with the finished read, so start() has to set them again.
    // The outcome value tells the modes apart while running: 2 for a read, 3 for a write.
    TransferProgress write(TransferProgress::WriteMode, flags, {});
    write.start();
    EXPECT_EQ(flags.dialogOutcome, 3);
    write.onStatus({TransferStatus::ProgressReport, 30});
    const auto first = write.onStatus({TransferStatus::FailureReport, -7});
    // Only the first failure of a run yields a notice. Here -7 is shown, and the -1 that follows
    // returns nothing and leaves the result Cancelled.
    const auto second = write.onStatus({TransferStatus::FailureReport, -1});
    EXPECT_EQ(write.result(), TransferProgress::Cancelled);
    EXPECT_EQ(write.statusText(), QStringLiteral("Write Failed!"));
    EXPECT_EQ(flags.continueFlag, 0);
    EXPECT_EQ(flags.dialogOutcome, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->text, QStringLiteral("Error: Operation Failed (-7)."));
    EXPECT_FALSE(second);
}

TEST(TransferProgressLogic, WarningTextsAndTheEndOfTheTransfer)
{
    // Code 8 has its own text, 12 and 31 share one, and codes without a text, such as 0 and 40,
    // fall back to the unknown warning.
    const struct {
        int code;
        const char* text;
    } cases[] = {
        {8, "Warning: Radio's memory is corrupted. Please perform factory reset to correct the error."},
        {12, "Warning: Radio's memory is corrupted. Please return to manufacture for correction."},
        {31, "Warning: Radio's memory is corrupted. Please return to manufacture for correction."},
        {0, "Warning: Unknown warning!"},
        {40, "Warning: Unknown warning!"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TransferProgress::warningText(c.code), QString::fromUtf8(c.text)) << c.code;

    TransferFlags flags;
    int ended = 0;
    // The callback reports the end of the transfer. A warning ends the run as a failure does, so
    // one WarningReport must call it exactly once and leave the result Cancelled.
    TransferProgress read(TransferProgress::ReadMode, flags, [&] { ++ended; });
    read.start();
    const auto notice = read.onStatus({TransferStatus::WarningReport, 40});
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(read.result(), TransferProgress::Cancelled);
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->text, QStringLiteral("Warning: Unknown warning!"));
}

TEST(WritePreparationSteps, TierExampleAndCodesAboveTheRadio)
{
    VirtualCP image;
    image.numberChannels = 12;
    image.preset[0] = 10;
    image.preset[1] = 3;
    // Every channel gets a nonzero index first, so that a cleared channel can be told from one
    // left alone.
    for (auto& c : image.channels)
        c.rx_freq_ndx = 1;
    image.channels[0].rx_code = 123;
    image.channels[0].tx_code = 122;
    // From 16 channels down to 8: the count 12 is cut to 8, channels 8 to 15 are cleared, and the
    // first preset, 10, no longer exists and becomes 0. The second preset, 3, is below 8 and
    // stays. Channels from 16 on are outside the old tier and keep their values.
    WritePreparation::convertToTier(image, 16, 8);
    EXPECT_EQ(image.numberChannels, 8);
    EXPECT_EQ(image.preset[0], 0);
    EXPECT_EQ(image.preset[1], 3);
    for (int i = 0; i < VirtualCP::ChannelCount; ++i)
        EXPECT_EQ(image.channels[i].rx_freq_ndx, (i >= 8 && i < 16) ? 0 : 1) << i;
    // The limit itself is allowed: 122 stays, while 123 is one above it and becomes 1.
    WritePreparation::limitCodesToRadio(image, 122);
    EXPECT_EQ(image.channels[0].rx_code, 1);
    EXPECT_EQ(image.channels[0].tx_code, 122);

    // A second preset at or above the radio tier becomes 1; a high tier never clears past 19.
    image.preset[1] = 9;
    WritePreparation::convertToTier(image, 99, 8);
    EXPECT_EQ(image.preset[1], 1);
    RadioIdentity id;
    // The password field is four bytes, and a shorter password is filled up with zero bytes. These
    // must not end up in the text.
    std::memcpy(id.password, "12\0\0", 4);
    EXPECT_EQ(WritePreparation::radioPassword(id), QStringLiteral("12"));
}

TEST(BackupStoreFiles, NamesCarryDateModelSerialAndNothingGoesButByPrune)
{
    TempFolder temp;
    BackupStore store(temp.file(QStringLiteral("b")));
    const RadioFile radio = TransferRig::radioFile(QStringLiteral("uhf19"));
    const VirtualCP image = CodeplugMemory::readImage(radio);
    // A fixed time makes the file name predictable, down to the second.
    const QDateTime old(QDate(2024, 3, 1), QTime(9, 30, 5));
    const QString first = store.save(radio, image, QStringLiteral("read"), nullptr, old);
    EXPECT_TRUE(first.endsWith(QStringLiteral("/20240301-093005_QUD31906_") + BackupStore::serialText(image.serial) +
                               QStringLiteral("_read.radio")))
        << first.toStdString();
    // Time, model, serial and kind are all the same as before, so the plain name is taken. The
    // store has to pick another one rather than overwrite the first backup.
    const QString twin = store.save(radio, image, QStringLiteral("read"), nullptr, old);
    EXPECT_NE(twin, first);
    ASSERT_EQ(store.list().size(), 2);
    RadioFile back;
    ASSERT_TRUE(back.load(first));
    EXPECT_EQ(back.memory, radio.memory);

    // A serial is radio data: nothing of it may leave the folder.
    VirtualCP odd = image;
    // The ten bytes are six characters of path and four zeros, so a serial used unchanged would
    // add folder levels to the file name.
    std::memcpy(odd.serial, "../x/y\0\0\0\0", 10);
    const QString safe = store.save(radio, odd, QStringLiteral("before-write"), nullptr, old.addDays(10));
    // Comparing the parent folder shows that neither the dots nor the slashes took effect as a
    // path.
    EXPECT_EQ(QFileInfo(safe).absolutePath(), QDir(store.folder()).absolutePath());

    // Saving never removes anything, however old.
    const QDateTime later = old.addDays(800);
    const QString newest = store.save(radio, image, QStringLiteral("read"), nullptr, later);
    EXPECT_EQ(store.list().size(), 4);

    // Pruning removes what is older than the days given, but never the newest backup of a radio:
    // the odd serial's only backup stays, however old.
    const QStringList removed = store.prune(30, later);
    // Both are 800 days older than the newest backup with the same serial, far beyond the 30 days.
    // The comparison uses sets because the order of the removed paths does not matter.
    EXPECT_EQ(QSet<QString>(removed.begin(), removed.end()), (QSet<QString>{first, twin}));
    const auto left = store.list();
    ASSERT_EQ(left.size(), 2);
    // The list runs from newest to oldest.
    EXPECT_EQ(left[0].path, newest);
    EXPECT_EQ(left[1].path, safe);
    EXPECT_TRUE(store.prune(0, later.addDays(1)).isEmpty()); // each is the newest of its radio
}

// Two backups of a radio in one second: the second one ("-2") is the newest, which prune keeps.
TEST(BackupStoreFiles, TheLaterOfTwoBackupsInOneSecondIsTheNewest)
{
    TempFolder temp;
    BackupStore store(temp.file(QStringLiteral("b")));
    const RadioFile radio = TransferRig::radioFile(QStringLiteral("uhf19"));
    const VirtualCP image = CodeplugMemory::readImage(radio);
    const QDateTime when(QDate(2024, 3, 1), QTime(9, 30, 5));
    const QString earlier = store.save(radio, image, QStringLiteral("read"), nullptr, when);
    const QString later = store.save(radio, image, QStringLiteral("read"), nullptr, when);
    ASSERT_TRUE(later.endsWith(QStringLiteral("_read-2.radio"))) << later.toStdString();
    ASSERT_EQ(store.list().size(), 2);
    // Sorting by file name alone would get this wrong: '-' comes before '.' in ASCII, so
    // "_read-2.radio" sorts below "_read.radio" although it was saved later.
    EXPECT_EQ(store.list().first().path, later);
    // The counter added to the name is not part of the kind.
    EXPECT_EQ(store.list().first().kind, QStringLiteral("read"));
    // Two days on, both backups are past the limit of one day, but only the earlier goes because
    // the later one is the newest of its radio.
    EXPECT_EQ(store.prune(1, when.addDays(2)), QStringList{earlier});
}

TEST(BackupStoreFiles, OnlyAFolderItMadeIsMadePrivate)
{
    TempFolder temp;
    const RadioFile radio = TransferRig::radioFile(QStringLiteral("uhf19"));
    const VirtualCP image = CodeplugMemory::readImage(radio);
    // As octal modes, owner is 0700 and shared is 0755.
    const auto owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    const auto shared = owner | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;

    // Neither level of this path exists yet, so save() has to create the folder itself.
    BackupStore made(temp.file(QStringLiteral("new/backups")));
    ASSERT_FALSE(made.save(radio, image, QStringLiteral("read")).isEmpty());
    // The mask keeps the owner, group and other bits only. Qt also reports separate flags for the
    // current user, which would make a direct comparison fail.
    EXPECT_EQ(QFileInfo(made.folder()).permissions() & (shared | QFileDevice::WriteGroup | QFileDevice::WriteOther), owner);

    // KIVOCPS_BACKUP_DIR may name a folder of the user's that exists already.
    const QString existing = temp.file(QStringLiteral("mine"));
    ASSERT_TRUE(QDir().mkpath(existing));
    // The mode is set explicitly so that the umask of the test run has no influence on it.
    ASSERT_TRUE(QFile::setPermissions(existing, shared));
    BackupStore kept(existing);
    ASSERT_FALSE(kept.save(radio, image, QStringLiteral("read")).isEmpty());
    EXPECT_EQ(QFileInfo(existing).permissions() & (shared | QFileDevice::WriteGroup | QFileDevice::WriteOther), shared);
}

TEST(WriteVerification, BytesTheReadBackNeverDeliveredAreDifferences)
{
    // Two frequency entries written as zero bytes; the read-back delivered the settings only.
    const int settings = settingsWriteLength(122);
    MemoryMap intended;
    intended.write(address::SettingsBlock, QByteArray(settings, '\x11'));
    // Zeros are the critical value: if bytes that were not read back counted as zero, these two
    // entries would seem to match.
    intended.write(address::FrequencyTable, QByteArray(2 * address::FrequencyEntryLength, '\0'));
    MemoryMap readBack;
    readBack.write(address::SettingsBlock, QByteArray(settings, '\x11'));

    const QStringList missing = MemoryVerification::differences(intended, readBack, 100);
    // One message is expected for each byte of the two entries.
    ASSERT_EQ(missing.size(), 2 * address::FrequencyEntryLength);
    EXPECT_EQ(missing.first(), QStringLiteral("0x10800 (frequency 1, byte 0): wrote 00, not read back"));
    // The block is named once, however many of its bytes differ.
    EXPECT_EQ(MemoryVerification::differingBlocks(intended, readBack), QStringList{QStringLiteral("frequency table")});

    readBack.write(address::FrequencyTable, QByteArray(2 * address::FrequencyEntryLength, '\0'));
    // Channels start 36 bytes into the settings block and take 14 bytes each, so 36 + 14 + 2 is
    // byte 2 of the second channel. The sum is 52, or 0x34, which gives the address 0x10034 in the
    // message.
    readBack.write(address::SettingsBlock + 36 + 14 + 2, QByteArray(1, '\x05'));
    EXPECT_EQ(MemoryVerification::differences(intended, readBack),
              QStringList{QStringLiteral("0x10034 (channel 2, byte 2): wrote 11, the radio holds 05")});
}

TEST(TransferTrace, EveryByteWithTimeAndFrame)
{
    TempFolder temp;
    auto radio = std::make_shared<SimulatedRadio>();
    ASSERT_TRUE(radio->load(TransferRig::fixture(QStringLiteral("uhf122")), nullptr));
    auto log = std::make_shared<TraceLog>();
    // With this umask an ordinary new file would be readable by group and others, so the check
    // below passes only if open() restricts the mode itself.
    const mode_t umaskWas = ::umask(022);
    ASSERT_TRUE(log->open(temp.file(QStringLiteral("trace.txt"))));
    ::umask(umaskWas);
    // It holds the radio's password (the identification reads it): private, as a backup is.
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(temp.file(QStringLiteral("trace.txt"))).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 077, 0u);
    // Every transport the programmer asks for is wrapped anew, but all of them write to the same
    // log and reach the same radio.
    RadioProgrammer programmer([radio, log] { return std::make_unique<TraceTransport>(std::make_unique<SimTransport>(radio), log); });
    RadioIdentity identity;
    ASSERT_TRUE(programmer.identify(identity));
    const QStringList lines = QString::fromUtf8(readAll(temp.file(QStringLiteral("trace.txt")))).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    qint64 sent = 0;
    int frames = 0;
    qint64 lastTime = -1;
    // The first line is not a frame line and is skipped. The others hold the time, the word
    // "frame", the frame number, the direction and then the bytes.
    for (const QString& line : lines.mid(1)) {
        const QStringList f = line.simplified().split(QLatin1Char(' '));
        ASSERT_GE(f.size(), 4) << line.toStdString();
        EXPECT_GE(f[0].toLongLong(), lastTime);
        lastTime = f[0].toLongLong();
        EXPECT_EQ(f[1], QStringLiteral("frame"));
        if (f[3] == QLatin1String(">")) {
            // Four fields come before the bytes, so a line split into ten fields carries six
            // bytes.
            sent += f.size() - 4;
            // Sent frames are numbered from 1 without gaps. Lines of the other direction do not
            // advance the count.
            EXPECT_EQ(f[2].toInt(), ++frames);
        }
    }
    EXPECT_GT(frames, 5);
    // Every byte the host put on the wire is in the trace (the radio echoes each one).
    qint64 echoed = 0;
    for (const QByteArray& frame : radio->frames())
        echoed += frame.size();
    EXPECT_EQ(sent, echoed);
}

TEST(TransferTrace, AShortWriteShowsOnlyTheBytesThatWentOut)
{
    // A cable that takes two bytes of every write, as a write time-out leaves it.
    struct ShortCable : SimTransport {
        using SimTransport::SimTransport;
        // The call still reports success; only the written count reveals that the frame was cut
        // short.
        int write(const quint8* buffer, int n, int& written) override { return SimTransport::write(buffer, qMin(n, 2), written); }
    };
    TempFolder temp;
    auto log = std::make_shared<TraceLog>();
    ASSERT_TRUE(log->open(temp.file(QStringLiteral("trace.txt"))));
    TraceTransport cable(std::make_unique<ShortCable>(std::make_shared<SimulatedRadio>()), log);
    ASSERT_EQ(cable.open(0), TransportOk);
    const quint8 frame[] = {0xF2, 0x22, 0x16, 0xD5};
    int written = -1;
    ASSERT_EQ(cable.write(frame, 4, written), TransportOk);
    EXPECT_EQ(written, 2);
    const QString trace = QString::fromUtf8(readAll(temp.file(QStringLiteral("trace.txt"))));
    // The text ends with a line break, so the last section is empty and the one before it is the
    // last line.
    const QString sent = trace.section(QLatin1Char('\n'), -2, -2).simplified();
    // The line gives the count and lists just F2 22; the two bytes that stayed behind must not
    // appear as sent.
    EXPECT_TRUE(sent.endsWith(QStringLiteral("> (2 of 4) F2 22"))) << sent.toStdString();
}

} // namespace
} // namespace kivo::test
