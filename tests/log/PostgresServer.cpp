/*
 * Runs a private PostgreSQL server in a temporary folder. The constructor chooses folder and port,
 * the first start creates the database cluster with its settings and password file, and later
 * starts reuse it, so data survives a stop. As root, the server programs run under the account
 * nobody, because PostgreSQL refuses to run as root. PGPASSFILE is changed for the whole test
 * process until the destructor puts it back.
 */
#include "PostgresServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUuid>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kivo::test {

namespace {

// The names of the programs are appended directly, so the slash at the end is needed.
const QString Bin = QStringLiteral("/usr/lib/postgresql/15/bin/");
constexpr uid_t Nobody = 65534;

// Binding to port 0 lets the system choose a free port, which getsockname then reports. The server
// opens no TCP port, so the number only names its socket file in the private folder, and the fixed
// fallback serves as well.
int freePort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    int port = 0;
    if (s >= 0 && ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &length) == 0)
        port = ntohs(a.sin_port);
    if (s >= 0)
        ::close(s);
    return port > 0 ? port : 54329;
}

// Whether the account nobody can reach path (every folder above it searchable by others).
bool reachableByOthers(const QString& path)
{
    for (QFileInfo info(path); !info.isRoot(); info = QFileInfo(info.absolutePath()))
        if (!(info.permissions() & QFileDevice::ExeOther))
            return false;
    return true;
}

bool asRoot() { return ::geteuid() == 0; }

} // namespace

// An empty result means that all three programs are there; otherwise the text names the first one
// missing and suits a skip message.
QString PostgresServer::missingBinaries()
{
    for (const char* name : {"initdb", "pg_ctl", "postgres"})
        if (!QFileInfo(Bin + QLatin1String(name)).isExecutable())
            return QStringLiteral("PostgreSQL server binaries not installed (%1%2); scripts/install-deps.sh installs postgresql")
                .arg(Bin, QLatin1String(name));
    return QString();
}

PostgresServer::PostgresServer()
{
    QString base = QDir::tempPath();
    // TMPDIR may lie in a private home folder that nobody cannot enter, so /tmp is used instead.
    if (asRoot() && !reachableByOthers(base))
        base = QStringLiteral("/tmp");
    m_dir = std::make_unique<QTemporaryDir>(base + QStringLiteral("/kivo-pg-XXXXXX"));
    // QTemporaryDir makes the folder for its owner alone, so it has to be handed over before
    // nobody can create files in it.
    if (asRoot())
        [[maybe_unused]] const int ignored = ::chown(QFile::encodeName(m_dir->path()).constData(), Nobody, Nobody);
    m_port = freePort();
    // Kept apart from the value because qgetenv gives an empty result both for an unset variable
    // and for one set to nothing.
    m_hadPassFile = qEnvironmentVariableIsSet("PGPASSFILE");
    m_oldPassFile = qgetenv("PGPASSFILE");
}

// The body runs before the members are destroyed, so the server stops before its folder is
// deleted.
PostgresServer::~PostgresServer()
{
    stop();
    if (m_hadPassFile)
        qputenv("PGPASSFILE", m_oldPassFile);
    else
        qunsetenv("PGPASSFILE");
}

// libpq takes a host that begins with a slash as the folder of a Unix socket.
QString PostgresServer::address() const
{
    return QStringLiteral("postgresql://kivo@/postgres?host=%1&port=%2").arg(m_dir->path()).arg(m_port);
}

QString PostgresServer::passwordFile() const { return m_dir->filePath(QStringLiteral("pgpass")); }

