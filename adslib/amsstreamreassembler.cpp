/*
 * Collects received bytes in one buffer and cuts them into frames by the length field at offset 2
 * of each header. After an append(), nextFrame() is called until it returns false, since one chunk
 * may complete several frames.
 */
#include "amsstreamreassembler.h"

void AmsStreamReassembler::append(const uint8_t *bytes, std::size_t size)
{
    if (m_failed)
        return;
    // Drop consumed bytes before growing, so the buffer stays one frame large.
    if (m_start > 0 && m_start == m_buffer.size()) {
        m_buffer.clear();
        m_start = 0;
    } else if (m_start > 4096) {
        m_buffer.erase(m_buffer.begin(), m_buffer.begin() + std::ptrdiff_t(m_start));
        m_start = 0;
    }
    m_buffer.insert(m_buffer.end(), bytes, bytes + size);
}

bool AmsStreamReassembler::nextFrame(Ams::AmsFrame *frame)
{
    while (!m_failed && bufferedBytes() >= Ams::TcpHeaderSize) {
        const uint8_t *begin = m_buffer.data() + m_start;
        const uint32_t length = Ams::getU32(begin + 2);
        if (length > m_maxFrameLength) {
            m_failed = true;
            return false;
        }
        const std::size_t frameSize = Ams::TcpHeaderSize + length;
        if (bufferedBytes() < frameSize)
            return false;
        // Consumed before decoding, so a malformed frame is passed over and the loop goes on at
        // the next header; begin stays valid because m_buffer itself is not changed here.
        m_start += frameSize;
        if (Ams::decodeFrame(begin, frameSize, frame))
            return true;
        ++m_malformed;
    }
    return false;
}

void AmsStreamReassembler::clear()
{
    m_buffer.clear();
    m_start = 0;
    m_malformed = 0;
    m_failed = false;
}
