/*
 * Runs the command-line program as a child process on the hives of a test installation and hands
 * back its exit code, output and error text. runCli starts it in one of four ways: with a
 * pseudo-terminal as standard error, plainly, inside a mount namespace on a filled tmpfs, or under
 * a file size limit of zero. The probe fullDiskIsTmpfs chooses between the last two, and after the
 * run it decides whether the folder's files have to be moved back into place.
 */
#include "CliRunner.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>

namespace kivo::test {

QString cliProgram() { return QStringLiteral(KIVOCPS_CLI); }

namespace {

// Runs "$@" with $1 on a full tmpfs that starts with $2's files; $2 gets what $1 held afterwards.
const char* const FullDiskScript = R"(
dir=$1; seed=$2; shift 2
mount -t tmpfs -o size=64k kivocps-full "$dir" || exit 125
cp -a "$seed"/. "$dir"/ && rm -rf "$seed"/* "$seed"/.[!.]* 2>/dev/null
cat /dev/zero > "$dir/.fill" 2>/dev/null
"$@"; rc=$?
rm -f "$dir/.fill"; cp -a "$dir"/. "$seed"/
exit $rc
)";

// QDir::rename does not replace an existing folder, so the target is deleted first and whatever it
// held is lost.
void moveContents(const QString& from, const QString& to)
{
    QDir target(to);
    target.removeRecursively();
    QDir().rename(from, to);
}

} // namespace

bool fullDiskIsTmpfs()
{
    // The static keeps the first answer for the life of the process. The trial mount disappears
    // with its namespace, so the real /tmp is untouched. A missing unshare or a wait over ten
    // seconds counts as no.
    static const bool usable = [] {
        QProcess p;
        p.start(QStringLiteral("unshare"), {QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"),
                                            QStringLiteral("mount -t tmpfs -o size=4k none /tmp")});
        return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }();
    return usable;
}

CliRun runCli(const TestInstallation& install, const QStringList& args, const CliOptions& options)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& name : options.unset)
        env.remove(name);
    // Only the first equals sign separates, so A=B=C sets A to B=C. Additions come after removals:
    // a name in both lists ends up set.
    for (const QString& entry : options.environment)
        env.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
    QProcess p;
    p.setProcessEnvironment(env);
    if (!options.outputFile.isEmpty())
        p.setStandardOutputFile(options.outputFile);
    const QStringList cliArgs = QStringList{QStringLiteral("--machine-hive"), install.machineHive(),
                                            QStringLiteral("--user-hive"), install.userHive()} +
                                args;
    const QString seed = options.fullDisk + QStringLiteral(".seed");
    int terminal = -1; // the master side of standard error's pseudo-terminal
    if (options.stderrTerminal) {
        terminal = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        EXPECT_TRUE(terminal >= 0 && grantpt(terminal) == 0 && unlockpt(terminal) == 0);
        // ptsname returns a static buffer, so the name is copied here, before the fork, and
        // captured by value.
        const QByteArray slave = ptsname(terminal);
        // The modifier runs in the child after QProcess has set up its own channels, so the
        // terminal replaces the error pipe.
        p.setChildProcessModifier([slave] {
            const int fd = ::open(slave.constData(), O_RDWR | O_NOCTTY);
            ::dup2(fd, STDERR_FILENO);
            ::close(fd);
        });
        p.start(cliProgram(), cliArgs);
    } else if (options.fullDisk.isEmpty()) {
        p.start(cliProgram(), cliArgs);
    } else if (fullDiskIsTmpfs()) {
        // Inside the namespace the program runs as root: the lock folder of the test's user is not its own.
        const QString runtime = options.fullDisk + QStringLiteral(".run");
        QDir().mkpath(runtime);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        // The process holds a copy of the environment from before this change, so it is handed
        // over again.
        p.setProcessEnvironment(env);
        QDir().mkpath(options.fullDisk);
        // The folder with its files becomes the seed, and an empty one takes its place as the
        // mount point.
        QDir().rename(options.fullDisk, seed);
        QDir().mkpath(options.fullDisk);
        // The second sh becomes $0 of the script, so the folder is $1, the seed $2, and the
        // program with its arguments follows.
        p.start(QStringLiteral("unshare"), QStringList{QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"),
                                                       QString::fromLatin1(FullDiskScript), QStringLiteral("sh"),
                                                       options.fullDisk, seed, cliProgram()} +
                                               cliArgs);
    } else {
        p.setChildProcessModifier([] {
            // Limits and ignored signals survive exec, and setting them in the child leaves the
            // test process unlimited.
            const struct rlimit none {0, 0};
            ::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails instead of ending the program
            ::setrlimit(RLIMIT_FSIZE, &none);
        });
        p.start(cliProgram(), cliArgs);
    }
    if (!p.waitForStarted()) {
        ADD_FAILURE() << "kivocps-cli did not start: " << p.errorString().toStdString();
        return {};
    }
    if (!options.input.isEmpty())
        p.write(options.input);
    p.closeWriteChannel();
    // A terminal holds only a few kilobytes: it is read while the program runs.
    QByteArray terminalBytes;
    // Only the first poll waits; later ones return at once, so the loop ends when nothing more is
    // queued.
    const auto drain = [&](int waitMs) {
        pollfd fd{terminal, POLLIN, 0};
        char buffer[4096];
        while (::poll(&fd, 1, waitMs) > 0 && (fd.revents & POLLIN)) {
            const ssize_t n = ::read(terminal, buffer, sizeof buffer);
            if (n <= 0)
                break;
            terminalBytes.append(buffer, n);
            waitMs = 0;
        }
    };
    bool ended = false;
    if (terminal >= 0) {
        QElapsedTimer clock;
        clock.start();
        while (!(ended = p.waitForFinished(10)) && clock.elapsed() < options.timeoutMs)
            drain(10);
        // Picks up what was written between the last round and the end of the program.
        drain(0);
        ::close(terminal);
    } else {
        ended = p.waitForFinished(options.timeoutMs);
    }
    EXPECT_TRUE(ended) << "kivocps-cli " << args.join(QLatin1Char(' ')).toStdString() << " did not end in time";
    if (!ended) {
        p.kill();
        p.waitForFinished();
    }
    if (!options.fullDisk.isEmpty() && fullDiskIsTmpfs())
        moveContents(seed, options.fullDisk);
    CliRun run;
    // A program that exits with 3 gives 3, also through the shell script, which passes its code
    // on.
    run.code = ended && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.out = QString::fromUtf8(p.readAllStandardOutput());
    run.err = terminal >= 0 ? QString::fromUtf8(terminalBytes) : QString::fromUtf8(p.readAllStandardError());
    return run;
}

} // namespace kivo::test
