#ifndef ADMINPASSWORD_H
#define ADMINPASSWORD_H

#include <QString>

// The administrator password of a working directory, checked without a
// dialog: the password gate and the command-line tools ask the same files.
// While "passwords.ini" holds an "adminkey" (and the scramble key is set),
// that password counts; otherwise the salted digest of "installation.ini".
class AdminPassword
{
public:
    // False for a wrong, empty or over-long password and for installation
    // settings that are not valid (problem then says why). Both files are
    // read afresh, so a change made with tensimo-setpassword counts at once.
    static bool matches(const QString &workDir, const QString &typed, QString *problem = nullptr,
                        QString *scrambleKey = nullptr);
    // Whether the directory holds a password at all: an "adminkey" (even one
    // that cannot be read for want of its key) or a digest.
    static bool isSet(const QString &workDir);
};

#endif
