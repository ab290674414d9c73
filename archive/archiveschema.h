#ifndef ARCHIVESCHEMA_H
#define ARCHIVESCHEMA_H

#include <QSqlDatabase>
#include <QString>

// The archive's tables and their versions. Each migration takes the schema
// one version forward inside a transaction; opening runs the missing ones
// in order, so a file of any earlier version (or an empty one) is brought up
// to date. The same tables serve SQLite and PostgreSQL.
//
// Version 1 kept one table row per measured row. Version 2 packs the rows
// into blocks (see RowBlock), gives every test a uuid that identifies it on
// the bench and on the lab server alike, and keeps the results and a
// revision counter that tells the upload what changed. Version 3 adds the
// accounts, the audit trail and the signatures. Version 4 adds test
// methods and series (see MethodSeriesStore) and the specimen's order, heat,
// sampling position and test temperature. Version 5 stores each test's row
// period; version 6 indexes the tests' states, so the running ones are found
// without reading every test; version 7 indexes the blocks' lengths (see
// ArchiveStore::visitBlocks).
namespace ArchiveSchema {

constexpr int CurrentVersion = 7;
// Rows per block when the migration repacks rows.
constexpr int MigrationBlockRows = 3000;

// What version() says of a stored value that is no version (negative, text,
// beyond int).
constexpr int UnknownVersion = -1;

// 0 for an empty database.
int version(const QSqlDatabase &db);
bool migrate(QSqlDatabase &db, QString *error);
// Migrates up to `target` only; for building a file of an earlier version.
bool migrateTo(QSqlDatabase &db, int target, QString *error);

}

#endif
