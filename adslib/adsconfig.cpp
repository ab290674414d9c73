/*
 * Builds an AdsConfig from INI text, one key at a time. load() and parse() differ only in where
 * the text comes from; both end in from(), which starts with the defaults and lets the read
 * helpers overwrite single fields. An absent key keeps its default silently, while a malformed one
 * keeps it and adds a line to the diagnostics.
 */
#include "adsconfig.h"

#include "amsframe.h"
#include "inifile.h"

namespace {

void complain(const IniFile &ini, std::ostream &diagnostics, const char *section, const char *key,
              const std::string &fallback)
{
    diagnostics << AdsConfig::FileName << ": [" << section << "] " << key << " = \""
                << ini.value(section, key) << "\" is not valid; using " << fallback << "\n";
}

template<typename Number>
void readNumber(const IniFile &ini, std::ostream &diagnostics, const char *section, const char *key,
                long minimum, long maximum, Number *target)
{
    if (!ini.contains(section, key))
        return;
    // The range is checked on a long, before narrowing: 70000 as a port is refused here, whereas a
    // plain cast to uint16_t would turn it into 4464.
    long value = 0;
    if (ini.number(section, key, minimum, maximum, &value))
        *target = Number(value);
    else
        complain(ini, diagnostics, section, key, std::to_string(*target));
}

// The result means "present and well formed"; from() stores it as a flag, because the NetId itself
// has no value that marks it as unset.
bool readNetId(const IniFile &ini, std::ostream &diagnostics, const char *section, const char *key,
               AmsNetId *target)
{
    if (!ini.contains(section, key))
        return false;
    if (Ams::parseNetId(ini.value(section, key), target))
        return true;
    complain(ini, diagnostics, section, key, "none");
    return false;
}

void readText(const IniFile &ini, std::ostream &diagnostics, const char *section, const char *key,
              std::string *target)
{
    if (!ini.contains(section, key))
        return;
    const std::string value = ini.value(section, key);
    if (!value.empty())
        *target = value;
    else
        complain(ini, diagnostics, section, key, *target);
}

}

AdsConfig AdsConfig::load(const std::string &path, std::ostream &diagnostics)
{
    IniFile ini;
    if (!ini.load(path))
        return AdsConfig();
    return from(ini, diagnostics);
}

AdsConfig AdsConfig::parse(const std::string &text, std::ostream &diagnostics)
{
    IniFile ini;
    ini.parse(text);
    return from(ini, diagnostics);
}

AdsConfig AdsConfig::from(const IniFile &ini, std::ostream &diagnostics)
{
    AdsConfig config;
    readText(ini, diagnostics, "router", "host", &config.routerHost);
    readNumber(ini, diagnostics, "router", "port", 1, 65535, &config.routerPort);
    config.hasRouterNetId = readNetId(ini, diagnostics, "router", "netid", &config.routerNetId);
    // A malformed [client] netid leaves direct false, so the client then registers at a router as
    // if the key were absent.
    config.direct = readNetId(ini, diagnostics, "client", "netid", &config.clientNetId);
    readNumber(ini, diagnostics, "client", "port", 1, 65535, &config.clientPort);
    readNumber(ini, diagnostics, "client", "timeout_ms", 1, 60000, &config.timeoutMs);
    return config;
}
