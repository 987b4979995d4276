/*
 * Serves a simulated radio on a pseudo-terminal that another program can open like a serial port.
 * The arguments are sorted into fault options, the save switch and a file, and a name that is no
 * file may stand for a demo radio. A single loop then passes bytes between the terminal and the
 * simulator, timed by when each answer is due. It ends on a stop signal or a pulled cable, and the
 * memory is written back afterwards if saving is on.
 */
#include "cli/CliCommand.h"
#include "cli/CliContext.h"
#include "platform/MessageNumbers.h"
#include "platform/StringTable.h"
#include "radio/SimulatedRadio.h"
#include "settings/AppEnvironment.h"
#include "transfer/DemoRadio.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace kivo::cli {
namespace {

// Set by the signal handler and read by the serve loop. volatile sig_atomic_t is the type the
// language allows a handler to write to, so the handler does nothing more than this.
volatile std::sig_atomic_t stopRequested = 0;

void requestStop(int) { stopRequested = 1; }

// "--drop-byte N" and "--drop-byte=N" become the simulator's "drop-byte=N".
bool faultOptions(QStringList args, QStringList& options, bool& save, QString& file, QString& error)
{
    // Options that stand alone. Without this list "--timing" would swallow the next argument as
    // its value.
    static const QStringList flags = {QStringLiteral("timing"), QStringLiteral("refuse-writes")};
    while (!args.isEmpty()) {
        const QString arg = args.takeFirst();
        if (arg == QLatin1String("--save")) {
            save = true;
        } else if (arg.startsWith(QLatin1String("--"))) {
            // "--drop-byte 5" gives the name "drop-byte", which takes the next argument and
            // becomes "drop-byte=5"; "--drop-byte=5" already holds its value and passes as it is.
            // Names are not checked here, so an unknown one is left to Faults::parse.
            const QString name = arg.mid(2);
            if (name.contains(QLatin1Char('=')) || flags.contains(name))
                options << name;
            else if (!args.isEmpty())
                options << name + QLatin1Char('=') + args.takeFirst();
            else {
                error = QStringLiteral("option %1 needs a value").arg(arg);
                return false;
            }
        } else if (file.isEmpty()) {
            file = arg;
        } else {
            error = QStringLiteral("unexpected argument %1").arg(arg);
            return false;
        }
    }
    return true;
}

QString cliOptionHelp()
{
    // Only lines indented by two spaces get the dashes: "  drop-byte=N" becomes "  --drop-byte=N".
    // A line break at the end of the help survives as an empty last element, which the join turns
    // back into a line break.
    QStringList lines = SimulatedRadio::Faults::optionHelp().split(QLatin1Char('\n'));
    for (QString& line : lines)
        if (line.startsWith(QLatin1String("  ")))
            line = QStringLiteral("  --") + line.mid(2);
    return lines.join(QLatin1Char('\n')) + QStringLiteral("  --save              write the memory back to RADIOFILE on exit\n");
}

int simulate(CliContext& ctx, QStringList args)
{
    QStringList options;
    bool save = false;
    QString file, error;
    SimulatedRadio::Faults faults;
    // The tests run from left to right. A missing file leaves error empty, and this is how the
    // usage text is chosen over a specific message.
    if (!faultOptions(args, options, save, file, error) || file.isEmpty()
        || !SimulatedRadio::Faults::parse(options, faults, &error)) {
        ctx.error(error.isEmpty() ? QStringLiteral("usage: kivocps-cli simulate RADIOFILE [options]") : error);
        return ExitUsage;
    }
    // A demo radio by template name ("demo:NAME", or NAME where no such file is) serves the
    // user's copy and keeps what was written to it.
    const bool demo = file.startsWith(QLatin1String("demo:"));
    if (demo || !QFileInfo::exists(file)) {
        const AppEnvironment* env = ctx.environment();
        if (!env)
            return ExitFailure;
        // mid(5) cuts off the five characters of "demo:".
        const QString copy = DemoRadios(*env).copyOf(demo ? file.mid(5) : file, &error);
        // A plain name that is neither a file nor a demo radio is kept as it is; loading it below
        // then fails and reports it. Only the explicit "demo:" form stops here.
        if (!copy.isEmpty()) {
            file = copy;
            save = true;
        } else if (demo) {
            ctx.error(error);
            return ExitFailure;
        }
    }
    SimulatedRadio radio;
    if (!radio.load(file, &error)) {
        ctx.error(StringTable::Process().Format(Msg::SimulatedRadioUnusable, {file, error}));
        return ExitFailure;
    }
    radio.setFaults(faults);
    radio.setRealClock(true);

    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    // The other end of a pseudo-terminal cannot be opened before grantpt and unlockpt have
    // succeeded on this one.
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        ctx.error(QStringLiteral("Cannot create a pseudo-terminal"));
        return ExitFailure;
    }
    // ptsname returns a static buffer that a later call may overwrite, so the path is copied into
    // the byte array.
    const QByteArray path = ptsname(master);
    termios t{};
    tcgetattr(master, &t);
    // Raw mode turns off echo, line editing and the translation of control characters, any of
    // which would change or repeat the binary bytes of the protocol.
    cfmakeraw(&t);
    tcsetattr(master, TCSANOW, &t);
    // Holding the other end open keeps the terminal alive between the clients' connections.
    const int keeper = ::open(path.constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    // Without O_NONBLOCK a write to a full terminal would hang the loop, and a stop request would
    // go unnoticed.
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);

