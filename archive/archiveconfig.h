#ifndef ARCHIVECONFIG_H
#define ARCHIVECONFIG_H

#include <QString>
#include <QStringList>

// Where the tests are kept. By default the SQLite file "tests.sqlite" in the
// working directory. An "archive.ini" beside "settings.ini" with a [server]
// group names a PostgreSQL server; the local file then spools the rows until
// the server has them. The password never stands in "archive.ini": it comes
// from a libpq password file or a libpq service.
struct ArchiveConfig
{
    enum class Backend { SQLite, PostgreSQL };

    static constexpr const char *LocalFileName = "tests.sqlite";
    static constexpr const char *IniFileName = "archive.ini";
    static constexpr int DefaultPort = 5432;

    Backend backend = Backend::SQLite;
    QString localFile; // absolute path of the SQLite file (the spool with a server)

    // PostgreSQL, from archive.ini
    QString host;
    int port = DefaultPort;
    QString database;
    QString user;
    QString passwordFile; // absolute path
    QString service;      // libpq service name
    int connectTimeoutSeconds = 3;
    // libpq's sslmode: verify-full unless archive.ini says otherwise and the
    // host is not loopback, so no server that merely answers on the lab's
    // address gets the password; empty leaves it to libpq (loopback) or the service.
    QString sslMode;
    QString sslRootCert; // absolute path of the CA certificates; empty: libpq's default

    // The SQLite file in workDir, no server.
    static ArchiveConfig local(const QString &workDir);
    // Reads workDir/archive.ini. No file, or no [server] group: the SQLite file.
    // A value that is not valid gives false and a message naming the key
    // (never the value of a password).
    static bool load(const QString &workDir, ArchiveConfig *config, QString *error);

    bool usesServer() const { return backend == Backend::PostgreSQL; }
    // Options for QSqlDatabase::setConnectOptions: the password file or the
    // service, time-outs and keep-alives, each value quoted for libpq.
    QString serverConnectOptions() const;
    // The same as a libpq connection string, with host, port, database and user.
    QString serverConnInfo() const;
    // The server as the status bar names it: host, or the service name.
    QString serverLabel() const;
    // The local file's name as the status bar names it.
    QString localLabel() const;

private:
    QStringList connectOptions() const;
};

#endif
