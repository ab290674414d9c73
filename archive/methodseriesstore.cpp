/*
 * Keeps test methods as numbered versions, and series that group tests under a method, in the
 * archive's database. A save adds a version row and leaves the earlier ones alone, and deleting a
 * method only sets a flag. A change begins a transaction, writes first to hold its row, makes its
 * checks and then commits; a refusal or error on the way rolls everything back through one failure
 * path. Reads work without a transaction of their own. Changes to a series' tests must also pass
 * the signature store, and a false result with an empty error means that nothing was found.
 */
#include "methodseriesstore.h"

#include "archivestore.h"
#include "auditentry.h"
#include "methodjson.h"
#include "resultsjson.h"

#include <QJsonDocument>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

QString nowUtc()
{
    return ArchiveStore::isoUtc(QDateTime::currentDateTimeUtc());
}

}

MethodSeriesStore::MethodSeriesStore(const QSqlDatabase &db) : m_db(db) {}

bool MethodSeriesStore::fail(const QSqlQuery &query)
{
    return fail(query.lastError().text());
}

bool MethodSeriesStore::fail(const QString &message)
{
    // Works inside and outside a transaction, since the rollback does nothing when none is open.
    // After it a caller must not go on writing: the earlier steps of its transaction are gone.
    m_error = message;
    rollback();
    return false;
}

bool MethodSeriesStore::exec(QSqlQuery &query)
{
    // On failure the error is set and the open transaction already rolled back, so callers just
    // return.
    return query.exec() || fail(query);
}

bool MethodSeriesStore::begin()
{
    // The error and both refusal flags are reset here, so a refusal from an earlier change is not
    // taken for one of this transaction.
    m_error.clear();
    m_refusedAsLocked = false;
    m_refusedAsReleased = false;
    m_inTransaction = m_db.transaction();
    return m_inTransaction || fail(m_db.lastError().text());
}

bool MethodSeriesStore::commit()
{
    // The flag is cleared before the attempt, so a failed commit has to roll back on the
    // connection itself; the member function would see no open transaction and do nothing.
    m_inTransaction = false;
    if (m_db.commit())
        return true;
    m_error = m_db.lastError().text();
    m_db.rollback();
    return false;
}

void MethodSeriesStore::rollback()
{
    if (m_inTransaction)
        m_db.rollback();
    m_inTransaction = false;
}

bool MethodSeriesStore::refuseLocked(const QString &name)
{
    fail(QStringLiteral("The method \"%1\" is locked: changing it needs the administrator "
                        "password.")
             .arg(name));
    // The flag lets a caller tell a locked method, where a password helps, from other failures.
    m_refusedAsLocked = true;
    return false;
}

bool MethodSeriesStore::mayChange(qint64 seriesId, const QString &testUuid,
                                  const SignatureStore::Correction &correction)
{
    // The signature store is asked about the series by its name, not its id, so the name is looked
    // up first. An unknown id ends the change here.
    QSqlQuery name(m_db);
    name.prepare(QStringLiteral("SELECT name FROM series WHERE id = ?"));
    name.addBindValue(seriesId);
    if (!exec(name))
        return false;
    if (!name.next())
        return fail(QStringLiteral("There is no series %1.").arg(seriesId));
    QVector<SignatureStore::Object> objects{{QLatin1String(AuditEntry::Series), name.value(0).toString()}};
    name.finish();
    // With an empty uuid only the series is asked about, as when a test is added; a validity
    // change asks about the test too.
    if (!testUuid.isEmpty())
        objects.push_back({QLatin1String(AuditEntry::Test), testUuid});
    SignatureStore signatures(m_db);
    if (signatures.mayChange(objects, correction))
        return true;
    // The signature store object lives only for this call, so its refusal flag is copied out along
    // with its message.
    m_refusedAsReleased = signatures.refusedAsReleased();
    return fail(signatures.lastError());
}

bool MethodSeriesStore::methodRow(const QString &name, qint64 *id, bool *locked, bool *deleted,
                                  int *latest)
{
    // Deleted methods are found too, so callers must look at the flag. False with an empty error
    // means there is no such name; false with an error means the query failed and an open
    // transaction has been rolled back.
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral(
        "SELECT id, locked, deleted, latest_version FROM methods WHERE name = ?"));
    q.addBindValue(name);
    if (!exec(q))
        return false;
    if (!q.next()) {
        m_error.clear();
        return false;
    }
    *id = q.value(0).toLongLong();
    *locked = q.value(1).toInt() != 0;
    *deleted = q.value(2).toInt() != 0;
    *latest = q.value(3).toInt();
    return true;
}

