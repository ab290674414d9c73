#include "passwordhash.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>

QByteArray PasswordHash::derive(const QString &password, const QByteArray &salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(),
                                              salt, iterations, DigestBytes);
}

QByteArray PasswordHash::randomSalt()
{
    QByteArray salt(SaltBytes, Qt::Uninitialized);
    for (int i = 0; i < salt.size(); ++i)
        salt[i] = char(QRandomGenerator::system()->bounded(256));
    return salt;
}

bool PasswordHash::matches(const QString &password, const QByteArray &salt, int iterations,
                           const QByteArray &digest)
{
    if (salt.isEmpty() || digest.isEmpty() || iterations <= 0)
        return false;
    return derive(password, salt, iterations) == digest;
}
