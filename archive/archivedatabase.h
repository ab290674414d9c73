#ifndef ARCHIVEDATABASE_H
#define ARCHIVEDATABASE_H

#include "archiveconfig.h"

#include <QSqlDatabase>
#include <QString>

// Opens the named Qt SQL connections of one thread: the local SQLite file
// (WAL, synchronous=FULL) or the PostgreSQL server, and brings the schema
// up to date. Each thread opens its own connection under its own name.
namespace ArchiveDatabase {

enum class Dialect { SQLite, PostgreSQL };

Dialect dialectOf(const QSqlDatabase &db);

// Opens (creating it if needed) and migrates; false with error on failure,
// the connection then removed again.
bool openLocal(const QString &path, const QString &connectionName, QSqlDatabase *db,
               QString *error);
// Whether the local file takes writes: SQLite opens a file it may read but
// not write (read-only, or of a newer format) without a word. Changes nothing.
bool acceptsWrites(QSqlDatabase &db, QString *error);
// loggedIn, when given, tells whether the server let the bench in before a failure.
bool openServer(const ArchiveConfig &config, const QString &connectionName, QSqlDatabase *db,
                QString *error, bool *loggedIn = nullptr);
// Whether a server answers at the configured address and would take
// connections, whoever logs in; asks no password.
bool serverAnswers(const ArchiveConfig &config);
// Closes the connection and removes its name.
void close(QSqlDatabase *db);

}

#endif
