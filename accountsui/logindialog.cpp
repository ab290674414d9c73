/*
 * Collects a name and password and lets an archive task check them, so the dialog stays responsive
 * meanwhile. check sends a copy of both fields to the task; its result either closes the dialog as
 * accepted, with m_account filled, or leaves it open with a message for another try. The account
 * is meaningful only after acceptance.
 */
#include "logindialog.h"

#include "accountpassword.h"
#include "accountstore.h"
#include "archivetask.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

LoginDialog::LoginDialog(const ArchiveConfig &config, const QString &prompt, QWidget *parent)
    : QDialog(parent), m_config(config), m_user(new QLineEdit(this)),
      m_password(new QLineEdit(this)), m_message(new QLabel(this)),
      m_buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this))
{
    setWindowTitle(tr("Log in"));
    m_user->setObjectName(QStringLiteral("loginUser"));
    m_user->setMaxLength(64);
    m_password->setObjectName(QStringLiteral("loginPassword"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setMaxLength(AccountPassword::MaxLength);
    m_message->setObjectName(QStringLiteral("loginMessage"));
    m_message->setWordWrap(true);
    auto *form = new QFormLayout;
    form->addRow(tr("User:"), m_user);
    form->addRow(tr("Password:"), m_password);
    auto *layout = new QVBoxLayout(this);
    auto *promptLabel = new QLabel(prompt, this);
    promptLabel->setWordWrap(true);
    layout->addWidget(promptLabel);
    layout->addLayout(form);
    layout->addWidget(m_message);
    layout->addWidget(m_buttons);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &LoginDialog::check);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// The focus goes to the password, as the name is already there. With fixed set, the name can be
// read but not edited.
void LoginDialog::setUserName(const QString &name, bool fixed)
{
    m_user->setText(name);
    m_user->setReadOnly(fixed);
    m_password->setFocus();
}

void LoginDialog::check()
{
    // Disabled until the result is in, so a second click cannot start another check beside this
    // one.
    m_buttons->setEnabled(false);
    m_message->setText(tr("Checking..."));
    const QString name = m_user->text().trimmed();
    const QString password = m_password->text();
    // Cleared once copied, so the password does not stay in the field and a retry starts empty.
    m_password->clear();
    ArchiveTask::run<AccountStore::Login>(
        m_config, ArchiveTask::Where::Configured, this,
        [name, password](TestArchive &archive, AccountStore::Login *login) {
            *login = AccountStore(archive.database()).logIn(name, password);
            // A wrong password is still a completed task: the outcome inside login tells of it,
            // while result.ok tells whether the accounts could be read.
            return true;
        },
        [this](const ArchiveResult<AccountStore::Login> &result) {
            m_buttons->setEnabled(true);
            if (!result.ok) {
                m_message->setText(tr("The accounts cannot be read: %1").arg(result.error));
                return;
            }
            if (result.value.outcome != AccountStore::Outcome::LoggedIn) {
                m_message->setText(result.value.message);
                return;
            }
            // Stored before accept(), which ends exec() and lets the caller fetch the account.
            m_account = result.value.account;
            accept();
        });
}
