/*
 * Keeps signatures as rows that are in force while cleared_at is NULL. sign() adds a row and
 * mayChange() fills cleared_at instead of deleting, so earlier signatures stay readable; both
 * append an audit entry in the same transaction. sign() opens and ends that transaction itself,
 * while mayChange() works in the caller's and leaves the commit or rollback to it. signatures()
 * reports a failed query only through m_error and does not clear it, so the methods that build on
 * it clear m_error first and test it afterwards.
 */
#include "signaturestore.h"

#include "archivestore.h"
#include "auditentry.h"
#include "audittrail.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace {

// SignatureStore is not a QObject, so this helper supplies its name as the translation context.
QString tr(const char *text)
{
    return QCoreApplication::translate("SignatureStore", text);
}

}

SignatureStore::SignatureStore(const QSqlDatabase &db) : m_db(db) {}

// Any type other than a series is worded as a test; signable() has refused other types before it
// asks for this text.
QString SignatureStore::objectText(const QString &type, const QString &id)
{
    return type == QLatin1String(AuditEntry::Series) ? tr("The series \"%1\"").arg(id)
                                                      : tr("The test %1").arg(id);
}

// Returns false so that a check can set the error and leave in one statement.
bool SignatureStore::fail(const QString &error)
{
    m_error = error;
    return false;
}

// Goes from the cheap checks to the queries: meaning, object type, existence, recording state,
// then signatures already given. It expects m_error to be empty on entry, as sign() leaves it,
// because the last line takes its result from there.
bool SignatureStore::signable(const Signature &signature)
{
    if (!Signature::meanings().contains(signature.meaning))
        return fail(tr("\"%1\" is not a meaning of a signature: %2.")
                        .arg(signature.meaning, Signature::meanings().join(QStringLiteral(", "))));
    const bool test = signature.objectType == QLatin1String(AuditEntry::Test);
    if (!test && signature.objectType != QLatin1String(AuditEntry::Series))
        return fail(tr("Only tests and series are signed."));
    // Both queries give one row with a flag when the object exists and no row when it does not. A
    // series without tests still gives a row, with the flag false.
    QSqlQuery q(m_db);
    // A series with a test still recording has not its results yet.
    q.prepare(test ? QStringLiteral("SELECT state = 'recording' FROM tests WHERE uuid = ?")
                   : QStringLiteral("SELECT EXISTS (SELECT 1 FROM series_tests st JOIN tests t "
                                    "ON t.uuid = st.test_uuid WHERE st.series_id = s.id "
                                    "AND t.state = 'recording') FROM series s WHERE s.name = ?"));
    q.addBindValue(signature.objectId);
    if (!q.exec())
        return fail(q.lastError().text());
    const QString what = objectText(signature.objectType, signature.objectId);
    if (!q.next())
        return fail(tr("%1 is not in the archive.").arg(what));
    const bool recording = q.value(0).toBool();
    // The flag is read before this, since finish() ends the result and frees the connection for
    // the next query.
    q.finish();
    if (recording)
        return fail(tr("%1 is still being recorded: it is signed once it is finished.").arg(what));
    // Only the same account with the same meaning is refused: one account may give both "reviewed"
    // and "approved". Cleared signatures are not listed here, so after a correction the account
    // can sign again.
    for (const Signature &given : signatures(signature.objectType, signature.objectId)) {
        if (given.account == signature.account && given.meaning == signature.meaning)
            return fail(tr("%1 has signed this as %2 already.").arg(given.account, given.meaning));
    }
    // A failed query in signatures() gives an empty list, which would look like no earlier
    // signature; the error text tells the two apart.
    return m_error.isEmpty();
}

// Every failure after the transaction has begun rolls it back. The caller's signature may by then
// carry a time and an id, so only the return value tells whether it was stored.
bool SignatureStore::sign(Signature *signature)
{
    m_error.clear();
    if (!m_db.transaction())
        return fail(m_db.lastError().text());
    // A write first takes the lock, so the checks below still hold at the commit.
    QSqlQuery lock(m_db);
    if (!lock.exec(QStringLiteral("UPDATE audit_head SET last_seq = last_seq WHERE id = 1"))) {
        m_db.rollback();
        return fail(lock.lastError().text());
    }
    if (!signable(*signature)) {
        m_db.rollback();
        return false;
    }
    if (!signature->signedAt.isValid())
        signature->signedAt = QDateTime::currentDateTimeUtc();
    // The trip through the stored text form drops what that form cannot hold, so the caller, the
    // row and the audit entry have the same time.
    signature->signedAt = ArchiveStore::fromIsoUtc(ArchiveStore::isoUtc(signature->signedAt));
    QSqlQuery insert(m_db);
    insert.prepare(QStringLiteral("INSERT INTO signatures (object_type, object_id, account, "
                                  "full_name, meaning, signed_at) VALUES (?, ?, ?, ?, ?, ?)"));
    insert.addBindValue(signature->objectType);
    insert.addBindValue(signature->objectId);
    insert.addBindValue(signature->account);
    insert.addBindValue(signature->fullName.isEmpty() ? QStringLiteral("") : signature->fullName);
    insert.addBindValue(signature->meaning);
    insert.addBindValue(ArchiveStore::isoUtc(signature->signedAt));
    AuditEntry entry;
    entry.at = signature->signedAt;
    entry.who = signature->account;
    entry.objectType = signature->objectType;
    entry.objectId = signature->objectId;
    entry.action = QStringLiteral("signed");
    entry.newValue = signature->meaning;
    AuditTrail trail(m_db);
    if (!insert.exec()) {
        m_db.rollback();
        return fail(insert.lastError().text());
    }
    // Read before the audit entry is written: Qt's PostgreSQL driver takes this id from the
    // session's last sequence value, which another insert could move.
    signature->id = insert.lastInsertId().toLongLong();
    if (!trail.appendInTransaction(&entry) || !m_db.commit()) {
        // An empty trail error means that the commit failed. The text is fetched before
        // rollback(), which may replace the database's last error.
        const QString error = trail.lastError().isEmpty() ? m_db.lastError().text() : trail.lastError();
        m_db.rollback();
        return fail(error);
    }
    return true;
}

