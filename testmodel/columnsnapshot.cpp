/*
 * Reads the shared chunks of a column and tells whether two snapshots stem from the same one.
 */
#include "columnsnapshot.h"

#include <algorithm>

const double *ColumnSnapshot::run(int first, int *length) const
{
    // Row 16390 lies at offset 6 of chunk 1.
    const int offset = first & (ChunkSize - 1);
    *length = std::min(ChunkSize - offset, m_size - first);
    return m_chunks[size_t(first) >> ChunkBits].get() + offset;
}

bool ColumnSnapshot::sameColumnAs(const ColumnSnapshot &other) const
{
    // front() needs a chunk, so empty snapshots match only each other.
    if (m_chunks.empty() || other.m_chunks.empty())
        return m_chunks.empty() && other.m_chunks.empty();
    return m_chunks.front() == other.m_chunks.front();
}
