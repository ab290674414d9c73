#ifndef LINKREPORT_H
#define LINKREPORT_H

#include <QMetaType>

#include <cstdint>

#include "amstypes.h"

// The reader's view of the PLC link, handed to the GUI thread whenever it changes.
struct LinkReport
{
    enum Variable { Force, ForceExt, Stretch, VariableCount };

    int32_t portNumber = 0;      // what opening the ADS port returned
    int32_t addressStatus = 0;   // result of the local-address query
    AmsAddress address{};        // target of every request
    uint32_t handles[VariableCount] = {0, 0, 0};
    // Latest result for each variable (handle request or read); 0 while live.
    int32_t results[VariableCount] = {0, 0, 0};
    // The latest read answered, but after its slot had ended.
    bool late[VariableCount] = {false, false, false};
    // A request timed out since the last good answer: the PLC is there but
    // too slow. Later failures of the closed connection do not clear it.
    bool timedOut[VariableCount] = {false, false, false};
    // Read by the latest recording slot or request; others do not count for the status.
    bool inUse[VariableCount] = {true, true, true};

    bool operator==(const LinkReport &other) const;
    bool operator!=(const LinkReport &other) const { return !(*this == other); }
};

Q_DECLARE_METATYPE(LinkReport)

#endif
