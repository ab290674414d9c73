/*
 * Decides whether the archive is a local file or a PostgreSQL server, and writes the server's
 * connection options. load() starts from the local configuration and reads the ini file's server
 * group into a copy, which replaces the caller's configuration only when every check has passed.
 * connectOptions() builds the options shared by both outputs: serverConnectOptions() joins them
 * with semicolons for Qt, serverConnInfo() puts host, database and user in front and joins with
 * spaces for libpq.
 */
#include "archiveconfig.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QRegularExpression>
#include <QSettings>
#include <QStringList>

namespace {

const QString ServerGroup = QStringLiteral("server");

// Host names as DNS writes them, or an IP address.
bool validHost(const QString &host)
{
    // The lookahead limits the whole name to 253 characters, and each label has 1 to 63, with no
    // hyphen at either end: "bench-1.lab" passes, "bench-.lab" does not.
    static const QRegularExpression name(QStringLiteral(
        "^(?=.{1,253}$)[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?"
        "(\\.[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?)*$"));
    // An IPv4 address already matches as a name; the second test admits IPv6, such as "::1".
    return name.match(host).hasMatch() || !QHostAddress(host).isNull();
}

// Database, user and service names: identifiers without spaces or quotes.
bool validName(const QString &value)
{
    static const QRegularExpression identifier(
        QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9_.@-]{0,62}$"));
    return identifier.match(value).hasMatch();
}

// A path may hold spaces but nothing libpq or Qt's option list would read
// as a separator, a quote or an escape.
bool validPath(const QString &path)
{
    if (path.isEmpty() || path.size() > 4096 || path.trimmed() != path)
        return false;
    for (const QChar c : path) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == QLatin1Char(';')
            || c == QLatin1Char('\'') || c == QLatin1Char('\\') || c == QLatin1Char('='))
            return false;
    }
    return true;
}

// libpq's conninfo quoting; the values are validated before, this keeps
// the option list safe even so.
QString quoted(QString value)
{
    // Backslashes go first. In the other order the one added before a quote would itself be
    // doubled: a'b would become a\\'b, and the quote would end the value early.
    value.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    value.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + value + QLatin1Char('\'');
}

}

ArchiveConfig ArchiveConfig::local(const QString &workDir)
{
    ArchiveConfig config;
    config.localFile = QDir(workDir).absoluteFilePath(QString::fromLatin1(LocalFileName));
    return config;
}

// Returns true with the local configuration when the ini file or its server group is absent. On
// false, *error holds the message and *config is still the local one.
bool ArchiveConfig::load(const QString &workDir, ArchiveConfig *config, QString *error)
{
    *config = local(workDir);
    const QString iniPath = QDir(workDir).absoluteFilePath(QString::fromLatin1(IniFileName));
    if (!QFileInfo::exists(iniPath))
        return true;

    QSettings ini(iniPath, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError) {
        *error = QCoreApplication::translate("ArchiveConfig", "\"%1\" cannot be read.").arg(QString::fromLatin1(IniFileName));
        return false;
    }
    if (!ini.childGroups().contains(ServerGroup))
        return true;
    ini.beginGroup(ServerGroup);
    const QStringList known{QStringLiteral("host"),     QStringLiteral("port"),
                            QStringLiteral("database"), QStringLiteral("user"),
                            QStringLiteral("passfile"), QStringLiteral("service"),
                            QStringLiteral("connect_timeout"), QStringLiteral("sslmode"),
                            QStringLiteral("sslrootcert")};
    // Returns false so that a failed check can set the message and leave in one statement.
    const auto bad = [error](const QString &key) {
        *error = QCoreApplication::translate("ArchiveConfig", "\"%1\": the value of \"%2\" is not valid.")
                     .arg(QString::fromLatin1(IniFileName), key);
        return false;
    };
    for (const QString &key : ini.childKeys()) {
        // Compared without regard to case, so that "Password" also gets this advice and not the
        // message about an unknown key.
        if (key.compare(QStringLiteral("password"), Qt::CaseInsensitive) == 0) {
            *error = QCoreApplication::translate("ArchiveConfig", "\"%1\" must not hold the password: name a password file "
                                 "(passfile) or a libpq service instead.")
                         .arg(QString::fromLatin1(IniFileName));
            return false;
        }
        if (!known.contains(key)) {
            *error = QCoreApplication::translate("ArchiveConfig", "\"%1\": unknown key \"%2\".")
                         .arg(QString::fromLatin1(IniFileName), key);
            return false;
        }
    }
    const auto text = [&ini](const char *key) {
        // A value with a comma comes back as a list; it is never valid here.
        const QVariant v = ini.value(QLatin1String(key));
        // The semicolon fails every check below, so "host=a,b" is reported as a bad host.
        return v.type() == QVariant::StringList ? QStringLiteral(";") : v.toString();
    };

    ArchiveConfig c = *config;
    c.backend = Backend::PostgreSQL;
    c.host = text("host");
    c.database = text("database");
    c.user = text("user");
    c.service = text("service");
    const QString passfile = text("passfile");
    const QString port = text("port");
    const QString timeout = text("connect_timeout");
    c.sslMode = text("sslmode");
    const QString rootCert = text("sslrootcert");

    // A missing key reads as empty and skips its check; port and timeout then keep the values from
    // local().
    if (!c.host.isEmpty() && !validHost(c.host))
        return bad(QStringLiteral("host"));
    if (!c.database.isEmpty() && !validName(c.database))
        return bad(QStringLiteral("database"));
    if (!c.user.isEmpty() && !validName(c.user))
        return bad(QStringLiteral("user"));
    if (!c.service.isEmpty() && !validName(c.service))
        return bad(QStringLiteral("service"));
    if (!port.isEmpty()) {
        bool ok = false;
        c.port = port.toInt(&ok);
        // toInt() tolerates spaces around the number, so they are refused separately.
        if (!ok || c.port < 1 || c.port > 65535 || port.trimmed() != port)
            return bad(QStringLiteral("port"));
    }
    if (!timeout.isEmpty()) {
        bool ok = false;
        c.connectTimeoutSeconds = timeout.toInt(&ok);
        if (!ok || c.connectTimeoutSeconds < 1 || c.connectTimeoutSeconds > 60)
            return bad(QStringLiteral("connect_timeout"));
    }
    if (!passfile.isEmpty()) {
        if (!validPath(passfile))
            return bad(QStringLiteral("passfile"));
        // A relative path is taken from the work directory, an absolute one stays as it is.
        c.passwordFile = QDir(workDir).absoluteFilePath(passfile);
        // Checked again because the work directory may bring in a refused character, as in
        // "/data/a=b".
        if (!validPath(c.passwordFile))
            return bad(QStringLiteral("passfile"));
    }
    static const QStringList sslModes{QStringLiteral("disable"), QStringLiteral("allow"),
                                      QStringLiteral("prefer"),  QStringLiteral("require"),
                                      QStringLiteral("verify-ca"), QStringLiteral("verify-full")};
    if (!c.sslMode.isEmpty() && !sslModes.contains(c.sslMode))
        return bad(QStringLiteral("sslmode"));
    const bool loopback = c.host == QLatin1String("localhost") || QHostAddress(c.host).isLoopback();
    // A remote host without an sslmode gets the strictest one, which checks the certificate and
    // the host name. A mode that was set is kept, and with only a service named the choice is left
    // to libpq.
    if (c.sslMode.isEmpty() && !c.host.isEmpty() && !loopback)
        c.sslMode = QStringLiteral("verify-full");
    if (!rootCert.isEmpty()) {
        c.sslRootCert = QDir(workDir).absoluteFilePath(rootCert);
        if (!validPath(rootCert) || !validPath(c.sslRootCert))
            return bad(QStringLiteral("sslrootcert"));
    }
    // A service can supply the connection's details by itself; without one, host, database and
    // user are all needed.
    if (c.service.isEmpty() && (c.host.isEmpty() || c.database.isEmpty() || c.user.isEmpty())) {
        *error = QCoreApplication::translate("ArchiveConfig", "\"%1\" names a server but not its host, database and user "
                             "(or a libpq service).")
                     .arg(QString::fromLatin1(IniFileName));
        return false;
    }
    *config = c;
    return true;
}

