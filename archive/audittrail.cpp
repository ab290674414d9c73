/*
 * Appends entries to the audit trail, reads them back by filter and checks the whole chain. An
 * append takes the head row's lock, numbers and hashes the entry from the head, inserts it and
 * moves the head on, all in one transaction. Verification walks the entries from number 1,
 * recomputes each hash from the one before and compares the end of the walk with the head.
 * Failures leave their text in the shared error member, which each public operation resets or
 * overwrites.
 */
#include "audittrail.h"

#include "archivedatabase.h"
#include "archivestore.h"
#include "auditchain.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

namespace {

// The order is relied on by position: the insert binds its twelve values in it, and the readers
// take seq at 0, the hashed text at 1 to 9, and the two hashes at 10 and 11.
const QString EntryColumns = QStringLiteral(
    "seq, uuid, at, who, object_type, object_id, action, old_value, new_value, reason, "
    "prev_hash, hash");

// Empty text is stored as '', never as NULL.
QVariant text(const QByteArray &utf8)
{
    return utf8.isEmpty() ? QVariant(QStringLiteral("")) : QVariant(QString::fromUtf8(utf8));
}

QString tr(const char *text)
{
    return QCoreApplication::translate("AuditTrail", text);
}

}

AuditTrail::AuditTrail(const QSqlDatabase &db) : m_db(db) {}

bool AuditTrail::failed(const QSqlQuery &query)
{
    // The result is false on every call, so a caller can keep the error and leave in one
    // statement.
    m_error = query.lastError().text();
    return false;
}

bool AuditTrail::append(AuditEntry *entry)
{
    if (!m_db.transaction()) {
        m_error = m_db.lastError().text();
        return false;
    }
    if (appendInTransaction(entry) && m_db.commit())
        return true;
    // The error is still empty when the append itself succeeded and the commit failed; the reason
    // then comes from the connection. It is read before the rollback, which could replace it.
    if (m_error.isEmpty())
        m_error = m_db.lastError().text();
    m_db.rollback();
    return false;
}

