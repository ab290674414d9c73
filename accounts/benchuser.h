#ifndef BENCHUSER_H
#define BENCHUSER_H

#include "account.h"
#include "accountrole.h"

#include <QObject>
#include <QString>

// Who works at the bench. In single-operator mode (no accounts yet) nobody
// logs in: everything is permitted, the old password gates apply, and the
// system user's name stands in the audit trail. With accounts, the logged-in
// user's role decides.
class BenchUser : public QObject
{
    Q_OBJECT

public:
    explicit BenchUser(QObject *parent = nullptr);

    bool accountsMode() const { return m_accountsMode; }
    bool loggedIn() const { return m_account.isValid(); }
    const Account &account() const { return m_account; }
    // The name that stands in the audit trail.
    QString who() const;
    // The name that stands as a test's operator.
    QString operatorName() const;
    bool permits(AccountRole::Permission permission) const;

    void setAccountsMode(bool on);
    void logIn(const Account &account);
    void logOut();

signals:
    void changed();

private:
    bool m_accountsMode = false;
    Account m_account;
};

#endif
