#ifndef ADSCONFIG_H
#define ADSCONFIG_H

#include "amstypes.h"

#include <cstdint>
#include <ostream>
#include <string>

class IniFile;

// The client's settings from "ads.ini". Without [client] netid the client
// registers at a local router; with it, it talks directly to the router at
// [router] host:port under that NetId.
struct AdsConfig
{
    static constexpr const char *FileName = "ads.ini";
    // A local PLC answers within a few milliseconds; 200 ms keeps a dead link
    // from freezing the 20 ms acquisition tick for long.
    static constexpr int DefaultTimeoutMs = 200;
    static constexpr uint16_t DefaultDirectClientPort = 30000;

    std::string routerHost = "127.0.0.1";
    uint16_t routerPort = 48898;
    bool hasRouterNetId = false;
    AmsNetId routerNetId{};
    bool direct = false; // [client] netid given
    AmsNetId clientNetId{};
    uint16_t clientPort = DefaultDirectClientPort;
    int timeoutMs = DefaultTimeoutMs;

    // Reads the file (a missing file gives the defaults). Each malformed
    // value is reported on `diagnostics` and its default kept.
    static AdsConfig load(const std::string &path, std::ostream &diagnostics);
    // The same from the file's text.
    static AdsConfig parse(const std::string &text, std::ostream &diagnostics);

private:
    static AdsConfig from(const IniFile &ini, std::ostream &diagnostics);
};

#endif
