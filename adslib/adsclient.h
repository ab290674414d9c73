#ifndef ADSCLIENT_H
#define ADSCLIENT_H

#include "adsresult.h"
#include "amstypes.h"

#include <cstdint>

// Synchronous ADS client over AMS/TCP. One client port per process, used from
// one thread. All functions return an ADS result code, 0 on success.
//
// Configuration comes from the optional "ads.ini" in the working directory,
// read by AdsPortOpen():
//   [router] host (127.0.0.1), port (48898), netid (target when [client] netid is set)
//   [client] netid (talk directly, without port registration), port, timeout_ms

// Opens the client port; returns the AMS port number, 0 on failure.
int32_t AdsPortOpen();
int32_t AdsPortClose();
int32_t AdsGetLocalAddress(AmsAddress *address);

int32_t AdsSyncReadReq(const AmsAddress *address, uint32_t indexGroup, uint32_t indexOffset,
                       uint32_t length, void *data);
int32_t AdsSyncWriteReq(const AmsAddress *address, uint32_t indexGroup, uint32_t indexOffset,
                        uint32_t length, const void *data);
int32_t AdsSyncReadWriteReq(const AmsAddress *address, uint32_t indexGroup, uint32_t indexOffset,
                            uint32_t readLength, void *readData,
                            uint32_t writeLength, const void *writeData);

#endif