    std::printf("%s\n", path.constData());
    // Output to a pipe is held back in blocks, so without the flush a program that starts this
    // command would wait for the path while the loop is already running.
    std::fflush(stdout);
    // From here on these signals end the loop and not the process, so the terminal is closed and
    // the memory can still be saved.
    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);

    quint8 buffer[512];
    while (!stopRequested) {
        // Woken to the microsecond: a byte goes out when the wire has carried it, as a radio's would.
        const qint64 next = radio.nextDueUs();
        // A negative due time means nothing is waiting. An answer due in 1200 microseconds gives a
        // wait of 1200, an overdue one 0, and one due in 200000 is cut to 50000. The upper limit
        // also bounds how long a stop request can go unseen if its signal arrives just before the
        // wait.
        const qint64 waitUs = next < 0 ? 50000 : std::clamp<qint64>(next - radio.nowUs(), 0, 50000);
        // ppoll wants seconds and nanoseconds: 1200 microseconds become 0 s and 1200000 ns.
        const timespec wait{time_t(waitUs / 1000000), long(waitUs % 1000000) * 1000};
        pollfd p{master, POLLIN, 0};
        if (::ppoll(&p, 1, &wait, nullptr) > 0 && (p.revents & POLLIN)) {
            const ssize_t n = ::read(master, buffer, sizeof buffer);
            if (n > 0)
                radio.hostWrite(buffer, int(n));
        }
        // takeDue hands out at most one buffer at a time, so it is called until nothing more is
        // due. The break leaves just this inner loop.
        for (int n; (n = radio.takeDue(buffer, int(sizeof buffer))) > 0;)
            if (::write(master, buffer, size_t(n)) < 0 && errno != EAGAIN)
                break;
        // Tested after the due bytes have gone out, so the client still gets what was sent before
        // the cable was pulled.
        if (radio.cablePulled())
            break; // a pulled cable: the terminal goes away
    }
    ::close(keeper);
    ::close(master);
    // Both ways out of the loop come here, so a pulled cable keeps the written memory just as a
    // stop signal does.
    if (save && !radio.save(file, &error)) {
        ctx.error(error);
        return ExitFailure;
    }
    return ExitOk;
}

CliCommandRegistrar registrar({QStringLiteral("simulate"), QStringLiteral("RADIOFILE [options]"),
                               QStringLiteral("Serve a simulated radio on a pseudo-terminal (for --cable tty:PATH)."),
                               QStringLiteral("Prints the terminal's path on its first line and runs until stopped "
                                              "(Ctrl-C or SIGTERM). The radio answers from the memory of RADIOFILE; "
                                              "--save writes its memory back on exit. RADIOFILE may name an installed "
                                              "demo radio by its template (\"Q5 UHF Display 19 Channels\", or "
                                              "demo:NAME): the user's copy of it is served and keeps what was "
                                              "written. Fault options:\n")
                                   + cliOptionHelp(),
                               simulate});

} // namespace
} // namespace kivo::cli
