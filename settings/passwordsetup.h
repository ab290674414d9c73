#ifndef PASSWORDSETUP_H
#define PASSWORDSETUP_H

#include <QString>

// Installs a new administrator password in a working directory. By default
// only the salted digest is stored (installation settings file), and an
// "adminkey" left in "passwords.ini" is taken out; with the adminkey option
// the scrambled "adminkey" is written too, for installations whose other
// programs read it.
//
// The gate decides by "adminkey" while there is one, else by the digest.
// So the installation settings are written first and "passwords.ini" is the
// commit point: whichever write fails, the files never hold two different
// passwords that count, and a failed change is rolled back.
class PasswordSetup
{
public:
    static constexpr int ScrambleKeyLength = 10;

    enum class AdminKey { Omit, Write };

    // A password chosen in the window has at least this many characters.
    static constexpr int MinimumNewLength = 8;

    // Empty when the password can be installed, else the reason it cannot.
    static QString validate(const QString &password);
    // The same for a new password chosen in the window, which is also long
    // enough.
    static QString validateNew(const QString &password);
    // False with a message in *error when the password is not valid or a file
    // cannot be written. An existing scramble key is kept; with AdminKey::Write
    // one is made if there is none.
    static bool install(const QString &workDir, const QString &password, QString *error,
                        AdminKey adminKey = AdminKey::Omit);

private:
    static QString randomScrambleKey();
};

#endif
