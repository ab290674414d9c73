/*
 * Wraps libsodium's password strings: a failure of any kind comes out as an empty hash or a plain
 * false, never as an error text.
 */
#include "accountpassword.h"

#include <sodium.h>

namespace {

bool sodiumReady()
{
    // sodium_init gives 1 when the library was set up already, so only a negative value is a
    // failure.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

}

QByteArray AccountPassword::hash(const QString &password)
{
    if (password.size() > MaxLength || !sodiumReady())
        return QByteArray();
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, utf8.constData(), utf8.size(),
                              crypto_pwhash_OPSLIMIT_INTERACTIVE,
                              crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13)
        != 0)
        return QByteArray();
    return QByteArray(out);
}

bool AccountPassword::matches(const QString &password, const QByteArray &hash)
{
    if (password.size() > MaxLength || hash.isEmpty() || hash.size() >= int(crypto_pwhash_STRBYTES)
        || !sodiumReady())
        return false;
    const QByteArray utf8 = password.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), utf8.constData(), utf8.size()) == 0;
}

void AccountPassword::spendCheckTime(const QString &password)
{
    // Hashed once per process, so later calls cost just the check.
    static const QByteArray decoy = hash(QStringLiteral("no account has this password"));
    matches(password, decoy);
}
