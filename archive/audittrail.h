#ifndef AUDITTRAIL_H
#define AUDITTRAIL_H

#include "auditentry.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QVector>

class QSqlQuery;

// The append-only audit trail of an open archive, for SQLite and PostgreSQL
// alike. Each entry is numbered from 1 without gaps and chained by its hash
// (see AuditChain); the trail's head holds the newest number and hash.
// Appends from several programs and benches are serialised by the head's
// row: in SQLite its update takes the file's write lock, in PostgreSQL the
// row's lock.
class AuditTrail
{
public:
    struct Filter
    {
        QString objectType; // empty: any
        QString objectId;   // empty: any
        QString who;        // empty: anyone
        QDateTime from;     // UTC, inclusive; invalid: open
        QDateTime to;       // UTC, exclusive; invalid: open
        qint64 afterSeq = 0; // only entries numbered above
    };

    struct Verification
    {
        bool intact = false;
        qint64 entries = 0;  // entries read
        qint64 firstBad = 0; // the first entry that does not match
        QString problem;     // why, for a person
    };

    explicit AuditTrail(const QSqlDatabase &db);

    QString lastError() const { return m_error; }

    // Appends in a transaction of its own. Gives the entry its number, its
    // hashes, a uuid when it has none and the time now when it has none.
    bool append(AuditEntry *entry);
    // The same inside the caller's open transaction.
    bool appendInTransaction(AuditEntry *entry);
    // Oldest first.
    QVector<AuditEntry> list(const Filter &filter);
    // Whether an entry with this uuid is in the trail; false with lastError on failure.
    bool contains(const QString &uuid);
    Verification verify();

private:
    bool failed(const QSqlQuery &query);

    QSqlDatabase m_db;
    QString m_error;
};

#endif
