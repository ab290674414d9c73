#ifndef ACCOUNTSDIALOG_H
#define ACCOUNTSDIALOG_H

#include "account.h"
#include "archiveconfig.h"

#include <QDialog>
#include <QVector>

#include <functional>

class AccountStore;
class QLabel;
class QPushButton;
class QTableWidget;

// The accounts of the archive for an administrator: name, full name, role,
// state and lock, read on a pool thread, and what is done to the chosen one:
// its role changed, deactivated or activated again, a new password set.
// Each change is the archive's, with its audit entry by `who`.
class AccountsDialog : public QDialog
{
    Q_OBJECT

public:
    AccountsDialog(const ArchiveConfig &config, const QString &who, QWidget *parent = nullptr);

    QTableWidget *table() const { return m_table; }
    const QVector<Account> &accounts() const { return m_accounts; }

signals:
    void loaded();

public slots:
    void reload();

private slots:
    void changeRole();
    void toggleActive();
    void setPassword();
    void updateButtons();

private:
    // The chosen account; null when none is.
    const Account *chosen() const;
    void change(std::function<bool(AccountStore &)> change);
    void showAccounts(const QVector<Account> &accounts);

    ArchiveConfig m_config;
    QString m_who;
    QTableWidget *m_table;
    QLabel *m_status;
    QPushButton *m_role;
    QPushButton *m_active;
    QPushButton *m_password;
    QVector<Account> m_accounts;
    QString m_problem; // of the last change, until the list is shown again
};

#endif
