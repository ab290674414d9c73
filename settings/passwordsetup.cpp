#include "passwordsetup.h"

#include <QDir>
#include <QRandomGenerator>
#include <QSettings>

#include "installationkeys.h"
#include "passwordhash.h"
#include "passwordmanager.h"

QString PasswordSetup::validate(const QString &password)
{
    if (password.isEmpty())
        return QStringLiteral("The password must not be empty.");
    for (const QChar c : password) {
        // The scrambled form only inverts for 7-bit codes.
        if (c.unicode() >= 128)
            return QStringLiteral("The password may only contain ASCII characters (codes below 128).");
    }
    return QString();
}

bool PasswordSetup::install(const QString &workDir, const QString &password, QString *error)
{
    const QString invalid = validate(password);
    if (!invalid.isEmpty()) {
        *error = invalid;
        return false;
    }
    const QDir dir(workDir);
    const QString installationPath = dir.filePath(QLatin1String(InstallationKeys::FileName));
    const QString passwordPath = dir.filePath(QLatin1String(InstallationKeys::PasswordFileName));

    QSettings installation(installationPath, QSettings::IniFormat);
    QString key = installation.value(QLatin1String(InstallationKeys::ScrambleKey)).toString();
    if (key.isEmpty())
        key = randomScrambleKey();
    const QByteArray salt = PasswordHash::randomSalt();
    const int iterations = PasswordHash::DefaultIterations;
    installation.setValue(QLatin1String(InstallationKeys::ScrambleKey), key);
    installation.setValue(QLatin1String(InstallationKeys::FallbackHash),
                          QString::fromLatin1(PasswordHash::derive(password, salt, iterations).toHex()));
    installation.setValue(QLatin1String(InstallationKeys::FallbackSalt), QString::fromLatin1(salt.toHex()));
    installation.setValue(QLatin1String(InstallationKeys::FallbackIterations), iterations);
    installation.sync();
    if (installation.status() != QSettings::NoError) {
        *error = QStringLiteral("Cannot write %1.").arg(installationPath);
        return false;
    }

    QSettings passwords(passwordPath, QSettings::IniFormat);
    passwords.setValue(QLatin1String(InstallationKeys::AdminKey), PasswordManager::unscramble(password, key));
    passwords.sync();
    if (passwords.status() != QSettings::NoError) {
        *error = QStringLiteral("Cannot write %1.").arg(passwordPath);
        return false;
    }

    // The stored form can hold control characters; make sure it reads back.
    const QSettings check(passwordPath, QSettings::IniFormat);
    if (PasswordManager::unscramble(check.value(QLatin1String(InstallationKeys::AdminKey)).toString(), key)
        != password) {
        *error = QStringLiteral("%1 does not read back as written.").arg(passwordPath);
        return false;
    }
    error->clear();
    return true;
}

QString PasswordSetup::randomScrambleKey()
{
    QString key;
    for (int i = 0; i < ScrambleKeyLength; ++i)
        key.append(QChar('a' + QRandomGenerator::system()->bounded(26)));
    return key;
}
