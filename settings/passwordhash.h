#ifndef PASSWORDHASH_H
#define PASSWORDHASH_H

#include <QByteArray>
#include <QString>

// Salted PBKDF2-HMAC-SHA256 digest of a password, so that no password has to
// be kept in the clear.
class PasswordHash
{
public:
    static constexpr int DefaultIterations = 100000;
    static constexpr int SaltBytes = 16;
    static constexpr int DigestBytes = 32;

    static QByteArray derive(const QString &password, const QByteArray &salt, int iterations);
    static QByteArray randomSalt();
    // False for an empty salt or digest or a non-positive iteration count.
    static bool matches(const QString &password, const QByteArray &salt, int iterations,
                        const QByteArray &digest);
};

#endif
