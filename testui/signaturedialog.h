#ifndef SIGNATUREDIALOG_H
#define SIGNATUREDIALOG_H

#include "account.h"
#include "archiveconfig.h"
#include "signature.h"

#include <QDialog>

class BenchUser;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;

// Signs a test or a series as the logged-in user: the meaning chosen and the
// password typed again, checked with the account's hash (a wrong one counts
// towards its lock-out) and the signature stored with its audit entry, on a
// pool thread. Accepted once the signature is stored.
class SignatureDialog : public QDialog
{
    Q_OBJECT

public:
    // what: the test or series, for a person.
    SignatureDialog(const ArchiveConfig &config, const Account &signer, const QString &objectType,
                    const QString &objectId, const QString &what, QWidget *parent = nullptr);

    const Signature &signature() const { return m_signature; }

    // A signature is an account's: none in single-operator mode.
    static bool permits(const BenchUser *user);
    // Asks the user to sign, or says why they may not; true once stored.
    static bool askToSign(const BenchUser *user, const ArchiveConfig &config, const QString &objectType,
                          const QString &objectId, const QString &what, QWidget *parent);

private slots:
    void sign();

private:
    ArchiveConfig m_config;
    Account m_signer;
    QComboBox *m_meaning;
    QLineEdit *m_password;
    QLabel *m_message;
    QDialogButtonBox *m_buttons;
    Signature m_signature;
};

#endif
