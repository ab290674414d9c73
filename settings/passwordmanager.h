#ifndef PASSWORDMANAGER_H
#define PASSWORDMANAGER_H

#include <QObject>
#include <QString>

class OperatorPrompts;
class QSettings;

// The administrator password gate in front of calibration changes. It asks
// and warns through the window side's prompts; without them it opens nothing.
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

    // Outlives this object or is unset first.
    void setPrompts(OperatorPrompts *prompts);

public slots:
    bool askadminpassword();

private:
    bool matchesExpected(const QString &typed);
    bool setFirstPassword();
    void showConfigurationError(const QString &problem);

    OperatorPrompts *m_prompts;
};

#endif
