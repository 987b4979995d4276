#include "TestSupport.h"

#include "radio/CableMonitor.h"
#include "radio/NamedLock.h"
#include "radio/SharedStatusBlock.h"
#include "radio/SimulatedRadio.h"
#include "radio/TransferBusyMark.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace kivo;
using namespace std::chrono_literals;

namespace {

// Every test gets its own names for the shared block and the locks.
class CableSharingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        static int run = 0;
        m_prefix = QStringLiteral("test-%1-%2-").arg(getpid()).arg(++run);
        qputenv("KIVOCPS_IPC_PREFIX", test::launcherIpcPrefix() + m_prefix.toUtf8());
        radioFile = temp.write(QStringLiteral("one.radio"), "firmware R17\n10000: 00\n");
    }
    void TearDown() override
    {
        SharedStatusBlock::remove();
        qputenv("KIVOCPS_IPC_PREFIX", test::launcherIpcPrefix());
    }

    // Each call makes a separate object, so monitors built from different calls behave like
    // separate instances. The 20 ms period lets the tests see several polling rounds within a
    // fraction of a second.
    std::shared_ptr<CableSharing> sharing(const QString& spec)
    {
        auto s = std::make_shared<CableSharing>(spec);
        s->periodMs = 20;
        return s;
    }

    // Tries the condition about every 5 ms until the limit. The condition may do work of its own,
    // as the calls that pump helper output do.
    template <typename Pred>
    static bool eventually(Pred pred, std::chrono::milliseconds limit = 3000ms)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            if (pred())
                return true;
            std::this_thread::sleep_for(5ms);
        }
        // One last try after the deadline, in case the condition came true during the final sleep.
        return pred();
    }

    test::TempFolder temp;
    QString radioFile;
    QString m_prefix;
};

// Opens an existing block and never creates one, so -1 means that there is no block, as opposed to
// a field holding 0.
qint32 blockField(SharedStatusBlock::Field f)
{
    SharedStatusBlock block;
    return block.openExisting() ? block.field(f) : -1;
}

} // namespace

TEST_F(CableSharingTest, BlockIsCreatedZeroedAndKeptByLaterOpeners)
{
    SharedStatusBlock first;
    EXPECT_FALSE(first.openExisting());
    bool created = false;
    ASSERT_TRUE(first.openOrCreate(&created));
    EXPECT_TRUE(created);
    for (auto f : {SharedStatusBlock::PollerActive, SharedStatusBlock::CableConnected, SharedStatusBlock::TransferBusy,
                   SharedStatusBlock::DeviceCount})
        EXPECT_EQ(first.field(f), 0);
    // The four bytes all differ, so a value cut short or with its bytes swapped would not compare
    // equal. It is written by name and read through a second opening, which shows that both reach
    // the same memory.
    ASSERT_TRUE(SharedStatusBlock::writeField(SharedStatusBlock::DeviceCount, 0x01020304));
    SharedStatusBlock second;
    // created is still true from the first opening, so the check below also proves that the call
    // sets it to false.
    ASSERT_TRUE(second.openOrCreate(&created));
    EXPECT_FALSE(created);
    EXPECT_EQ(second.field(SharedStatusBlock::DeviceCount), 0x01020304);
}

// The lock must exclude a second object in the same process as well as other processes, and it
// must come free when its holder is killed without unlocking.
TEST_F(CableSharingTest, NamedLockExcludesOthersAndDiesWithItsProcess)
{
    NamedLock mine(QStringLiteral("L"));
    NamedLock other(QStringLiteral("L"));
    ASSERT_TRUE(mine.tryLock());
    EXPECT_FALSE(other.tryLock());
    mine.unlock();
    EXPECT_TRUE(other.tryLock());
    other.unlock();

    const pid_t child = fork();
    // The child only takes the lock and sleeps until it is killed. It would leave through _exit,
    // so it never runs the test program's own cleanup a second time.
    if (child == 0) {
        NamedLock held(QStringLiteral("L"));
        held.lock();
        pause();
        _exit(0);
    }
    NamedLock probe(QStringLiteral("L"));
    // Failing to get the lock is the sign that the child now holds it. Until then the probe gives
    // the lock back at once, or the child could never take it.
    ASSERT_TRUE(eventually([&] {
        if (!probe.tryLock())
            return true;
        probe.unlock();
        return false;
    }));
    kill(child, SIGKILL);
    // Waiting for the child makes sure that it is really gone before the lock is tried, and also
    // clears away its process entry.
    waitpid(child, nullptr, 0);
    EXPECT_TRUE(probe.tryLock());
}

