#ifndef SIGNATURESTORE_H
#define SIGNATURESTORE_H

#include "signature.h"

#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QVector>

// The electronic signatures of an open archive, SQLite or PostgreSQL. A
// signature and its audit entry are stored in one transaction. The signer's
// password is checked by the caller (AccountStore::confirm) just before.
class SignatureStore
{
public:
    // A change to something released: who makes it and why. Without a reason
    // the change is refused; with one, the signatures are cleared.
    struct Correction
    {
        QString who;
        QString reason;

        bool given() const { return !reason.trimmed().isEmpty(); }
    };

    // (object type, object id), as in the audit trail.
    using Object = QPair<QString, QString>;

    explicit SignatureStore(const QSqlDatabase &db);

    QString lastError() const { return m_error; }
    bool refusedAsReleased() const { return m_refusedAsReleased; }

    // Stores the signature (its time now when it has none) and makes its
    // audit entry. A test still recording, a series or test not there, or a
    // meaning the account has given already are refused.
    bool sign(Signature *signature);
    // Oldest first; the cleared ones too when asked.
    QVector<Signature> signatures(const QString &objectType, const QString &objectId,
                                  bool withCleared = false);
    bool released(const QString &objectType, const QString &objectId, bool *released);

    // Inside the caller's open transaction, before a change to the objects:
    // true when none is released. A released one is refused without a
    // correction (refusedAsReleased); with it, its signatures are cleared
    // with an audit entry carrying the correction's reason.
    bool mayChange(const QVector<Object> &objects, const Correction &correction);

private:
    // "The test UUID", "The series "NAME"", for a person.
    static QString objectText(const QString &type, const QString &id);
    bool signable(const Signature &signature);
    bool fail(const QString &error);

    QSqlDatabase m_db;
    QString m_error;
    bool m_refusedAsReleased = false;
};

#endif