bool MethodSeriesStore::loadVersion(qint64 id, int version, TestMethod *method)
{
    // Errors are set directly and not through the failure path, so a missing or damaged version
    // leaves a caller's transaction open. The output is written only once everything has been
    // read.
    QSqlQuery q(m_db);
    // A version of 0 or less means the latest: with latest_version 5, asking for 3 reads version 3
    // and asking for 0 reads version 5. The number is bound twice because the statement uses it in
    // two places.
    q.prepare(QStringLiteral(
        "SELECT m.latest_version, m.locked, v.version, v.definition FROM methods m "
        "JOIN method_versions v ON v.method_id = m.id "
        "WHERE m.id = ? AND v.version = CASE WHEN ? > 0 THEN ? ELSE m.latest_version END"));
    q.addBindValue(id);
    q.addBindValue(version);
    q.addBindValue(version);
    if (!q.exec()) {
        m_error = q.lastError().text();
        return false;
    }
    if (!q.next()) {
        m_error.clear();
        return false;
    }
    TestMethod loaded;
    QString error;
    if (!MethodJson::fromBytes(q.value(3).toString().toUtf8(), &loaded, &error)) {
        m_error = QStringLiteral("Version %1 of method %2 is damaged: %3")
                      .arg(q.value(2).toInt())
                      .arg(id)
                      .arg(error);
        return false;
    }
    // The id, version and lock come from the tables, not from the stored definition. The lock
    // belongs to the method as a whole, so an old version shows the method's present lock.
    loaded.id = id;
    loaded.version = q.value(2).toInt();
    loaded.locked = q.value(1).toInt() != 0;
    *method = loaded;
    m_error.clear();
    return true;
}

QVector<TestMethod> MethodSeriesStore::methods()
{
    QVector<TestMethod> result;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT id FROM methods WHERE deleted = 0 AND latest_version > 0 "
                               "ORDER BY name"))) {
        m_error = q.lastError().text();
        return result;
    }
    // The ids are collected and the query finished before the versions are loaded, so no outer
    // result is open while the further queries run.
    QVector<qint64> ids;
    while (q.next())
        ids << q.value(0).toLongLong();
    q.finish();
    for (qint64 id : ids) {
        TestMethod m;
        // A method whose latest version row is not there is skipped, but a query error or a
        // damaged definition gives up the whole list, so that a partial one is not taken for
        // complete.
        if (loadVersion(id, 0, &m))
            result << m;
        else if (!m_error.isEmpty())
            return {};
    }
    return result;
}

bool MethodSeriesStore::method(const QString &name, int version, TestMethod *method)
{
    qint64 id = 0;
    bool locked = false;
    bool deleted = false;
    int latest = 0;
    m_error.clear();
    // A deleted method is hidden only when its latest version is asked for. An explicit version
    // can still be read, so work done with version 3 can find it after the deletion.
    if (!methodRow(name, &id, &locked, &deleted, &latest) || (deleted && version == 0))
        return false;
    return loadVersion(id, version, method);
}

bool MethodSeriesStore::method(qint64 id, int version, TestMethod *method)
{
    // By id the deleted flag is not looked at, not even for the latest version.
    return loadVersion(id, version, method);
}

QHash<int, TestMethod> MethodSeriesStore::versions(qint64 id)
{
    QHash<int, TestMethod> result;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT version FROM method_versions WHERE method_id = ?"));
    q.addBindValue(id);
    if (!q.exec()) {
        m_error = q.lastError().text();
        return result;
    }
    QVector<int> numbers;
    while (q.next())
        numbers << q.value(0).toInt();
    q.finish();
    for (int version : numbers) {
        TestMethod m;
        // A version that cannot be loaded is left out and the others are still returned, so a
        // caller must allow for gaps in the numbers.
        if (loadVersion(id, version, &m))
            result.insert(version, m);
    }
    return result;
}