bool AuditTrail::appendInTransaction(AuditEntry *entry)
{
    m_error.clear();
    // The head's update first: it takes the lock before the head is read.
    QSqlQuery lock(m_db);
    // The update changes no value. Without its lock two writers could both read 41 as the last
    // number and both try to add entry 42.
    if (!lock.exec(QStringLiteral("UPDATE audit_head SET last_seq = last_seq WHERE id = 1")))
        return failed(lock);
    QSqlQuery head(m_db);
    if (!head.exec(QStringLiteral("SELECT last_seq, last_hash FROM audit_head WHERE id = 1")))
        return failed(head);
    if (!head.next()) {
        m_error = tr("The audit trail has no head.");
        return false;
    }
    // The new entry continues from the head: with last_seq 41 it becomes 42 and takes the head's
    // hash as its previous hash.
    entry->seq = head.value(0).toLongLong() + 1;
    entry->prevHash = head.value(1).toString().toLatin1();
    head.finish();
    if (entry->uuid.isEmpty())
        entry->uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (!entry->at.isValid())
        entry->at = QDateTime::currentDateTimeUtc();
    // What is hashed is what is stored: the time to the millisecond.
    entry->at = ArchiveStore::fromIsoUtc(ArchiveStore::isoUtc(entry->at));
    // The hash comes last because the number, uuid and time filled in above are part of what it
    // covers.
    entry->hash = AuditChain().hashOf(*entry, entry->prevHash);

    QSqlQuery insert(m_db);
    insert.prepare(QStringLiteral("INSERT INTO audit_entries (%1) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                       .arg(EntryColumns));
    const AuditChain::Fields fields = AuditChain::fieldsOf(*entry);
    insert.addBindValue(entry->seq);
    // Field 0 is the number, already bound as an integer. The others come from the same conversion
    // that was hashed, so the stored text and the hash agree.
    for (int i = 1; i < AuditChain::FieldCount; ++i)
        insert.addBindValue(text(fields[i]));
    insert.addBindValue(QString::fromLatin1(entry->prevHash));
    insert.addBindValue(QString::fromLatin1(entry->hash));
    if (!insert.exec())
        return failed(insert);
    QSqlQuery update(m_db);
    // The head moves in the same transaction as the insert. If only one of the two were kept, the
    // next entry would chain to the wrong hash and verification would fail.
    update.prepare(QStringLiteral("UPDATE audit_head SET last_seq = ?, last_hash = ? WHERE id = 1"));
    update.addBindValue(entry->seq);
    update.addBindValue(QString::fromLatin1(entry->hash));
    if (!update.exec())
        return failed(update);
    return true;
}

QVector<AuditEntry> AuditTrail::list(const Filter &filter)
{
    m_error.clear();
    // A condition that is true for every row lets each filter be added with AND, and an empty
    // filter selects the whole trail.
    QString where = QStringLiteral("1 = 1");
    QVariantList values;
    const auto add = [&](const char *condition, const QVariant &value) {
        where += QStringLiteral(" AND ") + QLatin1String(condition);
        values << value;
    };
    if (!filter.objectType.isEmpty())
        add("object_type = ?", filter.objectType);
    if (!filter.objectId.isEmpty())
        add("object_id = ?", filter.objectId);
    if (!filter.who.isEmpty())
        add("who = ?", filter.who);
    // The times are compared as text, in the same form the column is written in. The end is
    // exclusive, so two adjoining periods do not both list an entry that falls on their border.
    if (filter.from.isValid())
        add("at >= ?", ArchiveStore::isoUtc(filter.from));
    if (filter.to.isValid())
        add("at < ?", ArchiveStore::isoUtc(filter.to));
    if (filter.afterSeq > 0)
        add("seq > ?", filter.afterSeq);
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    // Only the fixed conditions above are put into the statement.
    q.prepare(QStringLiteral("SELECT %1 FROM audit_entries WHERE %2 ORDER BY seq")
                  .arg(EntryColumns, where));
    // The placeholders are positional; the values were collected in the same order as their
    // conditions.
    for (const QVariant &value : values)
        q.addBindValue(value);
    QVector<AuditEntry> entries;
    // A failed query and a filter without matches both give an empty list; only the error text
    // tells them apart.
    if (!q.exec()) {
        failed(q);
        return entries;
    }
    while (q.next()) {
        AuditEntry e;
        e.seq = q.value(0).toLongLong();
        e.uuid = q.value(1).toString();
        e.at = ArchiveStore::fromIsoUtc(q.value(2).toString());
        e.who = q.value(3).toString();
        e.objectType = q.value(4).toString();
        e.objectId = q.value(5).toString();
        e.action = q.value(6).toString();
        e.oldValue = q.value(7).toString();
        e.newValue = q.value(8).toString();
        e.reason = q.value(9).toString();
        e.prevHash = q.value(10).toString().toLatin1();
        e.hash = q.value(11).toString().toLatin1();
        entries << e;
    }
    return entries;
}

bool AuditTrail::contains(const QString &uuid)
{
    m_error.clear();
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT 1 FROM audit_entries WHERE uuid = ?"));
    q.addBindValue(uuid);
    if (!q.exec())
        return failed(q);
    return q.next();
}

AuditTrail::Verification AuditTrail::verify()
{
    m_error.clear();
    Verification result;
    // Fills in the shared result and hands it back, so the first problem found ends the check. The
    // entry count then holds the entries that passed before it.
    const auto broken = [&result](qint64 seq, const QString &problem) {
        result.intact = false;
        result.firstBad = seq;
        result.problem = problem;
        return result;
    };
    QSqlQuery head(m_db);
    if (!head.exec(QStringLiteral("SELECT last_seq, last_hash FROM audit_head WHERE id = 1"))) {
        failed(head);
        return broken(0, m_error);
    }
    if (!head.next())
        return broken(0, tr("The audit trail has no head."));
    const qint64 lastSeq = head.value(0).toLongLong();
    const QByteArray lastHash = head.value(1).toString().toLatin1();
    head.finish();

    // The text columns are read as their UTF-8 bytes, which is what is
    // hashed, so a million entries are not converted to QString and back.
    QString bytes;
    const QString cast = ArchiveDatabase::dialectOf(m_db) == ArchiveDatabase::Dialect::PostgreSQL
        ? QStringLiteral("convert_to(%1, 'UTF8')")
        : QStringLiteral("CAST(%1 AS BLOB)");
    // Only seq stays a number; the other columns are wrapped in the cast one by one. The order is
    // kept, so the positions below still match the column list.
    for (const QString &column : EntryColumns.split(QStringLiteral(", ")))
        bytes += (bytes.isEmpty() ? QString() : QStringLiteral(", "))
            + (column == QLatin1String("seq") ? column : cast.arg(column));
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT %1 FROM audit_entries ORDER BY seq").arg(bytes))) {
        failed(q);
        return broken(0, m_error);
    }
    qint64 expected = 1;
    QByteArray prevHash = AuditChain::genesisHash();
    AuditChain::Fields fields;
    AuditChain chain;
    while (q.next()) {
        const qint64 seq = q.value(0).toLongLong();
        // With rows 1, 2 and 4 the third row has 4 where 3 is expected, so entry 3 is reported
        // missing.
        if (seq != expected)
            return broken(expected, tr("Entry %1 is missing.").arg(expected));
        fields[0] = QByteArray::number(seq);
        for (int i = 1; i < AuditChain::FieldCount; ++i)
            fields[i] = q.value(i).toByteArray();
        const QByteArray storedPrev = q.value(10).toByteArray();
        const QByteArray storedHash = q.value(11).toByteArray();
        // This catches an entry whose own hash fits its content but which is linked to another
        // predecessor. After it, the running hash and the stored previous hash are equal.
        if (storedPrev != prevHash)
            return broken(seq, tr("Entry %1 does not follow the entry before it.").arg(seq));
        if (chain.hashOf(fields, prevHash) != storedHash)
            return broken(seq, tr("Entry %1 does not match its hash: it was changed.").arg(seq));
        prevHash = storedHash;
        ++result.entries;
        ++expected;
    }
    // The loop ends both after the last row and on a read error. Without this test an interrupted
    // read would be reported as missing entries.
    if (q.lastError().isValid()) {
        failed(q);
        return broken(expected, m_error);
    }
    // Entries cut off at the end leave no gap for the loop to see. After five good entries 6 is
    // expected, so a head naming 7 shows that entry 6 is missing.
    if (lastSeq >= expected)
        return broken(expected, tr("Entry %1 is missing.").arg(expected));
    // Here the head is too low or carries another hash. For an empty trail it must hold number 0
    // and the genesis hash.
    if (lastSeq != expected - 1 || lastHash != prevHash)
        return broken(expected - 1,
                      tr("The trail's head does not name entry %1 as the last.").arg(expected - 1));
    result.intact = true;
    return result;
}
