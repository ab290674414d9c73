#ifndef ACCOUNTSTORE_H
#define ACCOUNTSTORE_H

#include "account.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QVector>

// The accounts of an open archive, shared by every bench of a lab server.
// Each change to an account makes its audit entry in the same transaction.
// Passwords are hashed and checked here, which takes a tenth of a second:
// call it off the GUI thread.
class AccountStore
{
public:
    // Failures allowed before the account locks; each further one doubles
    // the time it stays locked, up to MaxLockSeconds.
    static constexpr int FreeFailures = 3;
    static constexpr int FirstLockSeconds = 30;
    static constexpr int MaxLockSeconds = 3600;

    enum class Outcome { LoggedIn, Refused, Locked, Failed };

    struct Login
    {
        Outcome outcome = Outcome::Failed;
        Account account;       // when logged in
        QDateTime lockedUntil; // when locked (UTC)
        QString message;       // for a person; never tells whether the name exists
    };

    explicit AccountStore(const QSqlDatabase &db);

    QString lastError() const { return m_error; }

    // How long the account stays locked after this many failures in a row.
    static int lockSeconds(int failures);

    // The bench uses accounts once any account exists.
    bool hasAccounts();
    QVector<Account> list();
    // False when there is none (lastError empty) or on failure.
    bool find(const QString &name, Account *account);

    // who: the account (or system user) that makes the change. The first
    // account must be an administrator; it switches the bench to accounts.
    bool create(const Account &account, const QString &password, const QString &who);
    bool setRole(const QString &name, AccountRole::Role role, const QString &who);
    bool setActive(const QString &name, bool active, const QString &who);
    bool setPassword(const QString &name, const QString &password, const QString &who);

    Login logIn(const QString &name, const QString &password,
                const QDateTime &now = QDateTime::currentDateTimeUtc());
    // For a signature or a command: the password again, with the same lock-out.
    Login confirm(const Account &account, const QString &password,
                  const QDateTime &now = QDateTime::currentDateTimeUtc());

private:
    bool load(const QString &name, Account *account, QByteArray *hash);
    bool change(const QString &name, const char *assignment, const QVariant &value,
                const QString &action, const QString &oldValue, const QString &newValue,
                const QString &who);
    bool recordFailure(const Account &account, const QDateTime &now, Login *login);
    bool fail(const QString &error);

    QSqlDatabase m_db;
    QString m_error;
};

#endif