// An empty list means either no signatures or a failed query, and only lastError() tells which.
// Ordering by id gives the order of storing, whatever times the signatures carry.
QVector<Signature> SignatureStore::signatures(const QString &objectType, const QString &objectId,
                                              bool withCleared)
{
    QVector<Signature> found;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT id, account, full_name, meaning, signed_at, cleared_at "
                             "FROM signatures WHERE object_type = ? AND object_id = ?")
              + (withCleared ? QString() : QStringLiteral(" AND cleared_at IS NULL"))
              + QStringLiteral(" ORDER BY id"));
    q.addBindValue(objectType);
    q.addBindValue(objectId);
    if (!q.exec()) {
        fail(q.lastError().text());
        return found;
    }
    while (q.next()) {
        Signature s;
        s.id = q.value(0).toLongLong();
        s.objectType = objectType;
        s.objectId = objectId;
        s.account = q.value(1).toString();
        s.fullName = q.value(2).toString();
        s.meaning = q.value(3).toString();
        s.signedAt = ArchiveStore::fromIsoUtc(q.value(4).toString());
        // clearedAt stays invalid for a NULL, which marks the signature as in force.
        if (!q.value(5).isNull())
            s.clearedAt = ArchiveStore::fromIsoUtc(q.value(5).toString());
        found.push_back(s);
    }
    return found;
}

// After a failed query *released is false as well, so the return value must be checked before it
// is used.
bool SignatureStore::released(const QString &objectType, const QString &objectId, bool *released)
{
    m_error.clear();
    const QVector<Signature> inForce = signatures(objectType, objectId);
    *released = !inForce.isEmpty();
    return m_error.isEmpty();
}

// The one correction serves all the objects, so a refusal for want of a reason comes at the first
// released object, before anything is cleared. A database error at a later object leaves the
// earlier ones cleared in the open transaction, so the caller must roll back on false.
bool SignatureStore::mayChange(const QVector<Object> &objects, const Correction &correction)
{
    m_error.clear();
    m_refusedAsReleased = false;
    for (const Object &object : objects) {
        const QVector<Signature> inForce = signatures(object.first, object.second);
        if (!m_error.isEmpty())
            return false;
        if (inForce.isEmpty())
            continue;
        if (!correction.given()) {
            m_refusedAsReleased = true;
            return fail(tr("%1 is released: a change is a correction, with a reason, and "
                           "clears the release.")
                            .arg(objectText(object.first, object.second)));
        }
        // Built from the list read before the update, for the audit entry's old value. Two
        // signatures give, untranslated, "reviewed by lab1, approved by lab2".
        QStringList cleared;
        for (const Signature &s : inForce)
            cleared << tr("%1 by %2").arg(s.meaning, s.account);
        // One moment serves both cleared_at and the audit entry, so the two can be matched.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        QSqlQuery clear(m_db);
        clear.prepare(QStringLiteral("UPDATE signatures SET cleared_at = ? WHERE object_type = ? "
                                     "AND object_id = ? AND cleared_at IS NULL"));
        clear.addBindValue(ArchiveStore::isoUtc(now));
        clear.addBindValue(object.first);
        clear.addBindValue(object.second);
        if (!clear.exec())
            return fail(clear.lastError().text());
        AuditEntry entry;
        entry.at = now;
        entry.who = correction.who;
        entry.objectType = object.first;
        entry.objectId = object.second;
        entry.action = QStringLiteral("release cleared");
        entry.oldValue = cleared.join(QStringLiteral(", "));
        entry.reason = correction.reason.trimmed();
        AuditTrail trail(m_db);
        if (!trail.appendInTransaction(&entry))
            return fail(trail.lastError());
    }
    return true;
}