bool PostgresServer::run(const QString& program, const QStringList& args, QString* error)
{
    QProcess p;
    // The account nobody may have no access to the caller's current folder, so the program starts
    // in the server's own.
    p.setWorkingDirectory(m_dir->path());
    p.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Keeps the messages of the tools untranslated.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    p.setProcessEnvironment(env);
    // setpriv changes user and group and also drops root's additional groups before it starts the
    // program.
    if (asRoot())
        p.start(QStringLiteral("setpriv"), QStringList{QStringLiteral("--reuid=%1").arg(Nobody), QStringLiteral("--regid=%1").arg(Nobody),
                                                       QStringLiteral("--clear-groups"), Bin + program} + args);
    else
        p.start(Bin + program, args);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        if (error)
            *error = program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(p.readAll()) + p.errorString();
        return false;
    }
    return true;
}

bool PostgresServer::initialise(QString* error)
{
    // Id128 gives 32 hexadecimal digits, so the password holds no colon or backslash that would
    // need escaping in the password file.
    const QByteArray password = QUuid::createUuid().toByteArray(QUuid::Id128);
    // The superuser's password for initdb, readable only by the server's account, removed at once.
    const QString pwfile = m_dir->filePath(QStringLiteral("initdb-password"));
    {
        QFile f(pwfile);
        if (!f.open(QIODevice::WriteOnly) || f.write(password + '\n') < 0)
            return false;
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    if (asRoot())
        [[maybe_unused]] const int ignored = ::chown(QFile::encodeName(pwfile).constData(), Nobody, Nobody);
    const bool made = run(QStringLiteral("initdb"),
                          {QStringLiteral("-D"), m_dir->filePath(QStringLiteral("data")), QStringLiteral("-U"), QStringLiteral("kivo"),
                           QStringLiteral("--pwfile=") + pwfile, QStringLiteral("--auth=scram-sha-256"), QStringLiteral("-E"),
                           QStringLiteral("UTF8"), QStringLiteral("--locale=C"), QStringLiteral("--no-sync")},
                          error);
    // Comes before the result is checked, so the file also goes when initdb fails.
    QFile::remove(pwfile);
    if (!made)
        return false;
    QFile conf(m_dir->filePath(QStringLiteral("data/postgresql.conf")));
    if (!conf.open(QIODevice::Append))
        return false;
    // Appended lines win over earlier ones for the same setting. The empty listen_addresses leaves
    // just the socket, and fsync can be off because the data is thrown away.
    conf.write(QStringLiteral("listen_addresses = ''\nport = %1\nunix_socket_directories = '%2'\nfsync = off\n")
                   .arg(m_port)
                   .arg(m_dir->path())
                   .toUtf8());
    conf.close();
    QFile pass(passwordFile());
    if (!pass.open(QIODevice::WriteOnly))
        return false;
    // libpq ignores a password file that group or others can access. Its owner stays the test's
    // account, which is the one that connects.
    pass.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The fields are host, port, database, user and password; the stars match any value.
    pass.write("*:*:*:kivo:" + password + '\n');
    pass.close();
    qputenv("PGPASSFILE", QFile::encodeName(passwordFile()));
    m_initialised = true;
    return true;
}

bool PostgresServer::start(QString* error)
{
    if (m_running)
        return true;
    if (!m_initialised && !initialise(error))
        return false;
    // -w waits until the server accepts connections, so a test can connect as soon as this
    // returns. The server outlives pg_ctl, so its own output goes to a file.
    if (!run(QStringLiteral("pg_ctl"),
             {QStringLiteral("-D"), m_dir->filePath(QStringLiteral("data")), QStringLiteral("-l"),
              m_dir->filePath(QStringLiteral("server.log")), QStringLiteral("-w"), QStringLiteral("start")},
             error))
        return false;
    m_running = true;
    return true;
}

bool PostgresServer::stop(QString* error)
{
    if (!m_running)
        return true;
    m_running = false;
    // The fast mode ends open sessions instead of waiting for them; a log under test may still
    // hold one.
    return run(QStringLiteral("pg_ctl"),
               {QStringLiteral("-D"), m_dir->filePath(QStringLiteral("data")), QStringLiteral("-m"), QStringLiteral("fast"),
                QStringLiteral("-w"), QStringLiteral("stop")},
               error);
}

} // namespace kivo::test
