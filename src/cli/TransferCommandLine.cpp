/*
 * Carries a transfer command from its shared options to its exit code. takeOptions fills the
 * prompter and the trace path, start builds the controller from what makeSetup gathers, the caller
 * runs a command on it, and exitCode closes the progress bar and maps the result. The setup holds
 * pointers to members of this object, so the object must outlive any controller built from it.
 * takeOptions has to come before start, because the trace path and the answers are used from there
 * on.
 */
#include "cli/TransferCommandLine.h"

#include "cli/CliCommand.h"
#include "cli/CliContext.h"

#include "platform/CheckedFileReader.h"
#include "platform/Hive.h"
#include "platform/HiveLocations.h"
#include "platform/MessageNumbers.h"
#include "platform/StringTable.h"
#include "settings/AppEnvironment.h"
#include "transfer/DemoRadio.h"
#include "transfer/TraceTransport.h"
#include "radio/CableInventory.h"

namespace kivo::cli {

namespace {

// A password file holds one short line; anything much larger is no password file.
constexpr qint64 PasswordFileLimit = 4096;

} // namespace

const char* const TransferCommandLine::OptionHelp =
    "  --password P   the radio's codeplug password, when it has one (other users can see a command\n"
    "                 line: --password-file FILE or $KIVOCPS_PASSWORD keep it out of it)\n"
    "  --password-file FILE  the password is the first line of FILE\n"
    "  --yes, --no    the answer to every question (a question no option answers stops the command\n"
    "                 with exit code 2 and its text on stderr)\n"
    "  --ask          ask unanswered questions on the terminal when one is attached\n"
    "  --trace FILE   append every byte sent and received, with time and frame, to FILE";

// The stream is kept by reference and also given to the prompter, so it must outlive this object.
TransferCommandLine::TransferCommandLine(QTextStream& err, QString machineHive, QString userHive)
    : m_err(err), m_prompter(err), m_machineHive(std::move(machineHive)), m_userHive(std::move(userHive))
{
}

// Members are destroyed in reverse order of declaration: the controller, declared last, goes
// first, while the log, backups and prompter it points to still exist. Keep it last.
TransferCommandLine::~TransferCommandLine() = default;

bool TransferCommandLine::takeOptions(QStringList& args, QString* error)
{
    // Arguments not known here are collected in their order for the command's own parsing. On an
    // error args stays as it was, since it is replaced only at the end.
    QStringList rest;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == QLatin1String("--yes") || a == QLatin1String("--no")) {
            // When both are given, the later one on the command line wins.
            m_prompter.answerAll = a == QLatin1String("--yes") ? Prompter::Yes : Prompter::No;
        } else if (a == QLatin1String("--ask")) {
            m_prompter.interactive = CommandLinePrompter::stdinIsTerminal();
        } else if (a == QLatin1String("--password") || a == QLatin1String("--password-file")
                   || a == QLatin1String("--trace")) {
            // Only the presence of a next argument is checked, not its look: "--password --yes"
            // takes "--yes" as the password.
            if (!hasValue) {
                *error = QStringLiteral("%1 needs a value").arg(a);
                return false;
            }
            if (a == QLatin1String("--password")) {
                m_prompter.password = args[i + 1];
            } else if (a == QLatin1String("--password-file")) {
                QByteArray bytes;
                const auto read = CheckedFileReader::read(args[i + 1], PasswordFileLimit, bytes);
                if (!read.ok()) {
                    *error = StringTable::Process().Format(Msg::CannotRead, {args[i + 1], read.reason});
                    return false;
                }
                // Only the first line counts. The trimming below also removes the carriage return
                // of a Windows line end and outer blanks, so "abc \r\n" gives "abc".
                if (const qsizetype end = bytes.indexOf('\n'); end >= 0)
                    bytes.truncate(end);
                m_prompter.password = QString::fromUtf8(bytes).trimmed();
            } else {
                m_tracePath = args[i + 1];
            }
            // Steps over the value, which would otherwise be read as an argument of its own.
            ++i;
        } else {
            rest << a;
        }
    }
    args = rest;
    // The environment variable is only a fallback; a password from an option comes first.
    if (!m_prompter.password && qEnvironmentVariableIsSet("KIVOCPS_PASSWORD"))
        m_prompter.password = qEnvironmentVariable("KIVOCPS_PASSWORD");
    m_prompter.progressBar = CommandLinePrompter::stderrIsTerminal();
    return true;
}

