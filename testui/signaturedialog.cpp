/*
 * Asks for a meaning and a password and turns them into a stored signature of one test or series.
 * askToSign checks the user's permission and then runs the dialog modally; its OK button leads to
 * sign, which hands the entries to an archive task. The task confirms the account, checks the role
 * and stores the signature, and its answer comes back as a Signing. Only an answer without a
 * problem closes the dialog as accepted; otherwise the text is shown and the user can try again.
 */
#include "signaturedialog.h"

#include "accountpassword.h"
#include "accountstore.h"
#include "archivetask.h"
#include "benchuser.h"
#include "signaturestore.h"
#include "signofftext.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QVBoxLayout>

namespace {

// What the signing gave: the signature, or why there is none.
struct Signing
{
    Signature signature;
    // Empty means signed. A refusal and a failed store both leave their text here, and the
    // signature above is then not to be used.
    QString problem;
};

}

SignatureDialog::SignatureDialog(const ArchiveConfig &config, const Account &signer,
                                 const QString &objectType, const QString &objectId,
                                 const QString &what, QWidget *parent)
    : QDialog(parent), m_config(config), m_signer(signer), m_meaning(new QComboBox(this)),
      m_password(new QLineEdit(this)), m_message(new QLabel(this)),
      m_buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this))
{
    setObjectName(QStringLiteral("SignatureDialog"));
    setWindowTitle(tr("Electronic signature"));
    m_signature.objectType = objectType;
    m_signature.objectId = objectId;
    // The item shows the wording of SignOffText while its data keeps the meaning itself. sign
    // reads the data, so the wording on screen does not get into the signature.
    for (const QString &meaning : Signature::meanings())
        m_meaning->addItem(SignOffText::meaning(meaning), meaning);
    m_meaning->setObjectName(QStringLiteral("signatureMeaning"));
    m_password->setObjectName(QStringLiteral("signaturePassword"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setMaxLength(AccountPassword::MaxLength);
    m_message->setObjectName(QStringLiteral("signatureMessage"));
    m_message->setWordWrap(true);
    auto *prompt = new QLabel(
        tr("%1 signs %2. Once signed it is released: a change to it is a correction with a "
           "reason, which clears the release.")
            .arg(signer.fullName.isEmpty() ? signer.name : signer.fullName, what),
        this);
    prompt->setWordWrap(true);
    auto *form = new QFormLayout;
    form->addRow(tr("Meaning:"), m_meaning);
    form->addRow(tr("Password:"), m_password);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addLayout(form);
    layout->addWidget(m_message);
    layout->addWidget(m_buttons);
    m_password->setFocus();
    // OK is not wired to accept: the dialog has to stay open until the answer is in, so that a
    // wrong password can be typed again.
    connect(m_buttons, &QDialogButtonBox::accepted, this, &SignatureDialog::sign);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

bool SignatureDialog::permits(const BenchUser *user)
{
    return user && user->loggedIn() && user->permits(AccountRole::Permission::Release);
}

bool SignatureDialog::askToSign(const BenchUser *user, const ArchiveConfig &config, const QString &objectType,
                                const QString &objectId, const QString &what, QWidget *parent)
{
    if (!permits(user)) {
        // The first case that holds gives the reason: no accounts, then logged in without the
        // permission, then not logged in. The null test leads because the later cases use the
        // user.
        const QString why = !user || !user->accountsMode()
                                ? tr("A signature is an account's: create the first administrator in the "
                                     "Accounts menu.")
                            : user->loggedIn() ? tr("%1 (%2) may not do this.")
                                                     .arg(user->who(), AccountRole::title(user->account().role))
                                               : tr("Log in first.");
        QMessageBox box(QMessageBox::Warning, tr("Electronic signature"), why, QMessageBox::Ok, parent);
        box.exec();
        return false;
    }
    SignatureDialog dialog(config, user->account(), objectType, objectId, what, parent);
    return dialog.exec() == QDialog::Accepted;
}

void SignatureDialog::sign()
{
    // Off until the answer arrives, so that a second press cannot start another signature of the
    // same object.
    m_buttons->setEnabled(false);
    m_message->setText(tr("Checking..."));
    const QString password = m_password->text();
    m_password->clear();
    Signature signature = m_signature;
    signature.meaning = m_meaning->currentData().toString();
    // The task gets copies of the signer, the password and the signature and touches no widget,
    // since widgets belong to the GUI thread.
    const Account signer = m_signer;
    ArchiveTask::run<Signing>(
        m_config, ArchiveTask::Where::Configured, this,
        [signer, password, signature](TestArchive &archive, Signing *signing) {
            const AccountStore::Login login = AccountStore(archive.database()).confirm(signer, password);
            if (login.outcome != AccountStore::Outcome::LoggedIn) {
                // A refusal is an answer, not a failed task: its text goes into problem and the
                // task still returns true.
                signing->problem = login.message;
                return true;
            }
            // The role as the archive has it now, not as it was at the log-in.
            if (!AccountRole::permits(login.account.role, AccountRole::Permission::Release)) {
                signing->problem = tr("%1 may no longer sign.").arg(login.account.name);
                return true;
            }
            signing->signature = signature;
            // The names come from the account just confirmed, not from the copy held since the
            // dialog was opened.
            signing->signature.account = login.account.name;
            signing->signature.fullName = login.account.fullName;
            SignatureStore store(archive.database());
            if (!store.sign(&signing->signature))
                signing->problem = store.lastError();
            return true;
        },
        [this](const ArchiveResult<Signing> &result) {
            m_buttons->setEnabled(true);
            const QString problem = result.ok ? result.value.problem : result.error;
            if (!problem.isEmpty()) {
                m_message->setText(problem);
                return;
            }
            // Set before accept, so that signature() already gives the stored one when exec
            // returns.
            m_signature = result.value.signature;
            accept();
        });
}