// The lock folder keeps no files of holders that have gone: the last one takes the file along, and a
// process that was waiting on the file meanwhile holds the lock that others see, not a removed file.
TEST_F(CableSharingTest, LockFilesGoWithTheirLastHolder)
{
    const QString file = NamedLock::pathFor(QStringLiteral("L"));
    NamedLock first(QStringLiteral("L")), second(QStringLiteral("L"));
    ASSERT_TRUE(first.lockShared());
    ASSERT_TRUE(second.lockShared());
    first.unlock();
    EXPECT_TRUE(QFile::exists(file)) << "removed under another holder";
    second.unlock();
    EXPECT_FALSE(QFile::exists(file));

    {
        SharedStatusBlock block;
        ASSERT_TRUE(block.openOrCreate());
    }
    const QStringList ours{QStringLiteral("kivocps-") + NamedLock::ipcPrefix() + QLatin1Char('*')};
    EXPECT_EQ(QDir(NamedLock::lockFolder()).entryList(ours, QDir::Files), QStringList());

    int go[2], ready[2];
    ASSERT_EQ(pipe(go), 0);
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork(); // before the lock: a child would share the parent's open lock file
    if (child == 0) {
        char c;
        if (read(go[0], &c, 1) != 1)
            _exit(1);
        NamedLock waiter(QStringLiteral("L"));
        waiter.lock(); // waits for the parent, whose unlock removes the file it opened
        (void)!write(ready[1], "x", 1);
        pause();
        _exit(0);
    }
    ASSERT_TRUE(first.lock());
    ASSERT_EQ(write(go[1], "x", 1), 1);
    std::this_thread::sleep_for(100ms); // the child is waiting on the file by now
    first.unlock();
    char c;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    NamedLock probe(QStringLiteral("L"));
    EXPECT_FALSE(probe.tryLock()) << "two holders of one lock";
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    for (int fd : {go[0], go[1], ready[0], ready[1]})
        ::close(fd);
    EXPECT_TRUE(probe.tryLock());
}

