// "ads.ini" as anyone may write it.

#include "adsconfig.h"
#include "samplingconfig.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, std::size_t size)
{
    std::ostringstream diagnostics;
    // The size is passed along because the input has no terminator and may contain zero bytes.
    const std::string text(reinterpret_cast<const char *>(bytes), size);
    AdsConfig::parse(text, diagnostics);
    const SamplingConfig sampling = SamplingConfig::parse(text, diagnostics);
    // Whatever the text says, the row period must stay within the limits; the trap turns a breach
    // into a crash.
    if (sampling.rowPeriod().count() < SamplingConfig::MinCycleMs
        || sampling.rowPeriod().count() > SamplingConfig::MaxCycleMs)
        __builtin_trap();
    return 0;
}
