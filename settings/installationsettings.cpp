/*
 * Reads the password gate's settings into one object, together with the reason they cannot be
 * used, if there is one. load() checks both files first, then takes the scramble key and the parts
 * of the fallback digest. Settings without any digest part are valid and have no fallback. After a
 * problem with the digest hasFallback() stays true, so callers have to ask problem() before using
 * the values.
 */
#include "installationsettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

#include "installationkeys.h"
#include "passwordhash.h"
#include "secretfile.h"

namespace {

// Bytes from an even number of hex digits; empty for anything else.
QByteArray fromStrictHex(const QString &text)
{
    // QByteArray::fromHex() skips characters that are not hex, so the pattern refuses them first:
    // "a1f" gives no bytes and then fails a length check in load().
    static const QRegularExpression hex(QStringLiteral("^(?:[0-9a-fA-F]{2})+$"));
    return hex.match(text).hasMatch() ? QByteArray::fromHex(text.toLatin1()) : QByteArray();
}

}

InstallationSettings InstallationSettings::load(const QString &path)
{
    InstallationSettings loaded;
    // Both files beside each other decide the password: either one that
    // others could have written opens nothing.
    for (const QString &secret :
         {path, QFileInfo(path).dir().filePath(QLatin1String(InstallationKeys::PasswordFileName))}) {
        loaded.m_problem = SecretFile::problem(secret);
        // Returning here leaves the scramble key empty and hasFallback() false.
        if (!loaded.m_problem.isEmpty())
            return loaded;
    }
    const QSettings file(path, QSettings::IniFormat);
    loaded.m_scrambleKey = file.value(QLatin1String(InstallationKeys::ScrambleKey)).toString();

    const QString hash = file.value(QLatin1String(InstallationKeys::FallbackHash)).toString();
    const QString salt = file.value(QLatin1String(InstallationKeys::FallbackSalt)).toString();
    const QString iterations = file.value(QLatin1String(InstallationKeys::FallbackIterations)).toString();
    // One part is enough: a salt alone counts as a fallback and is reported below for its missing
    // iteration count.
    loaded.m_hasFallback = !hash.isEmpty() || !salt.isEmpty() || !iterations.isEmpty();
    if (!loaded.m_hasFallback)
        return loaded;

    bool isNumber = false;
    loaded.m_fallbackIterations = iterations.trimmed().toInt(&isNumber);
    loaded.m_fallbackHash = fromStrictHex(hash);
    loaded.m_fallbackSalt = fromStrictHex(salt);
    // The first failure is the one reported. Sizes are compared in bytes, while the messages give
    // hex digits, two per byte; the hash length must be exact, the salt may be longer.
    if (!isNumber || !PasswordHash::iterationsInRange(loaded.m_fallbackIterations))
        loaded.m_problem = QCoreApplication::translate("InstallationSettings", "%1 is \"%2\"; it must be a whole number from %3 to %4.")
                               .arg(QLatin1String(InstallationKeys::FallbackIterations), iterations)
                               .arg(PasswordHash::MinIterations)
                               .arg(PasswordHash::MaxIterations);
    else if (loaded.m_fallbackHash.size() != PasswordHash::DigestBytes)
        loaded.m_problem = QCoreApplication::translate("InstallationSettings", "%1 must be %2 hex digits.")
                               .arg(QLatin1String(InstallationKeys::FallbackHash))
                               .arg(2 * PasswordHash::DigestBytes);
    else if (loaded.m_fallbackSalt.size() < PasswordHash::SaltBytes)
        loaded.m_problem = QCoreApplication::translate("InstallationSettings", "%1 must be at least %2 hex digits.")
                               .arg(QLatin1String(InstallationKeys::FallbackSalt))
                               .arg(2 * PasswordHash::SaltBytes);
    return loaded;
}
