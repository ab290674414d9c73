#ifndef AMSSTREAMREASSEMBLER_H
#define AMSSTREAMREASSEMBLER_H

#include "amsframe.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Cuts a TCP byte stream into AMS/TCP frames: takes chunks of any size
// (split or coalesced frames) and yields each complete frame once.
class AmsStreamReassembler
{
public:
    // Declared lengths above maxFrameLength put the stream out of step.
    explicit AmsStreamReassembler(uint32_t maxFrameLength = Ams::MaxFrameLength)
        : m_maxFrameLength(maxFrameLength)
    {
    }

    void append(const uint8_t *bytes, std::size_t size);

    // Takes the next complete frame; false when none is complete yet.
    // A complete but malformed frame is skipped and counted.
    bool nextFrame(Ams::AmsFrame *frame);

    // A declared length above the maximum: the stream is out of step
    // and only a new connection helps. Nothing more is yielded until clear().
    bool failed() const { return m_failed; }
    std::size_t malformedFrames() const { return m_malformed; }
    std::size_t bufferedBytes() const { return m_buffer.size() - m_start; }
    void clear();

private:
    uint32_t m_maxFrameLength;
    std::vector<uint8_t> m_buffer;
    std::size_t m_start = 0; // first unconsumed byte of m_buffer
    std::size_t m_malformed = 0;
    bool m_failed = false;
};

#endif
