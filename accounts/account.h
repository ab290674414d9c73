#ifndef ACCOUNT_H
#define ACCOUNT_H

#include "accountrole.h"

#include <QDateTime>
#include <QMetaType>
#include <QString>

// A user of the bench as the archive keeps it, without the password.
struct Account
{
    qint64 id = 0;
    QString name; // what is typed to log in, and who in the audit trail
    QString fullName;
    AccountRole::Role role = AccountRole::Role::Operator;
    bool active = true;
    int failedLogins = 0;
    QDateTime lockedUntil; // UTC; invalid when not locked

    bool isValid() const { return id != 0; }
};

Q_DECLARE_METATYPE(Account)

#endif
