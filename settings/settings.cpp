#include "settings.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QVariant>

#include "operatorprompts.h"
#include "optionshost.h"

namespace {
const char SettingsFileName[] = "settings.ini";
}

settings::settings(QObject *parent)
    : QObject(parent),
      m_prompts(nullptr),
      m_optionsHost(nullptr)
{
    settingsfile = new QSettings(QLatin1String(SettingsFileName), QSettings::IniFormat);
    keylist = settingsfile->allKeys();
}

settings::~settings()
{
    delete settingsfile;
}

void settings::setPrompts(OperatorPrompts *prompts)
{
    m_prompts = prompts;
    passwordmanager.setPrompts(prompts);
}

void settings::setOptionsHost(OptionsHost *host)
{
    m_optionsHost = host;
}

bool settings::storeValue(const QString &key, double value)
{
    if (m_changeGate && !m_changeGate(key, settingsfile->value(key).toString(), value))
        return false;
    if (settingsfile->isWritable()) {
        // Every save is synced, so what the accessor holds now is on disk.
        const QVariant previous = settingsfile->value(key);
        settingsfile->setValue(key, value);
        // On disk before returning, so a crash right after a save loses nothing.
        settingsfile->sync();
        const bool written = settingsfile->status() == QSettings::NoError
                             || valueOnDisk(key) == QVariant(value).toString();
        if (!written) {
            // Qt keeps the unsaved value in its shared copy of the file and
            // would write it with the next save of any key: put back what
            // the file holds.
            if (previous.isValid())
                settingsfile->setValue(key, previous);
            else
                settingsfile->remove(key);
        }
        // status() keeps the first error for good (a parse error at start
        // too); a fresh accessor reports only errors from now on.
        if (settingsfile->status() != QSettings::NoError)
            reopenSettingsFile();
        if (written) {
            emit stored(key, previous.toString(), value);
            return true;
        }
    }
    showSaveError();
    return false;
}

double settings::ReadSettings(QString kohde)
{
    return settingsfile->value(kohde, QString()).toDouble();
}

void settings::ReadSettingForOptions(QString kohde)
{
    emit sendarvoback(ReadSettings(kohde));
}

void settings::openoptions()
{
    if (!m_optionsHost || !passwordmanager.askadminpassword())
        return;
    m_optionsHost->runOptions(*this);
}

void settings::writesettingsfromoptions(QString kohde, double arvo)
{
    storeValue(kohde, arvo);
}

QVariant settings::valueOnDisk(const QString &key) const
{
    // A second QSettings on the same file would share Qt's copy of it, with
    // the unsaved value in it; a copy of the bytes under another name reads
    // only what the file holds. Saves are rare and the file is small.
    QFile file(settingsfile->fileName());
    QTemporaryDir copyDir;
    if (!file.open(QIODevice::ReadOnly) || !copyDir.isValid())
        return QVariant();
    QFile copy(copyDir.filePath(QStringLiteral("settings.ini")));
    if (!copy.open(QIODevice::WriteOnly) || copy.write(file.readAll()) < 0)
        return QVariant();
    copy.close();
    return QSettings(copy.fileName(), QSettings::IniFormat).value(key);
}

void settings::reopenSettingsFile()
{
    delete settingsfile;
    settingsfile = new QSettings(QLatin1String(SettingsFileName), QSettings::IniFormat);
}

void settings::showSaveError()
{
    if (m_prompts)
        m_prompts->critical(tr("Error"), tr("Asetusten tallennus ei onnistunut"));
}
