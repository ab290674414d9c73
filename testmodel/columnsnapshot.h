#ifndef COLUMNSNAPSHOT_H
#define COLUMNSNAPSHOT_H

#include <memory>
#include <vector>

// The first rows of a ChunkedColumn as they stood when it was taken. It
// shares the column's chunks: the column never writes below the snapshot's
// size again and, when cleared, leaves its chunks to the snapshots that still
// hold them. So a snapshot can be read on any thread, whatever the column
// does meanwhile, and costs no copy of the values.
class ColumnSnapshot
{
public:
    static constexpr int ChunkBits = 14;
    static constexpr int ChunkSize = 1 << ChunkBits;
    using Chunk = std::shared_ptr<const double[]>;

    ColumnSnapshot() = default;
    ColumnSnapshot(std::vector<Chunk> chunks, int size) : m_chunks(std::move(chunks)), m_size(size) {}

    int size() const { return m_size; }
    double at(int i) const { return m_chunks[size_t(i) >> ChunkBits][i & (ChunkSize - 1)]; }
    // The values from row `first` on that lie next to each other in memory:
    // up to the end of its chunk or of the snapshot.
    const double *run(int first, int *length) const;
    // Whether both show the same column (the same first chunk): a cleared or
    // reloaded column starts a new one.
    bool sameColumnAs(const ColumnSnapshot &other) const;

private:
    std::vector<Chunk> m_chunks;
    int m_size = 0;
};

#endif
