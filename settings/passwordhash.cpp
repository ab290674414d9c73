/*
 * Makes salted digests of passwords and checks typed ones against them. A check first refuses
 * unusable input, then repeats the derivation with the stored salt and iteration count and
 * compares the two digests byte by byte.
 */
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
    // The array starts uninitialised, so each byte must be filled; bounded(256) yields 0 to 255.
    for (int i = 0; i < salt.size(); ++i)
        salt[i] = char(QRandomGenerator::system()->bounded(256));
    return salt;
}

bool PasswordHash::iterationsInRange(int iterations)
{
    return iterations >= MinIterations && iterations <= MaxIterations;
}

bool PasswordHash::matches(const QString &password, const QByteArray &salt, int iterations,
                           const QByteArray &digest)
{
    // Tested before derive(), so a bad count or over-long input costs no derivation.
    if (salt.isEmpty() || digest.isEmpty() || !iterationsInRange(iterations)
        || password.size() > MaxPasswordLength)
        return false;
    return equalConstantTime(derive(password, salt, iterations), digest);
}

bool PasswordHash::equalConstantTime(const QByteArray &a, const QByteArray &b)
{
    // Every byte of the longer one is visited; a missing byte counts as 0 and
    // the length difference alone already makes them unequal.
    const int length = qMax(a.size(), b.size());
    // Lengths 32 and 16 give 48 here, and OR-ing can only add bits, so the result stays unequal.
    unsigned difference = unsigned(a.size() ^ b.size());
    for (int i = 0; i < length; ++i) {
        const unsigned char x = i < a.size() ? uchar(a.at(i)) : 0;
        const unsigned char y = i < b.size() ? uchar(b.at(i)) : 0;
        difference |= unsigned(x ^ y);
    }
    return difference == 0;
}