TEST_F(CableSharingTest, OnePollerAmongInstancesAndReadyFollowsTheBlock)
{
    // -1 means that no report has come yet, which is neither ready nor not ready. The values are
    // atomic because the callbacks may run on a monitor's thread while the test reads them.
    std::atomic<int> ready1{-1}, ready2{-1};
    CableMonitor first(sharing(QStringLiteral("sim:") + radioFile));
    CableMonitor second(sharing(QStringLiteral("sim:") + radioFile));
    first.setReadyCallback(nullptr, [&](bool r) { ready1 = r; });
    second.setReadyCallback(nullptr, [&](bool r) { ready2 = r; });
    first.start();
    // The second monitor starts only once the first is known to poll, so the later checks can rely
    // on which of the two has the role.
    ASSERT_TRUE(eventually([&] { return first.runsPoller(); }));
    second.start();
    EXPECT_TRUE(eventually([&] { return ready1 == 1 && ready2 == 1; }));
    EXPECT_FALSE(second.runsPoller());
    EXPECT_EQ(blockField(SharedStatusBlock::PollerActive), 1);
    EXPECT_EQ(blockField(SharedStatusBlock::DeviceCount), 1);

    // A transfer in any instance: every monitor reports not ready.
    {
        // The mark lasts for this block only; its destructor clears the busy field, which is
        // checked right after the closing brace.
        TransferBusyMark mark;
        mark.begin();
        EXPECT_TRUE(eventually([&] { return ready1 == 0 && ready2 == 0; }));
        std::this_thread::sleep_for(100ms); // several poller periods: a live mark is never cleared
        EXPECT_EQ(blockField(SharedStatusBlock::TransferBusy), 1);
    }
    EXPECT_EQ(blockField(SharedStatusBlock::TransferBusy), 0);
    EXPECT_TRUE(eventually([&] { return ready1 == 1 && ready2 == 1; }));

    // A mark left by an instance that died mid-transfer (nobody holds the transfer lock) is cleared.
    SharedStatusBlock::writeField(SharedStatusBlock::TransferBusy, 1);
    // The value was written directly without taking the transfer lock, which is how a mark looks
    // when its owner has died. The poller is what has to notice and clear it.
    EXPECT_TRUE(eventually([&] { return blockField(SharedStatusBlock::TransferBusy) == 0; }));
    EXPECT_TRUE(eventually([&] { return ready1 == 1 && ready2 == 1; }));

    // The poller's instance shuts down: the other one takes over.
    first.stop();
    EXPECT_TRUE(eventually([&] { return second.runsPoller(); }));
    EXPECT_TRUE(eventually([&] { return blockField(SharedStatusBlock::PollerActive) == 1; }));
    second.stop();
    EXPECT_EQ(blockField(SharedStatusBlock::PollerActive), -1); // the last instance took the block with it
}

// The first half polls a device path that does not exist and must count 0 cables. The second half
// fakes a count of 2, and neither state may be reported as ready.
TEST_F(CableSharingTest, TwoCablesOrNoneAreNotReady)
{
    std::atomic<int> ready{-1};
    std::atomic<int> reports{0};
    CableMonitor monitor(sharing(QStringLiteral("tty:/nonexistent/kivocps-cable")));
    monitor.setReadyCallback(nullptr, [&](bool r) {
        ready = r;
        ++reports;
    });
    monitor.start();
    // Waits for several reports, so that the state checked is a settled one and not just the
    // first.
    ASSERT_TRUE(eventually([&] { return reports > 3; }));
    EXPECT_EQ(ready, 0);
    EXPECT_EQ(blockField(SharedStatusBlock::DeviceCount), 0);
    monitor.stop();

    // The poller has stopped; a count of two written by hand (into a block held as an instance
    // holds it) is what a monitor sees.
    SharedStatusBlock held;
    ASSERT_TRUE(held.openOrCreate());
    SharedStatusBlock::writeField(SharedStatusBlock::CableConnected, 1);
    SharedStatusBlock::writeField(SharedStatusBlock::DeviceCount, 2);
    SharedStatusBlock::writeField(SharedStatusBlock::PollerActive, 1);
    // While the test holds the poller's lock the watcher cannot take that role, so the values
    // written by hand are not replaced by a real count of the simulated cable.
    NamedLock fakePoller(QString::fromLatin1(NamedLock::PollerLock));
    ASSERT_TRUE(fakePoller.tryLock());
    CableMonitor watcher(sharing(QStringLiteral("sim:") + radioFile));
    // Reset so that the wait below counts only the watcher's reports. The callback stores ready
    // before it raises the counter, so ready holds the watcher's answer by then.
    reports = 0;
    watcher.setReadyCallback(nullptr, [&](bool r) {
        ready = r;
        ++reports;
    });
    watcher.start();
    ASSERT_TRUE(eventually([&] { return reports > 3; }));
    EXPECT_EQ(ready, 0);
    // The watcher did read the block: it knows of two cables and still reports not ready, though
    // the connected field is 1.
    EXPECT_EQ(watcher.sharing().deviceCount, 2);
    EXPECT_FALSE(watcher.runsPoller());
    watcher.stop();
}

