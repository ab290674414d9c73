#ifndef CHUNKEDCOLUMN_H
#define CHUNKEDCOLUMN_H

#include "columnsnapshot.h"

#include <QVector>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <vector>

// A growing column of values in fixed chunks of 2^Bits: appending never
// moves what is stored and never reserves more than one chunk ahead. A
// column of doubles hands its rows so far to another thread as a
// ColumnSnapshot without a copy, since a row, once appended, is never
// written again; only a column that hands out no snapshot may amend its
// newest row (a summary that grows with its samples). Used from one thread.
template <typename T, int Bits = ColumnSnapshot::ChunkBits>
class ChunkedColumn
{
public:
    static constexpr int ChunkBits = Bits;
    static constexpr int ChunkSize = 1 << Bits;

    int size() const { return m_size; }
    const T &at(int i) const { return m_chunks[size_t(i) >> Bits].get()[i & (ChunkSize - 1)]; }
    const T &operator[](int i) const { return at(i); }
    // Asks for row i's memory ahead of a read, which then finds it in the cache.
    void prefetch(int i) const { __builtin_prefetch(&at(i)); }
    // Rows [begin, begin + count) where one chunk holds them all, else null.
    const T *contiguous(int begin, int count) const
    {
        return (begin >> Bits) == ((begin + count - 1) >> Bits) ? &at(begin) : nullptr;
    }

    void append(const T &value)
    {
        if ((m_size & (ChunkSize - 1)) == 0)
            addChunk();
        m_chunks.back().get()[m_size & (ChunkSize - 1)] = value;
        ++m_size;
    }
    void append(const T *values, int n)
    {
        while (n > 0) {
            const int offset = m_size & (ChunkSize - 1);
            if (offset == 0)
                addChunk();
            const int granted = std::min(n, ChunkSize - offset);
            std::copy_n(values, granted, m_chunks.back().get() + offset);
            m_size += granted;
            values += granted;
            n -= granted;
        }
    }
    void append(const QVector<T> &values) { append(values.constData(), values.size()); }
    T &amendLast() { return m_chunks.back().get()[(m_size - 1) & (ChunkSize - 1)]; }
    // Drops this column's hold on its chunks; snapshots keep theirs.
    void clear()
    {
        m_chunks.clear();
        m_chunks.shrink_to_fit();
        m_size = 0;
    }

    ColumnSnapshot snapshot() const
    {
        static_assert(std::is_same<T, double>::value && Bits == ColumnSnapshot::ChunkBits,
                      "a snapshot shares chunks of doubles");
        return ColumnSnapshot(std::vector<ColumnSnapshot::Chunk>(m_chunks.begin(), m_chunks.end()),
                              m_size);
    }

    size_t allocatedBytes() const
    {
        // Each chunk also has the shared count of its owners.
        constexpr size_t ownerCount = 32;
        return m_chunks.size() * (sizeof(T) * ChunkSize + ownerCount)
               + m_chunks.capacity() * sizeof(std::shared_ptr<T[]>);
    }

private:
    void addChunk() { m_chunks.emplace_back(new T[ChunkSize]); }

    std::vector<std::shared_ptr<T[]>> m_chunks;
    int m_size = 0;
};

#endif
