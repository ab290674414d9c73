// "ads.ini" as anyone may write it.

#include "adsconfig.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, std::size_t size)
{
    std::ostringstream diagnostics;
    AdsConfig::parse(std::string(reinterpret_cast<const char *>(bytes), size), diagnostics);
    return 0;
}
