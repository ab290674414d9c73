/*
 * Connects a fresh options dialog to the settings store and runs it; a chosen key goes out by one
 * signal and its value comes back by another.
 */
#include "optionmanager.h"

#include "options.h"
#include "settings.h"

OptionManager::OptionManager()
    : optionsdialog(nullptr)
{
}

OptionManager::~OptionManager()
{
    delete optionsdialog;
}

void OptionManager::runOptions(settings &store)
{
    // Deleting the previous dialog also drops its connections, so the store's signals no longer
    // reach it.
    delete optionsdialog;
    optionsdialog = new Options(0);
    optionsdialog->write_optionlist(store.keylist);
    QObject::connect(optionsdialog, SIGNAL(getvalueforoptionsignal(QString)), &store,
                     SLOT(ReadSettingForOptions(QString)));
    QObject::connect(&store, SIGNAL(sendarvoback(double)), optionsdialog,
                     SLOT(write_value_for_option(double)));
    QObject::connect(optionsdialog, SIGNAL(sendmuutos(QString,double)), &store,
                     SLOT(writesettingsfromoptions(QString,double)));
    optionsdialog->exec();
}
