/*
 * Opens the way to the settings after a typed password has matched. askadminpassword() withdraws
 * any earlier grant, turns back when there are no prompts or the installation settings report a
 * problem, and then either has a first password chosen or asks until the typed one matches or the
 * prompt returns false. Both paths set accessgranted just before they return true. The static
 * functions convert between a password and its stored "adminkey"; PasswordSetup uses them as well
 * when it writes that form.
 */
#include "passwordmanager.h"

#include <QDir>
#include <QSettings>

#include "adminpassword.h"
#include "installationkeys.h"
#include "installationsettings.h"
#include "passwordhash.h"
#include "passwordsetup.h"
#include "operatorprompts.h"

PasswordManager::PasswordManager(QObject *parent)
    : QObject(parent),
      accessgranted(false),
      m_prompts(nullptr)
{
    passwordfile = new QSettings(QLatin1String(InstallationKeys::PasswordFileName),
                                 QSettings::IniFormat);
    // Read here and not again by this class; matchesExpected() hands this copy to each check.
    scramblekey = InstallationSettings::load(QLatin1String(InstallationKeys::FileName)).scrambleKey();
}

PasswordManager::~PasswordManager()
{
    // Created without a parent, so no QObject deletes it for us.
    delete passwordfile;
}

void PasswordManager::setPrompts(OperatorPrompts *prompts)
{
    m_prompts = prompts;
}

// Makes the key as long as the data. A longer key is cut. A shorter one is followed by its own
// characters without the last, then by its first character for the rest: "abc" at length 8 becomes
// "abcabaaa". Stored "adminkey" values depend on this exact sequence, so changing it makes them
// unreadable.
QString PasswordManager::fitKey(const QString &key, int length)
{
    // An empty key has no first character to repeat, and key.at(0) below would be out of range.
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

// XOR undoes itself, so the same call scrambles and unscrambles: 'A' (0x41) with key letter 'a'
// (0x61) gives 0x20, and 0x20 with 'a' gives 'A' again. This holds for codes below 128. A data
// code of 0xE9 is negative as a signed value and gives 0xFF88, which toLatin1() cannot turn back.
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
    // Cleared first, so that every early return below leaves no grant from a previous call.
    accessgranted = false;
    if (!m_prompts)
        return false;
    // A broken digest opens nothing, so there is no point asking.
    const QString problem =
        InstallationSettings::load(QLatin1String(InstallationKeys::FileName)).problem();
    if (!problem.isEmpty()) {
        showConfigurationError(problem);
        return false;
    }
    // No password comes with an installed package.
    if (!AdminPassword::isSet(QDir::currentPath()))
        return setFirstPassword();
    forever {
        accessgranted = false;
        QString typed;
        if (!m_prompts->askSecret(tr("Password"), tr("Insert admin password\nto access settings:"),
                                  &typed))
            return false;
        if (matchesExpected(typed)) {
            accessgranted = true;
            return true;
        }
        m_prompts->warn(tr("Warning"), tr("Wrong password!"));
        accessgranted = false;
    }
}

// Uses m_prompts unchecked, so the caller must have made sure it is set. An invalid or differing
// entry starts over from the first prompt; a prompt that returns false or a failed install ends
// the loop with accessgranted still false.
bool PasswordManager::setFirstPassword()
{
    const QString title = tr("Administrator password");
    forever {
        QString first;
        if (!m_prompts->askSecret(title,
                                  tr("No administrator password is set on this installation.\n"
                                     "Choose one of %1 to %2 characters:")
                                      .arg(PasswordSetup::MinimumNewLength)
                                      .arg(PasswordHash::MaxPasswordLength),
                                  &first))
            return false;
        const QString invalid = PasswordSetup::validateNew(first);
        if (!invalid.isEmpty()) {
            m_prompts->warn(title, invalid);
            continue;
        }
        QString second;
        if (!m_prompts->askSecret(title, tr("Type the new password again:"), &second))
            return false;
        if (second != first) {
            m_prompts->warn(title, tr("The two passwords differ. Nothing was set."));
            continue;
        }
        QString error;
        if (!PasswordSetup::install(QDir::currentPath(), first, &error)) {
            m_prompts->critical(title, tr("The password could not be stored:\n%1").arg(error));
            return false;
        }
        // Who set it is the administrator.
        accessgranted = true;
        return true;
    }
}

bool PasswordManager::matchesExpected(const QString &typed)
{
    return AdminPassword::matches(QDir::currentPath(), typed, nullptr, &scramblekey);
}

void PasswordManager::showConfigurationError(const QString &problem)
{
    m_prompts->critical(tr("Password"),
                        tr("The administrator password cannot be checked: the installation settings "
                           "in \"%1\" are not valid.\n%2\nSet the password again with "
                           "tensimo-setpassword.")
                            .arg(QLatin1String(InstallationKeys::FileName), problem));
}
