/*
 * Compares link reports by value, so that PlcReader emits one only when it differs from the last
 * published.
 */
#include "linkreport.h"

#include <cstring>

bool LinkReport::operator==(const LinkReport &other) const
{
    // A field added to LinkReport must join this chain, or a change in it alone is never emitted.
    return portNumber == other.portNumber && addressStatus == other.addressStatus
        && std::memcmp(&address.netId, &other.address.netId, sizeof address.netId) == 0
        && address.port == other.address.port
        && std::memcmp(handles, other.handles, sizeof handles) == 0
        && std::memcmp(results, other.results, sizeof results) == 0
        && std::memcmp(late, other.late, sizeof late) == 0
        && std::memcmp(timedOut, other.timedOut, sizeof timedOut) == 0
        && std::memcmp(inUse, other.inUse, sizeof inUse) == 0;
}
