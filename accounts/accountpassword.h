#ifndef ACCOUNTPASSWORD_H
#define ACCOUNTPASSWORD_H

#include <QByteArray>
#include <QString>

// Account passwords as libsodium's Argon2id strings (salt and cost inside),
// memory-hard, so a stolen table is slow to guess against. One hash or check
// takes a tenth of a second and 64 MiB: never on the GUI thread.
namespace AccountPassword {

constexpr int MinLength = 8;
// Longer input is refused before any work is done.
constexpr int MaxLength = 128;

// Empty when libsodium cannot be used or the password is too long.
QByteArray hash(const QString &password);
// Constant time in where they differ; false for an over-long password or a
// hash that is not one.
bool matches(const QString &password, const QByteArray &hash);
// Spends the time of a check, for a name that has no account, so that the
// answer's time does not tell whether the name exists.
void spendCheckTime(const QString &password);

}

#endif
