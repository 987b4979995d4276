#pragma once

#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace kivo::test {

// A PostgreSQL server of a test's own: initdb and pg_ctl of Debian's postgresql package in a
// temporary folder, listening only on a Unix socket there (on a free port number), with a password
// that only a libpq password file in the same folder holds. As root (CI) the server runs as the
// account "nobody", since PostgreSQL refuses to run as root. Stopped and removed afterwards.
class PostgresServer {
public:
    PostgresServer();
    ~PostgresServer();

    // Empty when the server binaries are installed, else why the test is skipped.
    static QString missingBinaries();

    bool start(QString* error);
    bool stop(QString* error = nullptr);
    bool running() const { return m_running; }
    // postgresql://kivo@/postgres?host=SOCKETFOLDER&port=N
    QString address() const;
    // The libpq password file (PGPASSFILE points at it while the server lives).
    QString passwordFile() const;

private:
    bool run(const QString& program, const QStringList& args, QString* error);
    bool initialise(QString* error);

    std::unique_ptr<QTemporaryDir> m_dir;
    int m_port = 0;
    bool m_initialised = false;
    bool m_running = false;
    QByteArray m_oldPassFile;
    bool m_hadPassFile = false;
};

} // namespace kivo::test
