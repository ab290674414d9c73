#ifndef PASSWORDMANAGER_H
#define PASSWORDMANAGER_H

#include <QObject>
#include <QString>

class QSettings;

// The administrator password gate in front of calibration changes.
class PasswordManager : public QObject
{
    Q_OBJECT

public:
    explicit PasswordManager(QObject *parent = 0);
    ~PasswordManager();

    QSettings *passwordfile;
    QString scramblekey;
    bool accessgranted;

    // The stored "adminkey" form of a password and back: XOR with the fitted key.
    static QString unscramble(const QString &data, const QString &key);
    // The key repeated or cut to the given length, as unscramble uses it.
    static QString fitKey(const QString &key, int length);

public slots:
    bool askadminpassword();

private:
    bool matchesExpected(const QString &typed);
    void showConfigurationError(const QString &problem);
};

#endif