bool MethodSeriesStore::saveMethod(TestMethod *method, bool adminAllowed)
{
    if (method->name.trimmed().isEmpty())
        return fail(QStringLiteral("A method needs a name."));
    if (!begin())
        return false;
    // The write comes first, so a second saver waits for this one's commit
    // and then counts on from its version.
    QSqlQuery create(m_db);
    // A name that exists already is left as it is, so new and known methods take the same path
    // from here on.
    create.prepare(QStringLiteral(
        "INSERT INTO methods (name) VALUES (?) ON CONFLICT (name) DO NOTHING"));
    create.addBindValue(method->name);
    QSqlQuery count(m_db);
    count.prepare(QStringLiteral(
        "UPDATE methods SET latest_version = latest_version + 1 WHERE name = ?"));
    count.addBindValue(method->name);
    if (!exec(create) || !exec(count))
        return false;
    qint64 id = 0;
    bool locked = false;
    bool deleted = false;
    int version = 0;
    // This reads the transaction's own update, so the number is the one this save will use: a
    // method at version 3 gives 4 here.
    if (!methodRow(method->name, &id, &locked, &deleted, &version))
        return fail(m_error.isEmpty() ? QStringLiteral("The method cannot be created.") : m_error);
    // The lock is checked only after the row is held, so it cannot change between check and
    // commit. A refusal takes back the new row and the count.
    if (locked && !adminAllowed)
        return refuseLocked(method->name);

    // Saving an unchanged method makes no new version. A deleted method skips this comparison,
    // because even the same content must go on to the step that brings it back.
    TestMethod previous;
    if (version > 1 && loadVersion(id, version - 1, &previous) && !deleted) {
        TestMethod candidate = *method;
        // The id, version and lock are taken from the stored version, so a difference in them
        // alone does not count as a change.
        candidate.id = previous.id;
        candidate.version = previous.version;
        candidate.locked = previous.locked;
        if (candidate == previous) {
            // Takes back the count: a method raised from 3 to 4 above is at 3 again, and the
            // caller gets version 3 as stored.
            rollback();
            *method = previous;
            return true;
        }
    }
    TestMethod saved = *method;
    saved.id = id;
    saved.version = version;
    // The lock of the row is kept whatever the caller's object says; it is changed only through
    // setLocked.
    saved.locked = locked;
    QSqlQuery insert(m_db);
    insert.prepare(QStringLiteral("INSERT INTO method_versions (method_id, version, definition, "
                                  "saved_at) VALUES (?, ?, ?, ?)"));
    insert.addBindValue(id);
    insert.addBindValue(version);
    insert.addBindValue(QString::fromUtf8(MethodJson::toBytes(saved)));
    insert.addBindValue(nowUtc());
    // Saving under a deleted name revives that method with its old id, and the numbers go on:
    // deleted at version 4, it returns with version 5. For a method that is not deleted this
    // changes nothing.
    QSqlQuery undelete(m_db);
    undelete.prepare(QStringLiteral("UPDATE methods SET deleted = 0 WHERE id = ?"));
    undelete.addBindValue(id);
    if (!exec(insert) || !exec(undelete) || !commit())
        return false;
    *method = saved;
    return true;
}

bool MethodSeriesStore::setLocked(const QString &name, bool locked, bool adminAllowed)
{
    if (!begin())
        return false;
    // Locking needs no password; every change of a locked method does.
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("UPDATE methods SET locked = ? WHERE name = ? AND deleted = 0 "
                             "AND (locked = 0 OR ? = 1)"));
    q.addBindValue(locked ? 1 : 0);
    q.addBindValue(name);
    // This is 1 when locking or with the administrator's permission. Unlocking without permission
    // binds 0, so the update matches a method only if it is unlocked already.
    q.addBindValue(adminAllowed || locked ? 1 : 0);
    if (!exec(q))
        return false;
    if (q.numRowsAffected() == 1)
        return commit();
    // No row was changed, so a second look finds out why. A method that is there and not deleted
    // can only have been held back by its lock.
    qint64 id = 0;
    bool isLocked = false;
    bool deleted = false;
    int latest = 0;
    if (methodRow(name, &id, &isLocked, &deleted, &latest) && !deleted)
        return refuseLocked(name);
    return fail(QStringLiteral("There is no method \"%1\".").arg(name));
}

bool MethodSeriesStore::deleteMethod(const QString &name, bool adminAllowed)
{
    if (!begin())
        return false;
    QSqlQuery q(m_db);
    // Only the flag is set. The row and its versions stay, so series that refer to the method
    // still find its name, and a later save under that name can revive it.
    q.prepare(QStringLiteral("UPDATE methods SET deleted = 1 WHERE name = ? AND deleted = 0 "
                             "AND (locked = 0 OR ? = 1)"));
    q.addBindValue(name);
    q.addBindValue(adminAllowed ? 1 : 0);
    if (!exec(q))
        return false;
    if (q.numRowsAffected() == 1)
        return commit();
    qint64 id = 0;
    bool locked = false;
    bool deleted = false;
    int latest = 0;
    if (methodRow(name, &id, &locked, &deleted, &latest) && !deleted)
        return refuseLocked(name);
    return fail(QStringLiteral("There is no method \"%1\".").arg(name));
}

