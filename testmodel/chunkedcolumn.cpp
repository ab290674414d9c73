/*
 * Grows a column in fixed chunks: append() copies values into the newest chunk and adds one when
 * that is full, while snapshot() copies only the shared pointers, so a snapshot's chunks outlive
 * clear().
 */
#include "chunkedcolumn.h"

#include <algorithm>
#include <cstring>

void ChunkedColumn::addChunk()
{
    m_chunks.emplace_back(new double[ChunkSize]);
}

void ChunkedColumn::append(const double *values, int n)
{
    while (n > 0) {
        const int offset = m_size & (ChunkSize - 1);
        if (offset == 0)
            addChunk();
        // With 16384 rows per chunk, 10 values appended at size 16380 split into 4 here and 6 in a
        // new chunk.
        const int granted = std::min(n, ChunkSize - offset);
        std::memcpy(m_chunks.back().get() + offset, values, size_t(granted) * sizeof(double));
        m_size += granted;
        values += granted;
        n -= granted;
    }
}

void ChunkedColumn::clear()
{
    m_chunks.clear();
    m_chunks.shrink_to_fit();
    m_size = 0;
}

ColumnSnapshot ChunkedColumn::snapshot() const
{
    return ColumnSnapshot(std::vector<ColumnSnapshot::Chunk>(m_chunks.begin(), m_chunks.end()), m_size);
}

size_t ChunkedColumn::allocatedBytes() const
{
    // Each chunk also has the shared count of its owners.
    constexpr size_t ownerCount = 32;
    return m_chunks.size() * (sizeof(double) * ChunkSize + ownerCount)
           + m_chunks.capacity() * sizeof(std::shared_ptr<double[]>);
}
