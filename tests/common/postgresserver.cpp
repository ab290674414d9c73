/*
 * Runs a temporary PostgreSQL server as a child process. The first start goes through initialise,
 * which picks the port, makes the password and runs initdb; it then launches postgres, waits for
 * its ready message and creates the database. Later starts only launch the process again on the
 * same port and data. Under root the server programs run as nobody, so the paths they need are
 * handed to that user first. psql and createDatabase log in with the password file that initialise
 * writes, so they need a started server.
 */
#include "postgresserver.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>

#include <csignal>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The newest installed server.
QString findBinDir()
{
    QDir versions(QStringLiteral("/usr/lib/postgresql"));
    QStringList names = versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    // Compared as numbers, since as text "9" would beat "15". A name that is no number counts as 0
    // and goes last.
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return a.toInt() > b.toInt(); });
    for (const QString &name : names) {
        const QString bin = versions.filePath(name + QStringLiteral("/bin"));
        // A version directory without the server binary, as when only the client is installed, is
        // passed over.
        if (QFile::exists(bin + QStringLiteral("/postgres")))
            return bin;
    }
    return QString();
}

// Port 0 asks the system for a free port. The probe closes on return, which lets postgres bind
// that port.
int freeLoopbackPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

}

// The effective user id counts, as it is the one PostgreSQL checks when it refuses root.
PostgresServer::PostgresServer() : m_binDir(findBinDir()), m_asNobody(::geteuid() == 0)
{
    // postgres logs to stderr; merged, the log reaches the readAll() in start.
    m_postgres.setProcessChannelMode(QProcess::MergedChannels);
}

PostgresServer::~PostgresServer()
{
    QString ignored;
    // The server has to end before m_dir is destroyed, which removes the data directory. An error
    // has nowhere to go here.
    stop(&ignored);
}

// The program comes first and its arguments follow, so callers pass first() and mid(1) to
// QProcess.
QStringList PostgresServer::asServerUser(const QString &program, const QStringList &arguments) const
{
    if (!m_asNobody)
        return QStringList{program} + arguments;
    // setpriv replaces itself with the program, so the process is the server.
    return QStringList{QStringLiteral("/usr/bin/setpriv"), QStringLiteral("--reuid=nobody"),
                       QStringLiteral("--regid=nogroup"), QStringLiteral("--clear-groups"),
                       program}
        + arguments;
}

bool PostgresServer::chownToServerUser(const QString &path, QString *error) const
{
    // Without root the server runs as the current user, who owns the files already.
    if (!m_asNobody)
        return true;
    const passwd *user = ::getpwnam("nobody");
    const group *grp = ::getgrnam("nogroup");
    if (!user || !grp || ::chown(QFile::encodeName(path).constData(), user->pw_uid, grp->gr_gid) != 0) {
        *error = QStringLiteral("cannot hand %1 to the user nobody").arg(path);
        return false;
    }
    return true;
}

bool PostgresServer::initialise(QString *error)
{
    if (m_binDir.isEmpty()) {
        *error = QStringLiteral("no PostgreSQL server under /usr/lib/postgresql (scripts/setup.sh test installs it)");
        return false;
    }
    // A QTemporaryDir is open to its owner only, so nobody must own it to reach anything inside.
    if (!m_dir.isValid() || !chownToServerUser(m_dir.path(), error))
        return false;
    // Chosen once and kept, so that a restart uses the same port and the password file's line
    // still matches.
    m_port = freeLoopbackPort();
    if (m_port == 0) {
        *error = QStringLiteral("no free loopback port");
        return false;
    }
    // Base 36 gives only digits and lower-case letters, so the password holds no colon or
    // backslash, which would need escaping in the password file.
    m_password = QByteArray::number(QRandomGenerator::system()->generate64(), 36)
        + QByteArray::number(QRandomGenerator::system()->generate64(), 36);

    // The superuser's password for initdb, readable by the server user only.
    const QString initPassword = m_dir.filePath(QStringLiteral("initdb-password"));
    QFile pw(initPassword);
    if (!pw.open(QIODevice::WriteOnly) || pw.write(m_password + '\n') < 0)
        return false;
    pw.close();
    QFile::setPermissions(initPassword, QFile::ReadOwner | QFile::WriteOwner);
    if (!chownToServerUser(initPassword, error))
        return false;
    // The server gets its own socket directory, as its user may have no right to write to the
    // default one.
    const QString sockets = m_dir.filePath(QStringLiteral("sockets"));
    if (!QDir().mkpath(sockets) || !chownToServerUser(sockets, error))
        return false;

    QProcess initdb;
    initdb.setProcessChannelMode(QProcess::MergedChannels);
    // scram-sha-256 for -A makes local and TCP logins alike need the password. --no-locale keeps
    // the sort order independent of the machine, and --no-sync skips flushing data that is thrown
    // away anyway.
    const QStringList command = asServerUser(
        m_binDir + QStringLiteral("/initdb"),
        {QStringLiteral("-D"), m_dir.filePath(QStringLiteral("data")), QStringLiteral("-U"), user(),
         QStringLiteral("--pwfile=") + initPassword, QStringLiteral("-A"),
         QStringLiteral("scram-sha-256"), QStringLiteral("-E"), QStringLiteral("UTF8"),
         QStringLiteral("--no-locale"), QStringLiteral("--no-sync")});
    initdb.start(command.first(), command.mid(1));
    if (!initdb.waitForFinished(120000) || initdb.exitStatus() != QProcess::NormalExit
        || initdb.exitCode() != 0) {
        *error = QStringLiteral("initdb failed: ") + QString::fromLocal8Bit(initdb.readAll());
        return false;
    }
    QFile::remove(initPassword);

    // The client's password file: libpq refuses it unless only we can read it.
    m_passwordFile = m_dir.filePath(QStringLiteral("client password"));
    QFile client(m_passwordFile);
    // One line of host:port:database:user:password. The star covers both the database "postgres",
    // used by createDatabase, and the fixture's own. The password is added after arg() has done
    // its work.
    if (!client.open(QIODevice::WriteOnly)
        || client.write(QStringLiteral("%1:%2:*:%3:").arg(host()).arg(m_port).arg(user()).toUtf8()
                        + m_password + '\n')
            < 0)
        return false;
    client.close();
    QFile::setPermissions(m_passwordFile, QFile::ReadOwner | QFile::WriteOwner);
    // Set as the last step, so after a failure the next start goes through initialise again.
    m_initialised = true;
    return true;
}

