#include "settings.h"

#include <QMessageBox>
#include <QSettings>

#include "options.h"

namespace {
const char SettingsFileName[] = "settings.ini";
}

settings::settings(QObject *parent)
    : QObject(parent),
      optionsdialog(0)
{
    settingsfile = new QSettings(QLatin1String(SettingsFileName), QSettings::IniFormat);
    keylist = settingsfile->allKeys();
}

settings::~settings()
{
    delete optionsdialog;
    delete settingsfile;
}

bool settings::storeValue(const QString &key, double value)
{
    if (settingsfile->isWritable()) {
        settingsfile->setValue(key, value);
        // On disk before returning, so a crash right after a save loses nothing.
        settingsfile->sync();
        const bool written = settingsfile->status() == QSettings::NoError
                             || valueIsOnDisk(key, value);
        // A failed write leaves the value pending; an earlier error (a parse
        // error at start) stays in status() for good. A fresh accessor holds
        // what is really on disk and reports only errors from now on.
        if (settingsfile->status() != QSettings::NoError)
            reopenSettingsFile();
        if (written)
            return true;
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
    if (!passwordmanager.askadminpassword())
        return;
    delete optionsdialog;
    optionsdialog = new Options(0);
    optionsdialog->write_optionlist(keylist);
    connect(optionsdialog, SIGNAL(getvalueforoptionsignal(QString)), this, SLOT(ReadSettingForOptions(QString)));
    connect(this, SIGNAL(sendarvoback(double)), optionsdialog, SLOT(write_value_for_option(double)));
    connect(optionsdialog, SIGNAL(sendmuutos(QString,double)), this, SLOT(writesettingsfromoptions(QString,double)));
    optionsdialog->exec();
}

void settings::writesettingsfromoptions(QString kohde, double arvo)
{
    storeValue(kohde, arvo);
}

bool settings::valueIsOnDisk(const QString &key, double value) const
{
    // status() keeps the first error the accessor ever met, so after a parse
    // error at start it cannot tell whether this write failed. The file can.
    const QSettings onDisk(settingsfile->fileName(), QSettings::IniFormat);
    bool isNumber = false;
    const double stored = onDisk.value(key).toDouble(&isNumber);
    return isNumber && stored == value;
}

void settings::reopenSettingsFile()
{
    delete settingsfile;
    settingsfile = new QSettings(QLatin1String(SettingsFileName), QSettings::IniFormat);
}

void settings::showSaveError()
{
    QMessageBox box(QMessageBox::Critical, tr("Error"), tr("Asetusten tallennus ei onnistunut"));
    box.exec();
}