TransferRecorder* TransferCommandLine::openLog(const AppEnvironment* app)
{
    const Hive* user = app ? &app->userHive() : nullptr;
    std::unique_ptr<Hive> own;
    if (!user) { // the radio alone: the user's settings all the same
        own = std::make_unique<Hive>(HiveLocations::resolve(m_machineHive, m_userHive).userHive, Hive::Access::ReadOnly);
        user = own.get();
    }
    m_log = std::make_unique<ProgrammingLog>(ProgrammingLog::Options{.server = ProgrammingLog::storedServer(*user)});
    // The bar is ended first so that the notice does not land in the middle of it.
    QObject::connect(m_log.get(), &ProgrammingLog::notice, [this](int, const QString& text) {
        m_prompter.endBar();
        m_err << text << Qt::endl;
    });
    // A log that does not open is no reason to stop: the message is printed, null is returned and
    // the transfer runs without a recorder.
    if (QString error; !m_log->open(&error)) {
        m_err << error << Qt::endl;
        m_log.reset();
    }
    return m_log.get();
}

bool TransferCommandLine::makeSetup(const AppEnvironment* app, const ProfileEnvironment* profile, const QString& cableSpec,
                                    TransferController::Setup& setup)
{
    // A copy is kept because newDocument below uses it later, when the caller's profile may be
    // gone.
    if (profile)
        m_profile = *profile;
    if (app) {
        setup.catalog = &app->catalog();
        setup.modelRegions = app->modelRegions();
    }
    setup.prompter = &m_prompter;
    if (cableSpec.isEmpty())
        return false; // CliContext::cableSpec() said why
    setup.cableSpec = cableSpec;
    // A "sim:" cable is no hardware, so the inventory is not asked. For a real one, several
    // matching cables stop the command, while the braille message is only a warning.
    if (!cableSpec.startsWith(QLatin1String("sim:"))) {
        // The cable's own troubles said before anything is sent.
        const CableInventory inventory;
        if (const QString several = inventory.severalCablesFor(cableSpec); !several.isEmpty()) {
            m_err << "error: " << several << Qt::endl;
            return false;
        }
        if (const QString warning = inventory.brailleWarning(); !warning.isEmpty())
            m_err << "warning: " << warning << Qt::endl;
    }
    m_prompter.tracing = !m_tracePath.isEmpty();
    // The hint needs the installation for the names of the demo radios, and it is pointless when a
    // demo radio is already chosen.
    if (app && !cableSpec.startsWith(QLatin1String("sim:")))
        if (const QStringList demos = DemoRadios(*app).names(); !demos.isEmpty())
            m_prompter.noCableHint = StringTable::Process().Format(Msg::TryDemoRadio, {demos.first(), demos.join(QStringLiteral(", "))});
    // The result is kept for exitCode, which treats an empty one as nothing to keep.
    m_demoCopy = DemoRadios::copyIn(cableSpec);
    setup.backups = &m_backups;
    setup.recorder = openLog(app);
    setup.newDocument = [this] { return std::make_unique<CKivoCPSDoc>(m_profile); };
    // The trace file was asked for expressly, so failing to open it stops the set-up, unlike the
    // log above.
    if (!m_tracePath.isEmpty()) {
        auto trace = std::make_shared<TraceLog>();
        QString error;
        if (!trace->open(m_tracePath, &error)) {
            m_err << error << Qt::endl;
            return false;
        }
        setup.trace = trace;
    }
    return true;
}

bool TransferCommandLine::start(const AppEnvironment* app, const ProfileEnvironment* profile, const QString& cableSpec)
{
    TransferController::Setup setup;
    if (!makeSetup(app, profile, cableSpec, setup))
        return false;
    m_controller = std::make_unique<TransferController>(std::move(setup));
    QObject::connect(m_controller.get(), &TransferController::commandProgress,
                     [this](int percent, const QString& step) { m_prompter.showProgress(percent, step); });
    return true;
}

// Call this once the transfer has ended, failed ones included, since the demo radio's state is
// stored here. A failure to store it is printed but does not change the code. An unsuccessful
// result gives 2 when a question was left unanswered, otherwise 1.
int TransferCommandLine::exitCode(TransferController::Result result)
{
    m_prompter.endBar();
    if (QString error; !m_demoCopy.isEmpty() && !DemoRadios::keep(m_demoCopy, &error))
        m_err << error << Qt::endl;
    if (result == TransferController::Succeeded)
        return ExitOk;
    return m_prompter.unanswered() ? ExitUsage : ExitFailure;
}

int TransferCommandLine::exitCode(TransferController::Result result, CliContext& ctx, const QString& done)
{
    const int code = exitCode(result);
    if (code == ExitOk)
        ctx.done(done);
    return code;
}

} // namespace kivo::cli
