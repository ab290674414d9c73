/*
 * Checks a password and stores it across two INI files, with a rollback when the second write
 * fails. install() validates, refuses files that SecretFile objects to, takes a snapshot of both,
 * writes the digest and then changes "adminkey" where needed. If that last step fails, the
 * snapshot of the installation settings is put back. The scrambled form comes from
 * PasswordManager, the digest from PasswordHash, and both files are replaced through
 * PrivateIniFile.
 */
#include "passwordsetup.h"

#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>
#include <QSettings>

#include "installationkeys.h"
#include "passwordhash.h"
#include "passwordmanager.h"
#include "privateinifile.h"
#include "secretfile.h"

QString PasswordSetup::validate(const QString &password)
{
    if (password.isEmpty())
        return QCoreApplication::translate("PasswordSetup", "The password must not be empty.");
    if (password.size() > PasswordHash::MaxPasswordLength)
        return QCoreApplication::translate("PasswordSetup", "The password may have at most %1 characters.")
            .arg(PasswordHash::MaxPasswordLength);
    // What passes is the range from 0x20 (space) to 0x7e (tilde).
    for (const QChar c : password) {
        // No one can type them at the prompt, and a NUL cuts the stored form.
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return QCoreApplication::translate("PasswordSetup",
                                               "The password must not contain control characters (such as a tab or a NUL byte).");
        // The scrambled form only inverts for 7-bit codes.
        if (c.unicode() >= 128)
            return QCoreApplication::translate("PasswordSetup",
                                               "The password may only contain ASCII characters (codes below 128).");
    }
    return QString();
}

QString PasswordSetup::validateNew(const QString &password)
{
    // Length is tested first, so a 7-character password gets the message with both limits.
    // install() would accept it, as it applies validate() alone; callers that want the minimum
    // must call this themselves.
    if (password.size() < MinimumNewLength || password.size() > PasswordHash::MaxPasswordLength)
        return QCoreApplication::translate("PasswordSetup", "The password must have %1 to %2 characters.")
            .arg(MinimumNewLength)
            .arg(PasswordHash::MaxPasswordLength);
    return validate(password);
}

bool PasswordSetup::install(const QString &workDir, const QString &password, QString *error,
                            AdminKey adminKey)
{
    const QString invalid = validate(password);
    if (!invalid.isEmpty()) {
        *error = invalid;
        return false;
    }
    const QDir dir(workDir);
    const QString installationPath = dir.filePath(QLatin1String(InstallationKeys::FileName));
    const QString passwordPath = dir.filePath(QLatin1String(InstallationKeys::PasswordFileName));
    // A link or a file others could write is left alone: nothing is read
    // from it, and no write replaces or follows it.
    for (const QString &path : {installationPath, passwordPath}) {
        // Has to run before the PrivateIniFile objects below are made, because their constructors
        // already read the files.
        const QString untrusted = SecretFile::problem(path);
        if (!untrusted.isEmpty()) {
            *error = untrusted + QLatin1Char('\n') + QStringLiteral("Nothing was changed.");
            return false;
        }
    }
    // Both snapshots must be taken before the first write: restore() puts back the bytes held at
    // this moment.
    const PrivateIniFile installation(installationPath);
    const PrivateIniFile passwords(passwordPath);

    QString key = QSettings(installationPath, QSettings::IniFormat)
                      .value(QLatin1String(InstallationKeys::ScrambleKey)).toString();
    const bool writeAdminKey = adminKey == AdminKey::Write;
    // A stored key is reused in either mode. With AdminKey::Omit and no stored key it stays empty
    // and is left out of the values written below.
    if (key.isEmpty() && writeAdminKey)
        key = randomScrambleKey();
    // A fresh salt each time, so setting the same password twice stores two different digests.
    const QByteArray salt = PasswordHash::randomSalt();
    const int iterations = PasswordHash::DefaultIterations;
    // Hex text doubles the sizes: 16 salt bytes become 32 characters and 32 digest bytes become
    // 64. The iteration count is stored beside them, so a digest can still be checked after
    // DefaultIterations has changed.
    QVariantMap digest{
        {QLatin1String(InstallationKeys::FallbackHash),
         QString::fromLatin1(PasswordHash::derive(password, salt, iterations).toHex())},
        {QLatin1String(InstallationKeys::FallbackSalt), QString::fromLatin1(salt.toHex())},
        {QLatin1String(InstallationKeys::FallbackIterations), iterations}};
    if (!key.isEmpty())
        digest.insert(QLatin1String(InstallationKeys::ScrambleKey), key);
    // On failure "passwords.ini" has not been touched yet and write() leaves its own file
    // unchanged, so there is nothing to roll back.
    if (!installation.write(digest, QStringList(), error)) {
        *error += QLatin1Char('\n') + QStringLiteral("Nothing was changed.");
        return false;
    }

    // The commit point. Without an "adminkey" file to change, the digest
    // written above already decides.
    const QString adminKeyName = QLatin1String(InstallationKeys::AdminKey);
    const bool hadAdminKey = passwords.existed()
                             && QSettings(passwordPath, QSettings::IniFormat).contains(adminKeyName);
    // Stays true when AdminKey::Omit finds no "adminkey" to remove; the digest is then the whole
    // change.
    bool committed = true;
    if (writeAdminKey)
        committed = passwords.write({{adminKeyName, PasswordManager::unscramble(password, key)}},
                                    QStringList(), error);
    else if (hadAdminKey)
        committed = passwords.write(QVariantMap(), {adminKeyName}, error);

    // The stored form can hold control characters; make sure it reads back.
    if (committed && writeAdminKey
        && PasswordManager::unscramble(
               QSettings(passwordPath, QSettings::IniFormat).value(adminKeyName).toString(), key)
               != password) {
        *error = QStringLiteral("%1 does not read back as written.").arg(passwordPath);
        committed = false;
        QString ignored;
        // Only "passwords.ini" is put back here; with committed now false, the code below does the
        // same for the installation settings. The separate string keeps the read-back message in
        // *error.
        passwords.restore(&ignored);
    }
    if (committed) {
        error->clear();
        return true;
    }
    QString restoreError;
    if (!installation.restore(&restoreError))
        *error += QLatin1Char('\n')
                  + QStringLiteral("%1 could not be put back either (%2). Run the command again.")
                        .arg(installationPath, restoreError);
    else
        *error += QLatin1Char('\n') + QStringLiteral("Nothing was changed.");
    return false;
}

// Ten letters from 'a' to 'z'. For a 12-character password fitKey() extends such a key by its own
// first two letters.
QString PasswordSetup::randomScrambleKey()
{
    QString key;
    for (int i = 0; i < ScrambleKeyLength; ++i)
        key.append(QChar('a' + QRandomGenerator::system()->bounded(26)));
    return key;
}
