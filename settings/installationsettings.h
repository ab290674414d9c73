#ifndef INSTALLATIONSETTINGS_H
#define INSTALLATIONSETTINGS_H

#include <QByteArray>
#include <QString>

// The password gate's installation settings ("installation.ini"): the
// scramble key of "adminkey" and the salted digest of the fallback password.
// A digest that is there but unusable (iteration count out of range, bad hex,
// wrong lengths, a part missing) is a configuration error: the gate then
// grants nothing and says why. So is this file or the "passwords.ini" beside
// it being a symbolic link or writable by others than its owner.
class InstallationSettings
{
public:
    static InstallationSettings load(const QString &path);

    bool hasFallback() const { return m_hasFallback; }
    // Empty when the settings can be used.
    QString problem() const { return m_problem; }
    QString scrambleKey() const { return m_scrambleKey; }
    QByteArray fallbackHash() const { return m_fallbackHash; }
    QByteArray fallbackSalt() const { return m_fallbackSalt; }
    int fallbackIterations() const { return m_fallbackIterations; }

private:
    QString m_scrambleKey;
    bool m_hasFallback = false;
    QString m_problem;
    QByteArray m_fallbackHash;
    QByteArray m_fallbackSalt;
    int m_fallbackIterations = 0;
};

#endif
