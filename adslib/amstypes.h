#ifndef AMSTYPES_H
#define AMSTYPES_H

#include <cstdint>

// An AMS NetId: six bytes, written "a.b.c.d.e.f" in byte order.
struct AmsNetId
{
    uint8_t b[6];
};

// An AMS endpoint: NetId and AMS port (851 = PLC runtime 1).
struct AmsAddress
{
    AmsNetId netId;
    uint16_t port;
};

#endif
