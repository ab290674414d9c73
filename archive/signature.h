#ifndef SIGNATURE_H
#define SIGNATURE_H

#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QStringList>

// An electronic signature on a test or a series: who signed (the account
// and the person's name then), what the signature means and when. A test or
// series bearing a signature in force is released: read-only until a
// correction clears its signatures.
struct Signature
{
    // The meanings a signature may carry, as stored.
    static constexpr const char *Reviewed = "reviewed";
    static constexpr const char *Approved = "approved";
    static QStringList meanings() { return {QLatin1String(Reviewed), QLatin1String(Approved)}; }

    qint64 id = 0;
    QString objectType; // AuditEntry::Test (by uuid) or AuditEntry::Series (by name)
    QString objectId;
    QString account;
    QString fullName;
    QString meaning;
    QDateTime signedAt;  // UTC
    QDateTime clearedAt; // UTC; invalid while in force

    // "Full Name (account)", or the account alone.
    QString signer() const
    {
        return fullName.isEmpty() ? account : QStringLiteral("%1 (%2)").arg(fullName, account);
    }
};

Q_DECLARE_METATYPE(Signature)

#endif
