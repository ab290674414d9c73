#include "passwordmanager.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QSettings>

#include "installationkeys.h"
#include "passwordhash.h"

PasswordManager::PasswordManager(QObject *parent)
    : QObject(parent),
      accessgranted(false),
      m_fallbackIterations(0)
{
    passwordfile = new QSettings(QLatin1String(InstallationKeys::PasswordFileName),
                                 QSettings::IniFormat);
    loadInstallationSettings();
}

PasswordManager::~PasswordManager()
{
    delete passwordfile;
}

QString PasswordManager::fitKey(const QString &key, int length)
{
    if (key.isEmpty())
        return QString();
    QString fitted = key;
    if (length < key.length()) {
        fitted.truncate(length);
        return fitted;
    }
    const int lastRepeated = key.length() - 1;
    for (int i = 0; i < length - key.length(); ++i)
        fitted.append(i < lastRepeated ? key.at(i) : key.at(0));
    return fitted;
}

QString PasswordManager::unscramble(const QString &data, const QString &key)
{
    if (data.isEmpty() || key.isEmpty())
        return QString();
    const QString fitted = fitKey(key, data.length());
    QString result;
    result.reserve(data.length());
    for (int i = 0; i < data.length(); ++i) {
        // Latin-1 codes as signed 8-bit values, widened with their sign: this
        // is the stored format of "adminkey", not just a choice of arithmetic.
        const int keyCode = static_cast<signed char>(fitted.at(i).toLatin1());
        const int dataCode = static_cast<signed char>(data.at(i).toLatin1());
        result.append(QChar(static_cast<ushort>((keyCode ^ dataCode) & 0xFFFF)));
    }
    return result;
}

bool PasswordManager::askadminpassword()
{
    forever {
        accessgranted = false;
        bool accepted = false;
        const QString typed = QInputDialog::getText(0, tr("Password"),
                                                    tr("Insert admin password\nto access settings:"),
                                                    QLineEdit::Password, QString(), &accepted);
        if (!accepted)
            return false;
        if (matchesExpected(typed)) {
            accessgranted = true;
            return true;
        }
        QMessageBox wrong(QMessageBox::Warning, tr("Warning"), tr("Wrong password!"),
                          QMessageBox::Ok);
        wrong.exec();
        accessgranted = false;
    }
}

bool PasswordManager::matchesExpected(const QString &typed) const
{
    // No expected password is empty, so an empty answer never opens the gate.
    if (typed.isEmpty())
        return false;
    // Read afresh on every attempt, so an installer's change counts at once.
    passwordfile->sync();
    const QString stored = passwordfile->value(QLatin1String(InstallationKeys::AdminKey)).toString();
    if (!stored.isEmpty() && !scramblekey.isEmpty()) {
        const QString expected = unscramble(stored, scramblekey);
        return !expected.isEmpty() && typed == expected;
    }
    return PasswordHash::matches(typed, m_fallbackSalt, m_fallbackIterations, m_fallbackHash);
}

void PasswordManager::loadInstallationSettings()
{
    const QSettings installation(QLatin1String(InstallationKeys::FileName), QSettings::IniFormat);
    scramblekey = installation.value(QLatin1String(InstallationKeys::ScrambleKey)).toString();
    m_fallbackHash = QByteArray::fromHex(
        installation.value(QLatin1String(InstallationKeys::FallbackHash)).toString().toLatin1());
    m_fallbackSalt = QByteArray::fromHex(
        installation.value(QLatin1String(InstallationKeys::FallbackSalt)).toString().toLatin1());
    m_fallbackIterations = installation.value(QLatin1String(InstallationKeys::FallbackIterations)).toInt();
}
