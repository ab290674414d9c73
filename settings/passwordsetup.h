#ifndef PASSWORDSETUP_H
#define PASSWORDSETUP_H

#include <QString>

// Installs a new administrator password in a working directory: the scrambled
// "adminkey" in "passwords.ini", and the scramble key and the salted fallback
// digest in the installation settings file.
class PasswordSetup
{
public:
    static constexpr int ScrambleKeyLength = 10;

    // Empty when the password can be installed, else the reason it cannot.
    static QString validate(const QString &password);
    // False with a message in *error when the password is not valid or a file
    // cannot be written. An existing scramble key is kept, else a new one made.
    static bool install(const QString &workDir, const QString &password, QString *error);

private:
    static QString randomScrambleKey();
};

#endif
