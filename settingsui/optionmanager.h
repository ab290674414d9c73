#ifndef OPTIONMANAGER_H
#define OPTIONMANAGER_H

#include "optionshost.h"

class Options;

// Opens the option manager on the settings store: the dialog reads and
// changes the store's values through the store's own slots.
class OptionManager : public OptionsHost
{
public:
    OptionManager();
    ~OptionManager() override;
    OptionManager(const OptionManager &) = delete;
    OptionManager &operator=(const OptionManager &) = delete;

    void runOptions(settings &store) override;

    // The option manager opened last; null until the first one is opened.
    Options *optionsdialog;
};

#endif
