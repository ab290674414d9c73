#ifndef OPTIONSHOST_H
#define OPTIONSHOST_H

class settings;

// The option manager on the window side: the store opens it once the
// administrator password has been given.
class OptionsHost
{
public:
    virtual ~OptionsHost() = default;

    // Replaces the option manager opened last with a new one on the store and runs it.
    virtual void runOptions(settings &store) = 0;
};

#endif