// One instance of the program in a process of its own (the share helper), and what it has said.
struct HelperInstance {
    explicit HelperInstance(const QString& cable)
    {
        process.start(QStringLiteral(RADIO_SHARE_HELPER), {cable});
        EXPECT_TRUE(process.waitForStarted());
    }
    ~HelperInstance()
    {
        // Closing the helper's input is the signal for a normal end, and it gets up to 12 seconds
        // for it. A helper that was killed is no longer running and is skipped.
        if (process.state() == QProcess::Running) {
            process.closeWriteChannel();
            process.waitForFinished(12000);
        }
    }
    // Waits until the instance has said line; false if it did not in time.
    bool waitFor(const QByteArray& line, int ms = 5000)
    {
        QElapsedTimer timer;
        timer.start();
        // The output is gathered over all calls, so a line that arrived during an earlier wait is
        // found at once. The wait also ends when the process does.
        while (!out.contains(line) && timer.elapsed() < ms && process.state() == QProcess::Running) {
            process.waitForReadyRead(50);
            out += process.readAllStandardOutput();
        }
        return out.contains(line);
    }
    QProcess process;
    QByteArray out;
};

// An instance that has ended, however it ended, leaves no cable state behind: the next one reports
// not ready until its own poller has counted a cable, and a normal end takes the block along.
TEST_F(CableSharingTest, NoBlockOutlivesItsInstances)
{
    for (const bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "killed" : "ended");
        const QByteArray shm = QByteArray("/dev/shm") + SharedStatusBlock().objectName();
        EXPECT_TRUE(shm.endsWith("KivoCPSFileMap-" + QByteArray::number(getuid()))) << shm.constData();
        {
            HelperInstance first(QStringLiteral("sim:") + radioFile);
            ASSERT_TRUE(first.waitFor("ready 1\n"));
            EXPECT_TRUE(QFile::exists(QString::fromLocal8Bit(shm)));
            if (killed) {
                kill(pid_t(first.process.processId()), SIGKILL);
                first.process.waitForFinished();
            }
        }
        if (!killed) {
            EXPECT_FALSE(QFile::exists(QString::fromLocal8Bit(shm)));
        }

        HelperInstance next(QStringLiteral("tty:/nonexistent/kivocps-cable"));
        ASSERT_TRUE(next.waitFor("ready "));
        EXPECT_EQ(next.out.mid(next.out.indexOf("ready "), 8), "ready 0\n") << next.out.constData(); // its first report
    }
}

