#include "archivedatabase.h"

#include "archiveschema.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QThread>
#include <QVariant>

#include <libpq-fe.h>

namespace {

// How long a statement waits for another connection's lock.
constexpr int BusyTimeoutMs = 5000;
// SQLite's result code for a file another connection holds.
const char SqliteBusy[] = "5";

bool exec(QSqlDatabase &db, const QString &sql, QString *error)
{
    QSqlQuery query(db);
    if (query.exec(sql))
        return true;
    *error = query.lastError().text();
    return false;
}

// Switching to WAL needs the file to itself and, unlike other statements,
// does not wait for a connection opening it at the same moment (the window's
// writer and its look for unclosed tests do at start-up): it is tried again
// for as long as a statement would wait.
bool switchToWal(QSqlDatabase &db, QString *error)
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        QSqlQuery query(db);
        if (query.exec(QStringLiteral("PRAGMA journal_mode=WAL")))
            return true;
        if (query.lastError().nativeErrorCode() != QLatin1String(SqliteBusy)
            || waited.elapsed() >= BusyTimeoutMs) {
            *error = query.lastError().text();
            return false;
        }
        QThread::msleep(10);
    }
}

bool failed(QSqlDatabase *db, QString *error, const QString &reason)
{
    *error = reason;
    ArchiveDatabase::close(db);
    return false;
}

}

ArchiveDatabase::Dialect ArchiveDatabase::dialectOf(const QSqlDatabase &db)
{
    return db.driverName() == QLatin1String("QPSQL") ? Dialect::PostgreSQL : Dialect::SQLite;
}

bool ArchiveDatabase::openLocal(const QString &path, const QString &connectionName,
                                QSqlDatabase *db, QString *error)
{
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"))) {
        *error = QStringLiteral("The Qt SQLite driver (QSQLITE) is not installed.");
        return false;
    }
    *db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db->setDatabaseName(path);
    // A reader waits for a writer's short commit instead of failing.
    db->setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(BusyTimeoutMs));
    if (!db->open())
        return failed(db, error, db->lastError().text());
    // WAL: readers never block the writer. synchronous=FULL syncs the log at
    // each commit (twice a second), so a power cut loses at most the rows of
    // the last half second; NORMAL would only sync at checkpoints.
    QString reason;
    if (!switchToWal(*db, &reason))
        return failed(db, error, reason);
    for (const char *pragma : {"PRAGMA synchronous=FULL", "PRAGMA foreign_keys=ON"}) {
        if (!exec(*db, QString::fromLatin1(pragma), &reason))
            return failed(db, error, reason);
    }
    if (!ArchiveSchema::migrate(*db, &reason))
        return failed(db, error, reason);
    return true;
}

bool ArchiveDatabase::acceptsWrites(QSqlDatabase &db, QString *error)
{
    // Only a write shows it; this one sets a header field to what it holds
    // and is undone.
    QSqlQuery version(db);
    if (!version.exec(QStringLiteral("PRAGMA user_version")) || !version.next()) {
        *error = version.lastError().text();
        return false;
    }
    const QString same = QStringLiteral("PRAGMA user_version=%1").arg(version.value(0).toLongLong());
    version.finish();
    if (!exec(db, QStringLiteral("BEGIN IMMEDIATE"), error))
        return false;
    const bool wrote = exec(db, same, error);
    QString ignored;
    exec(db, QStringLiteral("ROLLBACK"), &ignored);
    return wrote;
}

bool ArchiveDatabase::openServer(const ArchiveConfig &config, const QString &connectionName,
                                 QSqlDatabase *db, QString *error, bool *loggedIn)
{
    if (loggedIn)
        *loggedIn = false;
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL"))) {
        *error = QStringLiteral("The Qt PostgreSQL driver (QPSQL) is not installed.");
        return false;
    }
    *db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    // Qt quotes these four itself; the password is left to libpq.
    db->setHostName(config.host);
    db->setPort(config.port);
    db->setDatabaseName(config.database);
    db->setUserName(config.user);
    db->setConnectOptions(config.serverConnectOptions());
    if (!db->open())
        return failed(db, error, db->lastError().text());
    if (loggedIn)
        *loggedIn = true;
    QString reason;
    if (!exec(*db, QStringLiteral("SET client_min_messages TO WARNING"), &reason)
        || !ArchiveSchema::migrate(*db, &reason))
        return failed(db, error, reason);
    return true;
}

bool ArchiveDatabase::serverAnswers(const ArchiveConfig &config)
{
    return PQping(config.serverConnInfo().toUtf8().constData()) == PQPING_OK;
}

void ArchiveDatabase::close(QSqlDatabase *db)
{
    const QString name = db->connectionName();
    if (name.isEmpty())
        return;
    db->close();
    *db = QSqlDatabase();
    QSqlDatabase::removeDatabase(name);
}
