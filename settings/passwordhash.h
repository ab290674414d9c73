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
    // One derivation takes about 3 ms per 1000 iterations on the GUI thread:
    // fewer than the minimum is too cheap to guess against, more than the
    // maximum freezes the window for seconds on every attempt.
    static constexpr int MinIterations = 10000;
    static constexpr int MaxIterations = 1000000;
    static constexpr int SaltBytes = 16;
    static constexpr int DigestBytes = 32;
    // Longer input is refused before any work is done.
    static constexpr int MaxPasswordLength = 128;

    static QByteArray derive(const QString &password, const QByteArray &salt, int iterations);
    static QByteArray randomSalt();
    static bool iterationsInRange(int iterations);
    // False for an empty salt or digest, an iteration count out of range or
    // an over-long password; the digests are compared in constant time.
    static bool matches(const QString &password, const QByteArray &salt, int iterations,
                        const QByteArray &digest);
    // Takes as long for every pair of the same lengths, wherever they differ.
    static bool equalConstantTime(const QByteArray &a, const QByteArray &b);
};

#endif
