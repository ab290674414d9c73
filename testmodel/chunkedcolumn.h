#ifndef CHUNKEDCOLUMN_H
#define CHUNKEDCOLUMN_H

#include "columnsnapshot.h"

#include <QVector>

#include <memory>
#include <vector>

// A growing column of values in fixed chunks: appending never moves what is
// stored and never reserves more than one chunk ahead, and a row, once
// appended, is never written again. Its rows so far can be handed to another
// thread as a ColumnSnapshot without a copy. Used from one thread.
class ChunkedColumn
{
public:
    static constexpr int ChunkBits = ColumnSnapshot::ChunkBits;
    static constexpr int ChunkSize = ColumnSnapshot::ChunkSize;

    int size() const { return m_size; }
    double at(int i) const { return m_chunks[size_t(i) >> ChunkBits].get()[i & (ChunkSize - 1)]; }
    // Asks for row i's memory ahead of a read, which then finds it in the cache.
    void prefetch(int i) const { __builtin_prefetch(m_chunks[size_t(i) >> ChunkBits].get() + (i & (ChunkSize - 1))); }

    void append(double value)
    {
        if ((m_size & (ChunkSize - 1)) == 0)
            addChunk();
        m_chunks.back().get()[m_size & (ChunkSize - 1)] = value;
        ++m_size;
    }
    void append(const double *values, int n);
    void append(const QVector<double> &values) { append(values.constData(), values.size()); }
    // Drops this column's hold on its chunks; snapshots keep theirs.
    void clear();

    ColumnSnapshot snapshot() const;
    size_t allocatedBytes() const;

private:
    void addChunk();

    std::vector<std::shared_ptr<double[]>> m_chunks;
    int m_size = 0;
};

#endif