QVector<MethodSeriesStore::SeriesInfo> MethodSeriesStore::series()
{
    QVector<SeriesInfo> result;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    // The join does not look at the deleted flag, so series of deleted methods are listed too. The
    // id settles the order of series with the same creation time.
    if (!q.exec(QStringLiteral(
            "SELECT s.id, s.name, s.method_id, m.name, s.created, "
            "(SELECT COUNT(*) FROM series_tests st WHERE st.series_id = s.id) "
            "FROM series s JOIN methods m ON m.id = s.method_id ORDER BY s.created DESC, s.id DESC"))) {
        m_error = q.lastError().text();
        return result;
    }
    while (q.next())
        result.push_back({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toLongLong(),
                          q.value(3).toString(), ArchiveStore::fromIsoUtc(q.value(4).toString()),
                          q.value(5).toInt()});
    m_error.clear();
    return result;
}

bool MethodSeriesStore::series(const QString &name, SeriesInfo *info)
{
    m_error.clear();
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral(
        "SELECT s.id, s.name, s.method_id, m.name, s.created, "
        "(SELECT COUNT(*) FROM series_tests st WHERE st.series_id = s.id) "
        "FROM series s JOIN methods m ON m.id = s.method_id WHERE s.name = ?"));
    q.addBindValue(name);
    if (!q.exec()) {
        m_error = q.lastError().text();
        return false;
    }
    // No such series: false with the error left empty, unlike a failed query.
    if (!q.next())
        return false;
    *info = {q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toLongLong(),
             q.value(3).toString(), ArchiveStore::fromIsoUtc(q.value(4).toString()),
             q.value(5).toInt()};
    return true;
}

qint64 MethodSeriesStore::createSeries(const QString &name, qint64 methodId)
{
    if (name.trimmed().isEmpty()) {
        fail(QStringLiteral("A series needs a name."));
        return 0;
    }
    if (!begin())
        return 0;
    QSqlQuery q(m_db);
    // One statement checks that the method is there and not deleted, that the name is free, and
    // inserts the row. Nothing can change between check and insert, as it could with separate
    // queries.
    q.prepare(QStringLiteral("INSERT INTO series (name, method_id, created) "
                             "SELECT ?, id, ? FROM methods WHERE id = ? AND deleted = 0 "
                             "ON CONFLICT (name) DO NOTHING RETURNING id"));
    q.addBindValue(name.trimmed());
    q.addBindValue(nowUtc());
    q.addBindValue(methodId);
    if (!exec(q))
        return 0;
    // No returned row means one of the two conditions failed; the statement does not tell which,
    // so the message names both.
    if (!q.next()) {
        fail(QStringLiteral("The series \"%1\" cannot be made: the name is taken or the method "
                            "is not there.")
                 .arg(name.trimmed()));
        return 0;
    }
    const qint64 id = q.value(0).toLongLong();
    // The returned row has been read; the statement is finished first because SQLite refuses to
    // commit while a writing statement is still active.
    q.finish();
    return commit() ? id : 0;
}