bool PostgresServer::start(QString *error)
{
    // Taken before initialise sets the flag; read later, it would be false and the database would
    // never be created.
    const bool first = !m_initialised;
    if (first && !initialise(error))
        return false;
    if (isRunning())
        return true;
    // logging_collector=off keeps the log on stderr, where the loop below looks for the ready
    // message. fsync=off trades durability for speed.
    const QStringList command = asServerUser(
        m_binDir + QStringLiteral("/postgres"),
        {QStringLiteral("-D"), m_dir.filePath(QStringLiteral("data")), QStringLiteral("-p"),
         QString::number(m_port), QStringLiteral("-c"), QStringLiteral("listen_addresses=127.0.0.1"),
         QStringLiteral("-c"),
         QStringLiteral("unix_socket_directories=") + m_dir.filePath(QStringLiteral("sockets")),
         QStringLiteral("-c"), QStringLiteral("fsync=off"), QStringLiteral("-c"),
         QStringLiteral("logging_collector=off")});
    m_postgres.start(command.first(), command.mid(1));
    if (!m_postgres.waitForStarted(10000)) {
        *error = m_postgres.errorString();
        return false;
    }
    // Ready when it says so; it may first replay its log after a fast shutdown.
    QByteArray log;
    // One deadline for the whole wait, however many reads it takes. The output is gathered in log
    // because the message may arrive in pieces.
    const QDeadlineTimer deadline(60000);
    while (!log.contains("ready to accept connections")) {
        if (!isRunning() || deadline.hasExpired()) {
            *error = QStringLiteral("postgres did not start: ") + QString::fromLocal8Bit(log);
            return false;
        }
        // At least 1 ms, in case the deadline runs out between the check and this call.
        m_postgres.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        log += m_postgres.readAll();
    }
    return !first || createDatabase(error);
}

bool PostgresServer::createDatabase(QString *error)
{
    // A named connection leaves the default connection of the test alone.
    const QString name = QStringLiteral("postgres-fixture-setup");
    bool ok = false;
    {
        // db and the query must be gone before removeDatabase, which complains about a connection
        // still in use; hence the inner block.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(host());
        db.setPort(m_port);
        // initdb creates the database "postgres", so there is one to log in to before the
        // fixture's own exists.
        db.setDatabaseName(QStringLiteral("postgres"));
        db.setUserName(user());
        // The quotes are needed because the file name contains a space.
        db.setConnectOptions(QStringLiteral("passfile='%1'").arg(m_passwordFile));
        if (!db.open()) {
            *error = db.lastError().text();
        } else {
            QSqlQuery q(db);
            ok = q.exec(QStringLiteral("CREATE DATABASE tensimo"));
            if (!ok)
                *error = q.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

bool PostgresServer::stop(QString *error)
{
    if (!isRunning())
        return true;
    // SIGINT: fast shutdown, clients are disconnected at once.
    ::kill(pid_t(m_postgres.processId()), SIGINT);
    if (!m_postgres.waitForFinished(30000)) {
        *error = QStringLiteral("postgres did not stop");
        m_postgres.kill();
        m_postgres.waitForFinished(5000);
        // A server that had to be killed counts as a failed stop, even if it is gone now.
        return false;
    }
    m_postgres.readAll();
    return true;
}

QByteArray PostgresServer::archiveIni(const QString &passwordFile) const
{
    return QStringLiteral("[server]\nhost=%1\nport=%2\ndatabase=%3\nuser=%4\npassfile=%5\n")
        .arg(host())
        .arg(m_port)
        .arg(database(), user(), passwordFile)
        .toUtf8();
}

bool PostgresServer::psql(const QString &sql, QString *error) const
{
    QProcess client;
    client.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Lets psql log in without asking for a password. It runs as the calling user, not through
    // asServerUser, because that user owns the file.
    environment.insert(QStringLiteral("PGPASSFILE"), m_passwordFile);
    client.setProcessEnvironment(environment);
    client.start(m_binDir + QStringLiteral("/psql"),
                 {QStringLiteral("-h"), host(), QStringLiteral("-p"), QString::number(m_port),
                  QStringLiteral("-U"), user(), QStringLiteral("-d"), database(),
                  QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-c"),
                  sql});
    if (client.waitForFinished(30000) && client.exitStatus() == QProcess::NormalExit
        && client.exitCode() == 0)
        return true;
    *error = QStringLiteral("psql failed: ") + QString::fromLocal8Bit(client.readAll());
    return false;
}
