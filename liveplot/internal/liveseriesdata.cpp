/*
 * Follows two columns and condenses their paired rows into block summaries of growing size. sync()
 * is what takes samples in: it hands each new row to append(), which updates the newest block of
 * every level and the total, and summarize() later puts a range together from the largest blocks
 * that fit. When the samples shown may no longer hold, reset() drops the summaries and takes a new
 * generation, by which a drawn layer notices that it is out of date.
 */
#include "liveseriesdata.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

LiveSeriesData::Block emptyBlock()
{
    // Inside out, so that the first sample sets all four bounds and merging an empty block changes
    // nothing. minX above maxX therefore means no valid sample.
    const double inf = std::numeric_limits<double>::infinity();
    return LiveSeriesData::Block{inf, -inf, inf, -inf, 0};
}

// Unique across all instances, so a new series never passes for an old one.
unsigned nextGeneration()
{
    static unsigned generation = 0;
    return ++generation;
}

void include(LiveSeriesData::Block &block, double x, double y, bool invalid)
{
    // NaN in one coordinate keeps the other out of the extent as well.
    if (invalid) {
        ++block.invalidCount;
        return;
    }
    block.minX = std::min(block.minX, x);
    block.maxX = std::max(block.maxX, x);
    block.minY = std::min(block.minY, y);
    block.maxY = std::max(block.maxY, y);
}

void merge(LiveSeriesData::Block &into, const LiveSeriesData::Block &block)
{
    into.minX = std::min(into.minX, block.minX);
    into.maxX = std::max(into.maxX, block.maxX);
    into.minY = std::min(into.minY, block.minY);
    into.maxY = std::max(into.maxY, block.maxY);
    into.invalidCount += block.invalidCount;
}

}

LiveSeriesData::LiveSeriesData()
    : m_count(0), m_generation(nextGeneration()), m_xAscending(true),
      m_lastX(-std::numeric_limits<double>::infinity()), m_total(emptyBlock())
{
}

void LiveSeriesData::bind(const ColumnReader &x, const ColumnReader &y)
{
    if (follows(x, y))
        return;
    m_x = x;
    m_y = y;
    reset();
}

bool LiveSeriesData::follows(const ColumnReader &x, const ColumnReader &y) const
{
    return m_x == x && m_y == y;
}

void LiveSeriesData::sync()
{
    if (m_x.isNull() || m_y.isNull())
        return;
    // A row counts once both columns have it: with 105 x values and 100 y values, 100 samples are
    // shown.
    const int available = std::min(m_x.size(), m_y.size());
    // After the reset m_count is 0, so the loop below reads the shrunk columns again from the
    // first row.
    if (available < m_count)
        reset();
    for (int i = m_count; i < available; ++i)
        append(i);
    m_count = available;
}

void LiveSeriesData::clear()
{
    // The columns stay bound, so the next sync() takes them in from row 0.
    reset();
}

void LiveSeriesData::reset()
{
    m_count = 0;
    m_generation = nextGeneration();
    m_xAscending = true;
    m_lastX = -std::numeric_limits<double>::infinity();
    for (auto &level : m_levels)
        level.clear();
    m_total = emptyBlock();
}

void LiveSeriesData::append(int index)
{
    const double x = m_x.at(index);
    const double y = m_y.at(index);
    const bool invalid = std::isnan(x) || std::isnan(y);
    // Written as a negation because a comparison with NaN is false. Once cleared, the flag stays
    // so until reset().
    if (!(x >= m_lastX)) // NaN too
        m_xAscending = false;
    else
        m_lastX = x;
    for (int level = 1; level <= LevelCount; ++level) {
        // Sample 16 is the first of level 1's block 1: 16 >> 4 is 1, the number of blocks so far,
        // so one is added. Sample 17 finds two blocks and goes into the last.
        ChunkedColumn<Block, 10> &blocks = m_levels[level - 1];
        // Samples come in order: a sample's block is the newest or a new one.
        if ((index >> (level * BlockBits)) == blocks.size())
            blocks.append(emptyBlock());
        include(blocks.amendLast(), x, y, invalid);
    }
    include(m_total, x, y, invalid);
}

LiveSeriesData::Block LiveSeriesData::summarize(int begin, int end) const
{
    Block summary = emptyBlock();
    int i = begin;
    // For [14, 50) this reads samples 14 and 15, merges the level 1 blocks 1 and 2 (samples 16 to
    // 47), then reads 48 and 49. A block still being filled is not used as long as end is at most
    // count().
    while (i < end) {
        // The largest whole block that starts here and ends in the range.
        int level = 0;
        while (level < LevelCount) {
            const int span = 1 << ((level + 1) * BlockBits);
            if ((i & (span - 1)) != 0 || i + span > end)
                break;
            ++level;
        }
        if (level == 0) {
            const double x = m_x.at(i);
            const double y = m_y.at(i);
            include(summary, x, y, std::isnan(x) || std::isnan(y));
            ++i;
        } else {
            merge(summary, m_levels[level - 1][i >> (level * BlockBits)]);
            i += 1 << (level * BlockBits);
        }
    }
    return summary;
}

void LiveSeriesData::prefetchAround(int index) const
{
    if (index < 0 || index >= m_count)
        return;
    constexpr int ValuesPerLine = 64 / sizeof(double);
    // Index 37 gives row block 32, fetched at 32 and 40, as a cache line of 64 bytes holds eight
    // doubles.
    const int rowBlock = index & ~((1 << BlockBits) - 1);
    for (int i = rowBlock; i < std::min(m_count, rowBlock + (1 << BlockBits)); i += ValuesPerLine)
        m_y.prefetch(i);
    // A span takes whole blocks of each level up to the boundary.
    for (int level = 1; level <= 2; ++level) {
        const ChunkedColumn<Block, 10> &blocks = m_levels[level - 1];
        // For index 1000, level 1 gives block 62 and so the group 48 to 63; level 2 gives block 3
        // and the group from 0.
        const int first = (index >> (level * BlockBits)) & ~((1 << BlockBits) - 1);
        const int last = std::min(blocks.size(), first + (1 << BlockBits)) - 1;
        if (last < first)
            continue;
        // Whole groups of 16 blocks lie within one chunk.
        const char *end = reinterpret_cast<const char *>(&blocks[last] + 1);
        for (const char *p = reinterpret_cast<const char *>(&blocks[first]); p < end; p += 64)
            __builtin_prefetch(p);
    }
}

size_t LiveSeriesData::allocatedBytes() const
{
    size_t bytes = 0;
    for (const auto &level : m_levels)
        bytes += level.allocatedBytes();
    return bytes;
}

size_t LiveSeriesData::size() const
{
    return size_t(m_count);
}

QPointF LiveSeriesData::sample(size_t i) const
{
    return QPointF(m_x.at(int(i)), m_y.at(int(i)));
}

QRectF LiveSeriesData::boundingRect() const
{
    // Holds with no samples and also when every sample has a NaN.
    if (m_total.minX > m_total.maxX)
        return QRectF(1.0, 1.0, -2.0, -2.0); // Qwt's "no extent"
    return QRectF(m_total.minX, m_total.minY,
                  m_total.maxX - m_total.minX, m_total.maxY - m_total.minY);
}
