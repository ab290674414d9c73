#ifndef LOGINDIALOG_H
#define LOGINDIALOG_H

#include "account.h"
#include "archiveconfig.h"

#include <QDialog>

class QDialogButtonBox;
class QLabel;
class QLineEdit;

// Asks for a user name and password and checks them against the archive's
// accounts on a pool thread (a check takes a tenth of a second), with the
// lock-out of repeated failures. Accepted once the password matched.
class LoginDialog : public QDialog
{
    Q_OBJECT

public:
    LoginDialog(const ArchiveConfig &config, const QString &prompt, QWidget *parent = nullptr);

    // The name given, for a lock or a signature.
    void setUserName(const QString &name, bool fixed);
    const Account &account() const { return m_account; }

private slots:
    void check();

private:
    ArchiveConfig m_config;
    QLineEdit *m_user;
    QLineEdit *m_password;
    QLabel *m_message;
    QDialogButtonBox *m_buttons;
    Account m_account;
};

#endif
