/*
 * Checks a typed administrator password against the files of a working directory and tells whether
 * one is set there. The installation settings are loaded first, and a problem with them refuses
 * any password. After that the stored key is unscrambled and compared, or the typed text is
 * checked against the fallback digest. Nothing is kept between calls.
 */
#include "adminpassword.h"

#include "installationkeys.h"
#include "installationsettings.h"
#include "passwordhash.h"
#include "passwordmanager.h"

#include <QDir>
#include <QSettings>

bool AdminPassword::matches(const QString &workDir, const QString &typed, QString *problem,
                            QString *scrambleKey)
{
    const QDir dir(workDir);
    const InstallationSettings installation =
        InstallationSettings::load(dir.filePath(QLatin1String(InstallationKeys::FileName)));
    // Both outputs are filled before the first check, so they are set on a false return too.
    if (problem)
        *problem = installation.problem();
    if (scrambleKey)
        *scrambleKey = installation.scrambleKey();
    // No expected password is empty, so an empty answer never opens the gate.
    if (typed.isEmpty() || typed.size() > PasswordHash::MaxPasswordLength
        || !installation.problem().isEmpty())
        return false;
    const QSettings passwords(dir.filePath(QLatin1String(InstallationKeys::PasswordFileName)),
                              QSettings::IniFormat);
    const QString stored = passwords.value(QLatin1String(InstallationKeys::AdminKey)).toString();
    // With both present this branch decides alone: a wrong answer returns false here and the
    // digest is not tried.
    if (!stored.isEmpty() && !installation.scrambleKey().isEmpty()) {
        const QString expected = PasswordManager::unscramble(stored, installation.scrambleKey());
        return !expected.isEmpty()
               && PasswordHash::equalConstantTime(typed.toUtf8(), expected.toUtf8());
    }
    return installation.hasFallback()
           && PasswordHash::matches(typed, installation.fallbackSalt(),
                                    installation.fallbackIterations(), installation.fallbackHash());
}

bool AdminPassword::isSet(const QString &workDir)
{
    const QDir dir(workDir);
    const InstallationSettings installation =
        InstallationSettings::load(dir.filePath(QLatin1String(InstallationKeys::FileName)));
    const QSettings passwords(dir.filePath(QLatin1String(InstallationKeys::PasswordFileName)),
                              QSettings::IniFormat);
    // hasFallback() needs only one part of the digest, so an incomplete digest counts as set
    // although matches() refuses it.
    return installation.hasFallback()
           || !passwords.value(QLatin1String(InstallationKeys::AdminKey)).toString().isEmpty();
}
