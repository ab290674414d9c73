/*
 * Creates the archive's tables and brings an older database forward to a wanted version, on SQLite
 * and PostgreSQL alike. migrateTo() does the work in one transaction: it makes sure schema_version
 * holds a row, reads the version from it and runs one step function per missing version, storing
 * the new number after each. The steps share statement templates, whose placeholders run() fills
 * in for the connection's engine. A step reports failure as false with a text in error, and
 * migrateTo() alone rolls back, so a step must not begin or end a transaction itself. A step
 * already counted in schema_version is not run again, so a change to the tables needs a new step,
 * not an edit to an old one.
 */
#include "archiveschema.h"

#include "archivedatabase.h"
#include "rowblock.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QUuid>
#include <QVariant>

#include <cmath>
#include <limits>

namespace {

using ArchiveDatabase::Dialect;

// Column types that differ between the two engines. Only these fixed words
// are put into the statements.
QString typed(QString sql, Dialect dialect)
{
    const bool pg = dialect == Dialect::PostgreSQL;
    // Both forms number new rows by themselves: BIGSERIAL from a sequence, and SQLite's INTEGER
    // PRIMARY KEY because it is the rowid.
    sql.replace(QStringLiteral("%ID%"),
                pg ? QStringLiteral("BIGSERIAL PRIMARY KEY") : QStringLiteral("INTEGER PRIMARY KEY"));
    // A reference must be as wide as the id it points to. PostgreSQL's INTEGER has only 32 bits,
    // while SQLite's holds 64.
    sql.replace(QStringLiteral("%REF%"), pg ? QStringLiteral("BIGINT") : QStringLiteral("INTEGER"));
    // PostgreSQL's REAL is a 4-byte float and would cut a measured double to about six digits;
    // SQLite's REAL is already 8 bytes.
    sql.replace(QStringLiteral("%REAL%"),
                pg ? QStringLiteral("DOUBLE PRECISION") : QStringLiteral("REAL"));
    sql.replace(QStringLiteral("%BLOB%"), pg ? QStringLiteral("BYTEA") : QStringLiteral("BLOB"));
    // The clause keeps a table's rows inside its primary key's tree, which saves SQLite a second
    // lookup. PostgreSQL does not know it, so there the placeholder vanishes.
    sql.replace(QStringLiteral("%WITHOUT_ROWID%"),
                pg ? QString() : QStringLiteral(" WITHOUT ROWID"));
    return sql;
}

// Executes the statements in order and stops at the first that fails. Those before it stay in
// effect until migrateTo() rolls the transaction back. Each statement passes through typed(), so a
// placeholder word is replaced wherever it stands, even inside a quoted literal.
bool run(QSqlDatabase &db, const QStringList &statements, QString *error)
{
    const Dialect dialect = ArchiveDatabase::dialectOf(db);
    for (const QString &statement : statements) {
        QSqlQuery query(db);
        if (!query.exec(typed(statement, dialect))) {
            *error = query.lastError().text();
            return false;
        }
    }
    return true;
}

bool toVersion1(QSqlDatabase &db, QString *error)
{
    // tests comes first because PostgreSQL accepts REFERENCES only to a table that exists. The
    // dimensions, max_force and ended may be NULL, which keeps "not given" apart from zero or an
    // empty text.
    return run(db,
               {QStringLiteral("CREATE TABLE tests ("
                               "id %ID%, "
                               "started TEXT NOT NULL, "
                               "ended TEXT, "
                               "bench TEXT NOT NULL DEFAULT '', "
                               "program_version TEXT NOT NULL DEFAULT '', "
                               "state TEXT NOT NULL, "
                               "specimen_id TEXT NOT NULL DEFAULT '', "
                               "material TEXT NOT NULL DEFAULT '', "
                               "operator_name TEXT NOT NULL DEFAULT '', "
                               "notes TEXT NOT NULL DEFAULT '', "
                               "shape TEXT NOT NULL DEFAULT 'round', "
                               "d0 %REAL%, a0 %REAL%, b0 %REAL%, outer_diameter %REAL%, "
                               "wall %REAL%, gauge_length %REAL%, "
                               "max_force %REAL%, "
                               "row_count INTEGER NOT NULL DEFAULT 0)"),
                QStringLiteral("CREATE INDEX tests_started ON tests (started)"),
                QStringLiteral("CREATE TABLE test_calibration ("
                               "test_id %REF% NOT NULL REFERENCES tests (id), "
                               "key TEXT NOT NULL, "
                               "value %REAL% NOT NULL, "
                               "PRIMARY KEY (test_id, key))"),
                QStringLiteral("CREATE TABLE calibration_changes ("
                               "test_id %REF% NOT NULL REFERENCES tests (id), "
                               "seq INTEGER NOT NULL, "
                               "row_index INTEGER NOT NULL, "
                               "changed_at TEXT NOT NULL, "
                               "key TEXT NOT NULL, "
                               "value %REAL% NOT NULL, "
                               "PRIMARY KEY (test_id, seq))"),
                QStringLiteral("CREATE TABLE test_rows ("
                               "test_id %REF% NOT NULL REFERENCES tests (id), "
                               "row_index INTEGER NOT NULL, "
                               "force %REAL%, stretch %REAL%, force_ext %REAL%, "
                               "PRIMARY KEY (test_id, row_index))")},
               error);
}

double orMissing(const QVariant &value)
{
    return value.isNull() ? std::nan("") : value.toDouble();
}

// Writes one run of consecutive rows as blocks.
bool insertBlocks(QSqlDatabase &db, qint64 testId, int firstRow, const TestRows &rows,
                  QString *error)
{
    // Prepared once and executed per block; after each exec() the next addBindValue() starts again
    // at the first placeholder.
    QSqlQuery insert(db);
    insert.prepare(QStringLiteral("INSERT INTO row_blocks (test_id, first_row, row_count, data) "
                                  "VALUES (?, ?, ?, ?)"));
    // Cuts the run into blocks of at most MigrationBlockRows. With 7000 rows starting at row 100
    // the blocks are 100 (3000 rows), 3100 (3000 rows) and 6100 (1000 rows). An empty run writes
    // nothing.
    for (int from = 0; from < rows.size(); from += ArchiveSchema::MigrationBlockRows) {
        const int count = qMin(ArchiveSchema::MigrationBlockRows, rows.size() - from);
        insert.addBindValue(testId);
        insert.addBindValue(firstRow + from);
        insert.addBindValue(count);
        insert.addBindValue(RowBlock::encode(rows, from, count));
        if (!insert.exec()) {
            *error = insert.lastError().text();
            return false;
        }
    }
    return true;
}

// Repacks the one-row-per-measurement table into blocks and gives each existing test a uuid. The
// order matters: new columns and table first, then the copying, and only at the end the unique
// index and the removal of the old table.
bool toVersion2(QSqlDatabase &db, QString *error)
{
    // uuid is added without NOT NULL or UNIQUE, since existing tests have none yet and SQLite
    // refuses to add a UNIQUE column to a table. The index at the end of this step enforces the
    // uniqueness.
    if (!run(db,
             {QStringLiteral("ALTER TABLE tests ADD COLUMN uuid TEXT"),
              QStringLiteral("ALTER TABLE tests ADD COLUMN results TEXT"),
              QStringLiteral("ALTER TABLE tests ADD COLUMN revision INTEGER NOT NULL DEFAULT 0"),
              QStringLiteral("CREATE TABLE row_blocks ("
                             "test_id %REF% NOT NULL REFERENCES tests (id), "
                             "first_row INTEGER NOT NULL, "
                             "row_count INTEGER NOT NULL, "
                             "data %BLOB% NOT NULL, "
                             "PRIMARY KEY (test_id, first_row))%WITHOUT_ROWID%")},
             error))
        return false;

    // The ids are collected first and the query is closed with its block, because the loop below
    // updates the same table. SQLite leaves open what a SELECT returns when its table changes
    // while it is being read.
    QVector<qint64> ids;
    {
        QSqlQuery tests(db);
        tests.setForwardOnly(true);
        if (!tests.exec(QStringLiteral("SELECT id FROM tests ORDER BY id"))) {
            *error = tests.lastError().text();
            return false;
        }
        while (tests.next())
            ids << tests.value(0).toLongLong();
    }
    QSqlQuery setUuid(db);
    setUuid.prepare(QStringLiteral("UPDATE tests SET uuid = ? WHERE id = ?"));
    QSqlQuery rows(db);
    // Forward only, so Qt need not cache the rows already passed; a test may have very many.
    rows.setForwardOnly(true);
    rows.prepare(QStringLiteral("SELECT row_index, force, stretch, force_ext FROM test_rows "
                                "WHERE test_id = ? ORDER BY row_index"));
    // A test without any rows still gets its uuid here, it just gets no blocks.
    for (const qint64 id : ids) {
        setUuid.addBindValue(QUuid::createUuid().toString(QUuid::WithoutBraces));
        setUuid.addBindValue(id);
        if (!setUuid.exec()) {
            *error = setUuid.lastError().text();
            return false;
        }
        rows.addBindValue(id);
        if (!rows.exec()) {
            *error = rows.lastError().text();
            return false;
        }
        // Consecutive row indices make one run; a gap starts the next.
        TestRows run;
        // Inside this loop the name run means the collected rows and hides the function run(). The
        // rows stay in memory until a gap or the test's end, then insertBlocks() writes them.
        int runStart = 0;
        while (rows.next()) {
            const int index = rows.value(0).toInt();
            // A block stores only its first row and a count, so it cannot express a gap. With the
            // indices 0, 1, 2, 5, 6 the row 5 meets an expected 0 + 3 = 3: rows 0 to 2 are written
            // and a new run starts at 5. The check relies on the query's ORDER BY row_index.
            if (run.size() > 0 && index != runStart + run.size()) {
                if (!insertBlocks(db, id, runStart, run, error))
                    return false;
                run = TestRows();
            }
            if (run.size() == 0)
                runStart = index;
            run.force << orMissing(rows.value(1));
            run.stretch << orMissing(rows.value(2));
            run.forceExt << orMissing(rows.value(3));
        }
        // The last run has no gap after it that would have written it.
        if (run.size() > 0 && !insertBlocks(db, id, runStart, run, error))
            return false;
    }
    // The old table goes only after all its rows are in blocks. If this or a later step fails, the
    // rollback brings it back.
    return run(db,
               {QStringLiteral("CREATE UNIQUE INDEX tests_uuid ON tests (uuid)"),
                QStringLiteral("DROP TABLE test_rows")},
               error);
}

// Accounts, the audit trail and the signatures of reviewed tests and series.
// The trail's head holds the last entry's number and hash, so that the loss
// of the newest entries is found as well.
bool toVersion3(QSqlDatabase &db, QString *error)
{
    // seq has no numbering of its own on PostgreSQL, so whoever adds an entry must supply it.
    // audit_head gets its row here, with last_seq 0, so the head exists before the first entry.
    // signatures has no unique key on the object, so one object can carry several, and a NULL
    // cleared_at marks those not cleared.
    return run(db,
               {QStringLiteral("CREATE TABLE accounts ("
                               "id %ID%, "
                               "name TEXT NOT NULL UNIQUE, "
                               "full_name TEXT NOT NULL DEFAULT '', "
                               "role TEXT NOT NULL, "
                               "password_hash TEXT NOT NULL, "
                               "active INTEGER NOT NULL DEFAULT 1, "
                               "failed_logins INTEGER NOT NULL DEFAULT 0, "
                               "locked_until TEXT, "
                               "created TEXT NOT NULL)"),
                QStringLiteral("CREATE TABLE audit_entries ("
                               "seq %REF% PRIMARY KEY, "
                               "uuid TEXT NOT NULL UNIQUE, "
                               "at TEXT NOT NULL, "
                               "who TEXT NOT NULL, "
                               "object_type TEXT NOT NULL, "
                               "object_id TEXT NOT NULL, "
                               "action TEXT NOT NULL, "
                               "old_value TEXT NOT NULL, "
                               "new_value TEXT NOT NULL, "
                               "reason TEXT NOT NULL, "
                               "prev_hash TEXT NOT NULL, "
                               "hash TEXT NOT NULL)"),
                QStringLiteral("CREATE INDEX audit_entries_object ON audit_entries "
                               "(object_type, object_id)"),
                QStringLiteral("CREATE TABLE audit_head ("
                               "id INTEGER PRIMARY KEY, "
                               "last_seq %REF% NOT NULL, "
                               "last_hash TEXT NOT NULL)"),
                QStringLiteral("INSERT INTO audit_head (id, last_seq, last_hash) VALUES (1, 0, "
                               "'0000000000000000000000000000000000000000000000000000000000000000')"),
                QStringLiteral("CREATE TABLE signatures ("
                               "id %ID%, "
                               "object_type TEXT NOT NULL, "
                               "object_id TEXT NOT NULL, "
                               "account TEXT NOT NULL, "
                               "full_name TEXT NOT NULL, "
                               "meaning TEXT NOT NULL, "
                               "signed_at TEXT NOT NULL, "
                               "cleared_at TEXT)"),
                QStringLiteral("CREATE INDEX signatures_object ON signatures "
                               "(object_type, object_id)")},
               error);
}

// Methods, their versions, series and their tests. A test names its method
// by id and version; a series holds its tests by uuid, so a test recorded on
// a bench joins a series on the lab server before its upload arrives.
bool toVersion4(QSqlDatabase &db, QString *error)
{
    // Existing tests must get a value in each NOT NULL column, hence the defaults. method_id has
    // no REFERENCES, so a test may name a method that has no row in this database. As test_uuid is
    // the primary key, a test belongs to at most one series, and a number occurs once within a
    // series. The unique method name also counts rows marked deleted, which go on holding theirs.
    return run(db,
               {QStringLiteral("ALTER TABLE tests ADD COLUMN method_id %REF%"),
                QStringLiteral("ALTER TABLE tests ADD COLUMN method_version INTEGER"),
                QStringLiteral("ALTER TABLE tests ADD COLUMN specimen_order TEXT NOT NULL DEFAULT ''"),
                QStringLiteral("ALTER TABLE tests ADD COLUMN heat TEXT NOT NULL DEFAULT ''"),
                QStringLiteral("ALTER TABLE tests ADD COLUMN sampling_position TEXT NOT NULL DEFAULT ''"),
                QStringLiteral("ALTER TABLE tests ADD COLUMN temperature %REAL%"),
                QStringLiteral("CREATE TABLE methods ("
                               "id %ID%, "
                               "name TEXT NOT NULL UNIQUE, "
                               "latest_version INTEGER NOT NULL DEFAULT 0, "
                               "locked INTEGER NOT NULL DEFAULT 0, "
                               "deleted INTEGER NOT NULL DEFAULT 0)"),
                QStringLiteral("CREATE TABLE method_versions ("
                               "method_id %REF% NOT NULL REFERENCES methods (id), "
                               "version INTEGER NOT NULL, "
                               "definition TEXT NOT NULL, "
                               "saved_at TEXT NOT NULL, "
                               "PRIMARY KEY (method_id, version))"),
                QStringLiteral("CREATE TABLE series ("
                               "id %ID%, "
                               "name TEXT NOT NULL UNIQUE, "
                               "method_id %REF% NOT NULL REFERENCES methods (id), "
                               "created TEXT NOT NULL, "
                               "specimens INTEGER NOT NULL DEFAULT 0)"),
                QStringLiteral("CREATE TABLE series_tests ("
                               "test_uuid TEXT NOT NULL PRIMARY KEY, "
                               "series_id %REF% NOT NULL REFERENCES series (id), "
                               "number INTEGER NOT NULL, "
                               "invalid INTEGER NOT NULL DEFAULT 0, "
                               "invalid_reason TEXT NOT NULL DEFAULT '', "
                               "UNIQUE (series_id, number))")},
               error);
}

// The time between two rows: 20 ms for every test before the PLC could send its cycles.
bool toVersion5(QSqlDatabase &db, QString *error)
{
    // The default fills existing tests and also applies to a later insert that leaves the column
    // out, so a test with another row period must set row_seconds itself.
    return run(db, {QStringLiteral("ALTER TABLE tests ADD COLUMN row_seconds %REAL% NOT NULL DEFAULT 0.02")},
               error);
}

// Every open Now recording page asks for the running tests each second; the
// index also holds their order, so no sort follows.
bool toVersion6(QSqlDatabase &db, QString *error)
{
    // state has to stay the first column: only then do the entries of one state lie together,
    // sorted by started and id.
    return run(db, {QStringLiteral("CREATE INDEX tests_state ON tests (state, started, id)")}, error);
}

// The longest block of a test, one step down an index: a read of rows from
// the middle of a test starts its search that far before them.
bool toVersion7(QSqlDatabase &db, QString *error)
{
    // For one test_id the last entry holds the largest row_count. If that is 3000, a block
    // containing row 10000 cannot start before row 7001, so a search from there misses none.
    return run(db, {QStringLiteral("CREATE INDEX row_blocks_length ON row_blocks (test_id, row_count)")}, error);
}

using Migration = bool (*)(QSqlDatabase &, QString *);
// Entry i takes the schema from version i to version i + 1.
const Migration Migrations[] = {toVersion1, toVersion2, toVersion3, toVersion4, toVersion5, toVersion6, toVersion7};
// Adding a step without raising CurrentVersion, or the reverse, stops the build here; otherwise
// migrateTo() could index past the end of the table. New steps go at the end, since stored
// versions are positions in it.
static_assert(sizeof Migrations / sizeof Migrations[0] == ArchiveSchema::CurrentVersion,
              "one migration per version");

// Has no WHERE because the table holds a single row. On an empty table it would change nothing and
// still succeed, which is why migrateTo() inserts the row beforehand. It runs in the migration's
// transaction, so the number and the tables change together.
bool setVersion(QSqlDatabase &db, int version, QString *error)
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral("UPDATE schema_version SET version = ?"));
    query.addBindValue(version);
    if (!query.exec()) {
        *error = query.lastError().text();
        return false;
    }
    return true;
}

