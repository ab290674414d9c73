#include "testrecord.h"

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

bool TestInfo::stateFromName(const QString &name, State *state)
{
    for (State s : {State::Recording, State::Finished, State::Recovered}) {
        if (name == stateName(s)) {
            *state = s;
            return true;
        }
    }
    return false;
}
