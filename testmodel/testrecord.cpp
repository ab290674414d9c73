/*
 * Turns a test's state into a fixed name for storage, into translated text for display, and a
 * stored name back into a state. The stored names must not change with the language, so
 * stateFromName() compares against stateName(), not stateText().
 */
#include "testrecord.h"

#include <QCoreApplication>

QString TestInfo::stateName(State state)
{
    switch (state) {
    case State::Recording:
        return QStringLiteral("recording");
    case State::Finished:
        return QStringLiteral("finished");
    case State::Recovered:
        return QStringLiteral("recovered");
    }
    return QString();
}

QString TestInfo::stateText(State state)
{
    switch (state) {
    case State::Recording:
        return QCoreApplication::translate("TestInfo", "recording");
    case State::Finished:
        return QCoreApplication::translate("TestInfo", "finished");
    case State::Recovered:
        return QCoreApplication::translate("TestInfo", "recovered");
    }
    return QString();
}

bool TestInfo::stateFromName(const QString &name, State *state)
{
    for (State s : {State::Recording, State::Finished, State::Recovered}) {
        if (name == stateName(s)) {
            *state = s;
            return true;
        }
    }
    // An unknown name leaves *state untouched.
    return false;
}
