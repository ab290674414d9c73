#ifndef POSTGRESSERVER_H
#define POSTGRESSERVER_H

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A real PostgreSQL server (Debian's postgresql-15) in a temporary directory,
// listening on a free port of 127.0.0.1 only. Run as root, it runs as the
// user "nobody", as PostgreSQL refuses root. The database "tensimo" belongs
// to the user "tensimo", whose random password is only in a libpq password
// file. It can be stopped and started again on the same port and data.
class PostgresServer
{
public:
    PostgresServer();
    ~PostgresServer();
    PostgresServer(const PostgresServer &) = delete;
    PostgresServer &operator=(const PostgresServer &) = delete;

    // The first start creates the cluster and the database.
    bool start(QString *error);
    // Fast shutdown: open connections are cut, as when a server goes away.
    bool stop(QString *error);
    bool isRunning() const { return m_postgres.state() == QProcess::Running; }

    QString host() const { return QStringLiteral("127.0.0.1"); }
    int port() const { return m_port; }
    QString database() const { return QStringLiteral("tensimo"); }
    QString user() const { return QStringLiteral("tensimo"); }
    // The libpq password file, readable by this process only.
    QString passwordFile() const { return m_passwordFile; }
    // An "archive.ini" naming this server, with the given password file.
    QByteArray archiveIni(const QString &passwordFile) const;
    // Runs one SQL command with the server's own psql, as a person at the
    // server would; false with psql's output on failure.
    bool psql(const QString &sql, QString *error) const;

private:
    bool initialise(QString *error);
    bool createDatabase(QString *error);
    QStringList asServerUser(const QString &program, const QStringList &arguments) const;
    bool chownToServerUser(const QString &path, QString *error) const;

    QTemporaryDir m_dir;
    QString m_binDir;
    QString m_passwordFile;
    QByteArray m_password;
    QProcess m_postgres;
    int m_port = 0;
    bool m_initialised = false;
    bool m_asNobody = false;
};

#endif
