#ifndef ADSCLIENT_H
#define ADSCLIENT_H

#include "adsresult.h"
#include "amstypes.h"

#include <cstdint>

// Synchronous ADS client over AMS/TCP. One client port per process, used from
// one thread at a time, whichever that is. All functions return an ADS
// result code, 0 on success.
//
// Configuration comes from the optional "ads.ini" in the working directory,
// read by AdsPortOpen():
//   [router] host (127.0.0.1), port (48898), netid (target when [client] netid is set)
//   [client] netid (talk directly, without port registration), port (30000),
//            timeout_ms (200)
// A malformed value is reported on stderr and its default used.
//
// Every call returns within the time-out, whatever the peer sends meanwhile.
// Results produced by the client:
//   0x745 AdsResult::ClientTimeout         no reply within the time-out; the
//                                          connection is closed
//   0x50A AdsResult::ClientNoConnection    router unreachable or connection lost;
//                                          reconnects are tried at most once a second,
//                                          in between requests fail at once
//   0x748 AdsResult::ClientPortNotOpen     AdsPortOpen() not called
//   0x741 AdsResult::ClientInvalidParameter null pointer with a non-zero length
//   0x754 AdsResult::ClientInvalidResponse malformed reply; when the frames
//                                          themselves are out of step (absurd
//                                          length, impossible header) the
//                                          connection is closed
//   0x755 AdsResult::ClientShortReply      reply shorter than the read length
//                                          (nothing written); a read length
//                                          of 0xFFFFFFFF takes any size
//   0x705 AdsResult::InvalidSize           reply longer than the buffer (nothing written)
// A closed connection is opened again by a later request, at the reconnect
// pace, and every handle is resolved again before its next use. One the
// router closed while the port was idle is noticed before the next request
// goes out, so that request is not lost.
// A non-zero AMS header error (e.g. 0x6 target port, 0x7 target NetId) is
// returned as it came; otherwise the ADS result of the reply.
//
// AdsPortClose() deletes the notifications still added before it closes.
//
// Handles from ReadWrite 0xF003 survive a restarted PLC: the client remembers
// the symbol name behind each and, after a reconnect or a 0x710/0x711 answer,
// resolves it again; the program keeps using the number it was given.

// Opens the client port; returns the AMS port number, 0 on failure.
int32_t AdsPortOpen();
int32_t AdsPortClose();
// Router mode: the NetId and port the router assigned (tries to reach a
// router that was down at open). Direct mode: [router] netid, else the
// router's IPv4 address + ".1.1", with [client] port.
int32_t AdsGetLocalAddress(AmsAddress *address);
// Time-out of each request from now on, in milliseconds.
int32_t AdsSyncSetTimeout(int32_t timeoutMs);

int32_t AdsSyncReadReq(const AmsAddress *address, uint32_t indexGroup, uint32_t indexOffset,
                       uint32_t length, void *data);
int32_t AdsSyncWriteReq(const AmsAddress *address, uint32_t indexGroup, uint32_t indexOffset,
                        uint32_t length, const void *data);
int32_t AdsSyncReadWriteReq(const AmsAddress *address, uint32_t indexGroup, uint32_t indexOffset,
                            uint32_t readLength, void *readData,
                            uint32_t writeLength, const void *writeData);

// One read of a sum read: `length` bytes go to `data` when `result` is 0.
struct AdsSumReadItem
{
    uint32_t indexGroup;
    uint32_t indexOffset;
    uint32_t length;
    void *data;
    int32_t result; // set by the call
};

// Reads every item in one round trip (ReadWrite on 0xF080) and sets each
// item's result: a failed sub-read leaves only its own data untouched.
// Remembered handles are translated as in single reads. A device without
// sum commands (0x701) is read one item at a time, until the next connection;
// a single item is a plain read.
// Returns 0 when every item holds its own result, else the error that ended
// the request, which every item then holds too.
int32_t AdsSyncSumReadReq(const AmsAddress *address, AdsSumReadItem *items, uint32_t count);

// Device notifications. Times are in 100 ns units, as the PLC takes them.
struct AdsNotificationAttrib
{
    uint32_t length;           // bytes of each sample
    uint32_t transmissionMode; // 3 = a sample every cycle time, 4 = on change
    uint32_t maxDelay;         // the PLC sends its samples at the latest after this
    uint32_t cycleTime;
};

// Called on the thread that is inside a call of this client, for each sample
// that arrives while the call waits: timestamp is the PLC's FILETIME (100 ns
// since 1601-01-01 UTC) of the cycle that took it. It must not call the client.
using AdsNotificationCallback = void (*)(void *context, uint32_t notification, uint64_t timestamp,
                                         const uint8_t *data, uint32_t size);

// Adds a notification (a handle from 0xF003 may be given as offset of 0xF005,
// it is translated). Notifications belong to the connection: a new
// connection has none, the caller adds them again. Samples from any other
// peer than `address` are dropped.
int32_t AdsSyncAddDeviceNotificationReq(const AmsAddress *address, uint32_t indexGroup,
                                        uint32_t indexOffset, const AdsNotificationAttrib *attrib,
                                        AdsNotificationCallback callback, void *context,
                                        uint32_t *notification);
int32_t AdsSyncDelDeviceNotificationReq(const AmsAddress *address, uint32_t notification);
// Waits up to timeoutMs for notification frames and hands their samples to
// the callbacks; after the first frame only those already received are taken.
// 0 when a frame came, 0x745 when none came (the connection stays open),
// 0x50A when there is no connection (it is not opened again here).
int32_t AdsSyncWaitNotifications(int32_t timeoutMs);

#endif