QString ArchiveConfig::serverConnectOptions() const
{
    // Qt would split at a semicolon even inside quotes, so quoted() alone is not enough and the
    // values must have passed load()'s checks.
    return connectOptions().join(QLatin1Char(';'));
}

QString ArchiveConfig::serverConnInfo() const
{
    QStringList info;
    // The port goes in only with a host: on its own it would override the port of the libpq
    // service.
    if (!host.isEmpty())
        info << QStringLiteral("host=") + quoted(host) << QStringLiteral("port=%1").arg(port);
    if (!database.isEmpty())
        info << QStringLiteral("dbname=") + quoted(database);
    if (!user.isEmpty())
        info << QStringLiteral("user=") + quoted(user);
    return (info + connectOptions()).join(QLatin1Char(' '));
}

// Empty values are left out, so the service or libpq's defaults decide them. The timeouts are
// always given: connect_timeout is in seconds but tcp_user_timeout in milliseconds, and it is set
// to twice as long, so 10 gives 20000, or 20 seconds. An idle connection is probed after 5 seconds
// and given up after two unanswered probes 2 seconds apart.
QStringList ArchiveConfig::connectOptions() const
{
    QStringList options;
    if (!service.isEmpty())
        options << QStringLiteral("service=") + quoted(service);
    if (!passwordFile.isEmpty())
        options << QStringLiteral("passfile=") + quoted(passwordFile);
    if (!sslMode.isEmpty())
        options << QStringLiteral("sslmode=") + quoted(sslMode);
    if (!sslRootCert.isEmpty())
        options << QStringLiteral("sslrootcert=") + quoted(sslRootCert);
    // An unreachable server must fail in seconds, and a dead connection must
    // be noticed, so the upload retries instead of hanging.
    options << QStringLiteral("connect_timeout=%1").arg(connectTimeoutSeconds)
            << QStringLiteral("keepalives=1") << QStringLiteral("keepalives_idle=5")
            << QStringLiteral("keepalives_interval=2") << QStringLiteral("keepalives_count=2")
            << QStringLiteral("tcp_user_timeout=%1").arg(connectTimeoutSeconds * 2000);
    return options;
}

QString ArchiveConfig::serverLabel() const
{
    // load() accepts a server only with a host or a service, so one of them is there to show.
    return host.isEmpty() ? service : host;
}

QString ArchiveConfig::localLabel() const
{
    return QFileInfo(localFile).fileName();
}
