#ifndef ADSRESULT_H
#define ADSRESULT_H

#include <cstdint>

// ADS result codes. The 0x0..0x50D range travels in the AMS header's error
// field, 0x700.. in the result of the ADS reply, 0x740.. are produced by the
// client itself and never travel on the wire.
namespace AdsResult {
constexpr uint32_t NoError = 0x0;
constexpr uint32_t TargetPortNotFound = 0x6;  // no server on that AMS port
constexpr uint32_t TargetNotFound = 0x7;      // no route to that NetId
constexpr uint32_t UnknownCommandId = 0x8;
constexpr uint32_t UnknownAmsCommand = 0xB;
constexpr uint32_t PortNotConnected = 0xD;
constexpr uint32_t RouterNotActive = 0x50A;

constexpr uint32_t DeviceError = 0x700;
constexpr uint32_t ServiceNotSupported = 0x701;
constexpr uint32_t InvalidIndexGroup = 0x702;
constexpr uint32_t InvalidIndexOffset = 0x703;
constexpr uint32_t AccessDenied = 0x704;
constexpr uint32_t InvalidSize = 0x705;        // "size not correct"
constexpr uint32_t InvalidData = 0x706;
constexpr uint32_t NotReady = 0x707;
constexpr uint32_t Busy = 0x708;
constexpr uint32_t InvalidParameter = 0x70B;
constexpr uint32_t SymbolNotFound = 0x710;
constexpr uint32_t SymbolVersionInvalid = 0x711; // the handle is stale: get a new one
constexpr uint32_t NotificationHandleInvalid = 0x714;
constexpr uint32_t DeviceTimeout = 0x719;

constexpr uint32_t ClientInvalidParameter = 0x741;
constexpr uint32_t ClientTimeout = 0x745;      // no reply within the time-out
constexpr uint32_t ClientPortNotOpen = 0x748;  // AdsPortOpen() not called
constexpr uint32_t ClientNoAmsAddress = 0x749;
constexpr uint32_t ClientInvalidResponse = 0x754; // malformed or mismatched reply
constexpr uint32_t ClientShortReply = 0x755;      // fewer bytes than the read asked for
// The router cannot be reached (connect refused or timed out, connection
// lost); the client's own choice, reusing the router's "not active" code.
constexpr uint32_t ClientNoConnection = RouterNotActive;
}

#endif