// Each account has a block of its own: one that root made (sudo) is never another user's.
TEST_F(CableSharingTest, EveryUserHasABlockOfItsOwn)
{
    if (getuid() != 0)
        GTEST_SKIP() << "needs root to act as a second account";
    SharedStatusBlock roots;
    ASSERT_TRUE(roots.openOrCreate());
    roots.setField(SharedStatusBlock::CableConnected, 1);
    const pid_t child = fork();
    if (child == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(3);
        SharedStatusBlock mine;
        if (!mine.openOrCreate() || mine.field(SharedStatusBlock::CableConnected) != 0)
            _exit(1);
        mine.setField(SharedStatusBlock::DeviceCount, 2);
        mine.close(); // _exit runs no destructors
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(roots.field(SharedStatusBlock::DeviceCount), 0);
}

// A block of the user's name that others may write (or that another account made first, so that
// it cannot be removed) would let them watch the transfers and set the cable state: it is refused.
TEST_F(CableSharingTest, ABlockThatIsNotTheUsersOwnIsRefused)
{
    const auto openWithMode = [](const QByteArray& name, mode_t mode) {
        const int fd = shm_open(name.constData(), O_RDWR | O_CREAT, 0600);
        const bool ok = fd >= 0 && fchmod(fd, mode) == 0 && ftruncate(fd, SharedStatusBlock::Size) == 0;
        if (fd >= 0)
            ::close(fd);
        return ok;
    };
    SharedStatusBlock held;
    ASSERT_TRUE(held.openOrCreate());
    ASSERT_TRUE(openWithMode(held.objectName(), 0666));
    SharedStatusBlock second;
    EXPECT_FALSE(second.openExisting());
    EXPECT_FALSE(second.openOrCreate());
    EXPECT_TRUE(second.refusal().contains(QStringLiteral("mode 666"))) << second.refusal().toStdString();
    EXPECT_TRUE(second.refusal().contains(QString::fromUtf8(held.objectName()))) << second.refusal().toStdString();
    held.close();

    if (getuid() != 0)
        GTEST_SKIP() << "needs root to act as a second account";
    // root makes the block of another account's name first
    const QByteArray othersName = "/" + NamedLock::ipcPrefix().toUtf8() + SharedStatusBlock::Name + "-65534";
    ASSERT_TRUE(openWithMode(othersName, 0666));
    const pid_t child = fork();
    if (child == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(3);
        SharedStatusBlock mine;
        _exit(!mine.openOrCreate() && !mine.refusal().isEmpty() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    shm_unlink(othersName.constData());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST_F(CableSharingTest, KilledPollerIsReplacedWithinTwoSeconds)
{
    struct Instance {
        // A QProcess can be neither copied nor moved, so it is held by pointer to keep Instance
        // movable.
        std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
        QByteArray out;
        // Judged from the output gathered so far, so an instance counts as poller from then on,
        // even after its death, until its output is cleared.
        bool poller() const { return out.contains("poller "); }
    };
    std::vector<Instance> instances(3);
    for (auto& i : instances) {
        i.process->start(QStringLiteral(RADIO_SHARE_HELPER), {QStringLiteral("sim:") + radioFile});
        ASSERT_TRUE(i.process->waitForStarted());
    }
    // Nothing runs an event loop here, so helper output arrives only while this waits for it, up
    // to 5 ms for each running instance.
    const auto pump = [&] {
        for (auto& i : instances)
            if (i.process->state() == QProcess::Running) {
                i.process->waitForReadyRead(5);
                i.out += i.process->readAllStandardOutput();
            }
    };
    const auto pollers = [&] {
        return std::count_if(instances.begin(), instances.end(), [](const Instance& i) { return i.poller(); });
    };
    ASSERT_TRUE(eventually([&] { pump(); return pollers() >= 1; }, 5000ms));
    // Give the others a few periods to (wrongly) start one too.
    const auto settle = std::chrono::steady_clock::now() + 2500ms;
    while (std::chrono::steady_clock::now() < settle)
        pump();
    // Exactly one of the three may have claimed the role by now. Its position is not fixed, as it
    // depends on which helper got the lock first.
    ASSERT_EQ(pollers(), 1);
    auto victim = std::find_if(instances.begin(), instances.end(), [](const Instance& i) { return i.poller(); });
    EXPECT_TRUE(victim->out.contains("ready 1"));

    // Started before the kill, so the measured time covers noticing the loss, taking the lock and
    // announcing the new poller.
    QElapsedTimer timer;
    timer.start();
    kill(pid_t(victim->process->processId()), SIGKILL);
    victim->process->waitForFinished();
    // Drops the dead poller's announcement. Otherwise the count would still be 1 from the victim
    // and the replacement would seem to be there at once.
    victim->out.clear();
    // Waits for up to 4 seconds although only 2 are allowed, so a slow takeover is reported with
    // its actual time.
    const bool replaced = eventually([&] { pump(); return pollers() == 1; }, 4000ms);
    const qint64 took = timer.elapsed();
    EXPECT_TRUE(replaced);
    EXPECT_LT(took, 2000);
    // Keeps reading for a while longer, since the remaining instance might wrongly start polling
    // as well, which would bring the count to 2.
    const auto more = std::chrono::steady_clock::now() + 1500ms;
    while (std::chrono::steady_clock::now() < more)
        pump();
    EXPECT_EQ(pollers(), 1);
    EXPECT_EQ(blockField(SharedStatusBlock::PollerActive), 1);

    for (auto& i : instances)
        if (i.process->state() == QProcess::Running) {
            // The survivors are ended the normal way, and each must finish by itself within the 12
            // seconds.
            i.process->closeWriteChannel();
            EXPECT_TRUE(i.process->waitForFinished(12000));
        }
}