bool MethodSeriesStore::addTest(qint64 seriesId, const QString &testUuid, int *number,
                                const SignatureStore::Correction &correction)
{
    if (!begin())
        return false;
    // Counting up first holds the series for this transaction, so numbers
    // given at the same moment on two benches differ.
    QSqlQuery count(m_db);
    count.prepare(QStringLiteral("UPDATE series SET specimens = specimens + 1 WHERE id = ?"));
    count.addBindValue(seriesId);
    if (!exec(count))
        return false;
    if (count.numRowsAffected() != 1)
        return fail(QStringLiteral("There is no series %1.").arg(seriesId));
    QSqlQuery existing(m_db);
    existing.prepare(QStringLiteral("SELECT series_id, number FROM series_tests WHERE test_uuid = ?"));
    existing.addBindValue(testUuid);
    if (!exec(existing))
        return false;
    if (existing.next()) {
        // Adding a test twice to the same series is no error. If the count went from 4 to 5 and
        // the test already has number 2, it keeps 2 and the count goes back to 4. Nothing changes,
        // so the signature store is not asked.
        if (existing.value(0).toLongLong() != seriesId)
            return fail(QStringLiteral("The test is in another series already."));
        *number = existing.value(1).toInt();
        rollback();
        return true;
    }
    existing.finish();
    // A refusal also rolls back the count, so it uses up no number.
    if (!mayChange(seriesId, QString(), correction))
        return false;
    QSqlQuery next(m_db);
    // Reads back the count raised above, which is this test's number: 4 specimens before give 5.
    // The row is still held, so another bench cannot get the same one.
    next.prepare(QStringLiteral("SELECT specimens FROM series WHERE id = ?"));
    next.addBindValue(seriesId);
    if (!exec(next) || !next.next())
        return fail(next);
    const int given = next.value(0).toInt();
    next.finish();
    QSqlQuery insert(m_db);
    insert.prepare(QStringLiteral(
        "INSERT INTO series_tests (test_uuid, series_id, number) VALUES (?, ?, ?)"));
    insert.addBindValue(testUuid);
    insert.addBindValue(seriesId);
    insert.addBindValue(given);
    // The caller's number is set only after the commit, so a failed call does not hand out a
    // number that was not stored.
    if (!exec(insert) || !commit())
        return false;
    *number = given;
    return true;
}

bool MethodSeriesStore::setValidity(qint64 seriesId, const QString &testUuid, bool valid,
                                    const QString &reason,
                                    const SignatureStore::Correction &correction)
{
    // This is checked before a transaction is opened, so nothing has to be undone.
    if (!valid && reason.trimmed().isEmpty())
        return fail(QStringLiteral("Marking a test invalid needs a reason."));
    if (!begin())
        return false;
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("UPDATE series_tests SET invalid = ?, invalid_reason = ? "
                             "WHERE series_id = ? AND test_uuid = ?"));
    q.addBindValue(valid ? 0 : 1);
    // Making a test valid again clears the old reason. The text is empty but not null, because Qt
    // would bind a null string as NULL.
    q.addBindValue(valid ? QString(QLatin1String("")) : reason.trimmed());
    q.addBindValue(seriesId);
    q.addBindValue(testUuid);
    if (!exec(q))
        return false;
    // Both the series and the test must match, so a test that belongs to another series is left
    // untouched.
    if (q.numRowsAffected() != 1)
        return fail(QStringLiteral("The test is not in the series."));
    // The update has already been made but not committed; if the signature store refuses,
    // mayChange rolls it back.
    return mayChange(seriesId, testUuid, correction) && commit();
}

bool MethodSeriesStore::members(qint64 seriesId, QVector<SeriesMember> *members)
{
    m_error.clear();
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    // The test's own columns come first, where infoOf reads them, and the series' columns follow.
    // A member whose test has no row in this archive is dropped by the join.
    q.prepare(QStringLiteral("SELECT ") + ArchiveStore::testColumns(QStringLiteral("t"))
              + QStringLiteral(", st.number, st.invalid, st.invalid_reason, t.results "
                               "FROM series_tests st JOIN tests t ON t.uuid = st.test_uuid "
                               "WHERE st.series_id = ? ORDER BY st.number"));
    q.addBindValue(seriesId);
    if (!q.exec()) {
        m_error = q.lastError().text();
        return false;
    }
    // The position of the first column after the test's own is one more than the number of commas:
    // three columns have two commas, so the next is at 3. It moves along when test columns are
    // added.
    const int columns = ArchiveStore::testColumns(QString()).count(QLatin1Char(',')) + 1;
    // The caller's list is emptied only once the query has succeeded; after a failed one it still
    // holds what it had.
    members->clear();
    while (q.next()) {
        QStringList warnings;
        const TestInfo info = ArchiveStore::infoOf(q, &warnings);
        SeriesMember m;
        m.testId = info.id;
        m.uuid = info.uuid;
        m.started = info.started;
        m.state = TestInfo::stateName(info.state);
        m.specimen = info.specimen;
        m.methodId = info.methodId;
        m.methodVersion = info.methodVersion;
        m.number = q.value(columns).toInt();
        m.valid = q.value(columns + 1).toInt() == 0;
        m.invalidReason = q.value(columns + 2).toString();
        // Empty or unreadable results give a document that is not an object, so the test is still
        // listed, only marked as having no results.
        const QJsonDocument json = QJsonDocument::fromJson(q.value(columns + 3).toString().toUtf8());
        m.hasResults = json.isObject() && ResultsJson::fromJson(json.object(), &m.results);
        members->push_back(m);
    }
    return true;
}
