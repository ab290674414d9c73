#ifndef SETTINGS_H
#define SETTINGS_H

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

#include "passwordmanager.h"

class OperatorPrompts;
class OptionsHost;
class QSettings;
class QVariant;

// Calibration constants and zero points in "settings.ini", as doubles by key.
class settings : public QObject
{
    Q_OBJECT

public:
    explicit settings(QObject *parent = 0);
    ~settings();

    PasswordManager passwordmanager;
    QSettings *settingsfile;
    QStringList keylist;

    // Who shows the "Error" box and asks for the password (for the gate too),
    // and who opens the option manager; both outlive this object or are unset first.
    void setPrompts(OperatorPrompts *prompts);
    void setOptionsHost(OptionsHost *host);

    // Asked before a value is stored; a false answer leaves it as it is.
    using ChangeGate = std::function<bool(const QString &key, const QString &oldValue, double newValue)>;
    void setChangeGate(ChangeGate gate) { m_changeGate = std::move(gate); }

    // Stores one value and writes it to disk before returning. A file that
    // cannot be written is reported with the "Error" box; returns false then.
    bool storeValue(const QString &key, double value);

signals:
    void sendarvoback(double);
    // A value was stored on disk; oldValue is empty when the key was new.
    void stored(const QString &key, const QString &oldValue, double newValue);

public slots:
    double ReadSettings(QString kohde);
    void ReadSettingForOptions(QString kohde);

private slots:
    void openoptions();
    void writesettingsfromoptions(QString kohde, double arvo);

private:
    QVariant valueOnDisk(const QString &key) const;
    void reopenSettingsFile();
    void showSaveError();

    OperatorPrompts *m_prompts;
    OptionsHost *m_optionsHost;
    ChangeGate m_changeGate;
};

#endif
