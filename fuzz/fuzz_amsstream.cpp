// A TCP byte stream cut into chunks of any size, reassembled into frames.
// The first byte of each chunk says how long it is.

#include "amsstreamreassembler.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, std::size_t size)
{
    if (size == 0)
        return 0;
    // A small limit lets the fuzzer reach the out-of-step state too.
    AmsStreamReassembler stream(bytes[0] % 2 == 0 ? Ams::MaxFrameLength : 4096);
    std::size_t at = 1;
    while (at < size) {
        const std::size_t chunk = std::min<std::size_t>(1 + bytes[at] % 64, size - at - 1);
        stream.append(bytes + at + 1, chunk);
        at += 1 + chunk;
        Ams::AmsFrame frame;
        while (stream.nextFrame(&frame)) {
        }
        if (stream.failed())
            stream.clear();
    }
    return 0;
}
