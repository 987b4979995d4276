#include "TransferRig.h"

#include "codeplug/CodeplugMemory.h"
#include "platform/MessageNumbers.h"
#include "radio/CableAccess.h"
#include "radio/NamedLock.h"
#include "transfer/WritePreparation.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace kivo::test {
namespace {

QString uhf19Password() { return WritePreparation::radioPassword(CodeplugMemory::identify(TransferRig::radioFile(QStringLiteral("uhf19")))); }

QList<int> numbers(const ScriptedPrompter& p)
{
    QList<int> out;
    for (const auto& m : p.shown)
        out << m.number;
    return out;
}

} // namespace

// A disk that is full from the start or fills up in the middle of the backup: no backup counts
// as made, and the radio is never touched.
TEST(TransferBackups, ABackupThatDoesNotReachTheDiskStopsTheWrite)
{
    for (qint64 room : {0, 100}) {
        SCOPED_TRACE(room);
        TransferRig rig;
        std::unique_ptr<CKivoCPSDoc> doc = rig.profileFrom(QStringLiteral("uhf19"), [](VirtualCP& i) { i.timeoutTimer = 7; });
        rig.prompter.passwords = {uhf19Password()};
        const RadioFile before = rig.radioMemory();
        TransferController::Result result;
        {
            FileSizeLimit full(room);
            result = rig.run([&](TransferController& c) { c.write(doc.get()); });
        }
        EXPECT_EQ(result, TransferController::Refused);
        EXPECT_EQ(rig.faults->writesSeen, 0);
        EXPECT_EQ(rig.radioMemory().memory, before.memory);
        EXPECT_TRUE(rig.controller->backupsSaved().isEmpty());
        EXPECT_TRUE(rig.backups->list().isEmpty());
        EXPECT_TRUE(numbers(rig.prompter).contains(Msg::NoBackupNoWrite));
        EXPECT_FALSE(rig.controller->busy());
    }
}

// The backup holds the radio's password; neither an open umask nor a folder open to all makes it readable.
TEST(TransferBackups, BackupsArePrivateWhateverTheFolderAllows)
{
    TransferRig rig;
    QDir().mkpath(rig.backups->folder());
    ::chmod(QFile::encodeName(rig.backups->folder()).constData(), 0777);
    const mode_t umaskBefore = ::umask(0);
    QString error;
    const QString path = rig.backups->save(rig.radioMemory(), rig.radioImage(), QStringLiteral("read"), &error);
    ::umask(umaskBefore);
    ASSERT_FALSE(path.isEmpty()) << error.toStdString();
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// When the cable lock cannot be taken the transfer cannot keep other instances off the cable: it
// says so and sends nothing. (A folder where the lock file should be: no one can open it, not even root.)
TEST(TransferLocks, AnUnusableLockFolderRefusesTheTransfer)
{
    TransferRig rig;
    std::unique_ptr<CKivoCPSDoc> doc = rig.profileFrom(QStringLiteral("uhf19"));
    rig.prompter.passwords = {uhf19Password()};
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const QString folder = rig.temp.file(QStringLiteral("run"));
    QDir().mkpath(folder);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder));
    QDir().mkpath(NamedLock::pathFor(QString::fromLatin1(NamedLock::CableLock)));
    const TransferController::Result write = rig.run([&](TransferController& c) { c.write(doc.get()); });
    const TransferController::Result reset = rig.run([](TransferController& c) { c.reset(); });
    if (runtime.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", runtime);
    EXPECT_EQ(write, TransferController::Failed);
    EXPECT_EQ(reset, TransferController::Failed);
    EXPECT_EQ(rig.faults->framesSeen, 0);
    EXPECT_TRUE(numbers(rig.prompter).contains(Msg::LockFolderUnusable));
    ASSERT_FALSE(rig.prompter.shown.isEmpty());
    EXPECT_TRUE(rig.prompter.shown.last().text.contains(folder));
}

// A cable the system keeps from this user ends the transfer with the message that names it and says
// how to get access, not as a failed line to the radio.
TEST(TransferCable, ACableThisUserMayNotOpenIsNamed)
{
    struct DeniedCableTransport : Transport {
        int open(int) override
        {
            CableAccess::noteDenied(DeniedCable{QStringLiteral("VU ZID Ozede"), QStringLiteral("/dev/bus/usb/002/007")});
            return TransportNoPermission;
        }
        int close() override { return TransportInvalidHandle; }
        int setBaudRate(int) override { return TransportInvalidHandle; }
        int setDataCharacteristics(int, int, int) override { return TransportInvalidHandle; }
        int setFlowControl(int, int, int) override { return TransportInvalidHandle; }
        int setTimeouts(int, int) override { return TransportInvalidHandle; }
        int purge(int) override { return TransportInvalidHandle; }
        int read(quint8*, int, int& got) override { return got = 0, TransportInvalidHandle; }
        int write(const quint8*, int, int& written) override { return written = 0, TransportInvalidHandle; }
        int countCables(int& count, int&) override { return count = 0, TransportOk; }
        void pause(int) override {}
    };
    TransferRig rig;
    rig.makeController([](TransferController::Setup& setup) {
        setup.transport = [] { return std::make_unique<DeniedCableTransport>(); };
    });
    EXPECT_EQ(rig.run([](TransferController& c) { c.reset(); }), TransferController::Failed);
    EXPECT_TRUE(numbers(rig.prompter).contains(Msg::CableNotPermitted));
    ASSERT_FALSE(rig.prompter.shown.isEmpty());
    EXPECT_TRUE(rig.prompter.shown.last().text.contains("\"VU ZID Ozede\" is attached as /dev/bus/usb/002/007"))
        << rig.prompter.shown.last().text.toStdString();
    CableAccess::noteDenied(std::nullopt);
}

} // namespace kivo::test