// Returns false so that a caller can undo and fail in one statement. The outcome of the rollback
// itself is dropped, which leaves the first error's text in place.
bool rollback(QSqlDatabase &db)
{
    db.rollback();
    return false;
}

}

// A missing table, a table without a row and a query that fails all give 0, so 0 alone does not
// prove that the database is empty.
int ArchiveSchema::version(const QSqlDatabase &db)
{
    QSqlQuery query(db);
    if (!db.tables().contains(QStringLiteral("schema_version"))
        || !query.exec(QStringLiteral("SELECT version FROM schema_version")) || !query.next())
        return 0;
    // Read wide and checked: a stored text or a number beyond int is no version.
    bool ok = false;
    // A stored 3000000000 fits qlonglong but not int; cast unchecked it would usually wrap to
    // -1294967296. Here it gives UnknownVersion, which migrateTo() refuses.
    const qlonglong stored = query.value(0).toLongLong(&ok);
    if (!ok || stored < 0 || stored > std::numeric_limits<int>::max())
        return UnknownVersion;
    return int(stored);
}

bool ArchiveSchema::migrate(QSqlDatabase &db, QString *error)
{
    return migrateTo(db, CurrentVersion, error);
}

bool ArchiveSchema::migrateTo(QSqlDatabase &db, int target, QString *error)
{
    // The usual case at opening: the schema is current, so no transaction starts and no lock is
    // taken.
    if (version(db) == target)
        return true;
    if (!db.transaction()) {
        *error = db.lastError().text();
        return false;
    }
    if (ArchiveDatabase::dialectOf(db) == ArchiveDatabase::Dialect::PostgreSQL) {
        // Benches that start at the same time migrate the server one at a time.
        QSqlQuery lock(db);
        // The lock belongs to the transaction, so commit and rollback both release it. It only
        // holds off programs that ask for the same number; with another number here, two programs
        // could migrate side by side.
        if (!lock.exec(QStringLiteral("SELECT pg_advisory_xact_lock(7381)"))) {
            *error = lock.lastError().text();
            return rollback(db);
        }
    }
    // In SQLite this takes the write lock, so no second program migrates in between.
    if (!run(db, {QStringLiteral("CREATE TABLE IF NOT EXISTS schema_version "
                                 "(version INTEGER NOT NULL)")},
             error))
        return rollback(db);
    QSqlQuery count(db);
    if (!count.exec(QStringLiteral("SELECT COUNT(*) FROM schema_version")) || !count.next()) {
        *error = count.lastError().text();
        return rollback(db);
    }
    // Gives a new table its one row, at version 0, for setVersion() to update. A table that
    // already has a row is left as it is.
    if (count.value(0).toInt() == 0
        && !run(db, {QStringLiteral("INSERT INTO schema_version (version) VALUES (0)")}, error))
        return rollback(db);
    // The count was not read to its end, and SQLite refuses DROP TABLE, which toVersion2() uses,
    // while a SELECT on the connection is still open.
    count.finish();

    // Read again, because another bench may have migrated the server while this one waited for the
    // lock. If both saw version 5 at first, the second now reads 7, and the loop below has nothing
    // left to do.
    int current = version(db);
    // The version indexes the migrations: anything out of their range is refused first.
    if (current == UnknownVersion || target < 0 || target > CurrentVersion) {
        *error = QStringLiteral("The archive's schema_version is damaged (negative, not a "
                                "number or out of range).");
        return rollback(db);
    }
    // No step leads backwards, and a newer schema may hold things this program does not know, so
    // such an archive is refused unchanged.
    if (current > CurrentVersion) {
        *error = QStringLiteral("The archive has schema version %1, newer than this program's %2.")
                     .arg(current)
                     .arg(CurrentVersion);
        return rollback(db);
    }
    // From version 5 to 7 this runs Migrations[5], which is toVersion6(), stores 6, then runs
    // Migrations[6] and stores 7. A failure in any step undoes the whole chain, as both engines
    // roll back table changes too. A target below the current version runs no step and succeeds
    // with the schema as it is.
    for (; current < target; ++current) {
        if (!Migrations[current](db, error) || !setVersion(db, current + 1, error))
            return rollback(db);
    }
    // The error text is taken before the rollback, which could replace it. The rollback keeps the
    // connection from staying inside a failed transaction.
    if (!db.commit()) {
        *error = db.lastError().text();
        return rollback(db);
    }
    return true;
}
