/*
 * Reads a curve's samples in place from two bound vectors and keeps block summaries beside them.
 * bind() picks the vectors, sync() takes in what they gained, and append() folds each sample into
 * one block per level and into the total that boundingRect() answers from. A change of vectors, a
 * clear or a shrink goes through reset(), which also takes a new generation.
 */
#include "liveseriesdata.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The minimum starts at +infinity and the maximum at -infinity, so the first valid sample replaces
// both; minX > maxX marks a block without one.
LiveSeriesData::Block emptyBlock()
{
    const double inf = std::numeric_limits<double>::infinity();
    return LiveSeriesData::Block{inf, -inf, inf, -inf, 0, QPointF(), QPointF()};
}

// Unique across all instances, so a new series never passes for an old one.
unsigned nextGeneration()
{
    static unsigned generation = 0;
    return ++generation;
}

void include(LiveSeriesData::Block &block, double x, double y, bool invalid)
{
    if (invalid) {
        ++block.invalidCount;
        return;
    }
    block.minX = std::min(block.minX, x);
    block.maxX = std::max(block.maxX, x);
    block.minY = std::min(block.minY, y);
    block.maxY = std::max(block.maxY, y);
}

}

LiveSeriesData::LiveSeriesData()
    : m_x(nullptr), m_y(nullptr), m_count(0), m_generation(nextGeneration()), m_total(emptyBlock())
{
}

void LiveSeriesData::bind(const QVector<double> *x, const QVector<double> *y)
{
    if (follows(x, y))
        return;
    m_x = x;
    m_y = y;
    reset();
}

bool LiveSeriesData::follows(const QVector<double> *x, const QVector<double> *y) const
{
    return m_x == x && m_y == y;
}

void LiveSeriesData::sync()
{
    if (!m_x || !m_y)
        return;
    const int available = std::min(m_x->size(), m_y->size());
    // Fewer pairs than already taken in means the vectors were cleared, so the summaries are
    // rebuilt from index 0.
    if (available < m_count)
        reset();
    for (int i = m_count; i < available; ++i)
        append(i);
    m_count = available;
}

void LiveSeriesData::clear()
{
    reset();
}

void LiveSeriesData::reset()
{
    m_count = 0;
    m_generation = nextGeneration();
    for (auto &level : m_levels)
        level.clear();
    m_total = emptyBlock();
}

void LiveSeriesData::append(int index)
{
    const double x = m_x->at(index);
    const double y = m_y->at(index);
    const bool invalid = std::isnan(x) || std::isnan(y);
    for (int level = 1; level <= LevelCount; ++level) {
        std::vector<Block> &blocks = m_levels[level - 1];
        // Sample 35 belongs to block 35 >> 4 = 2 on level 1 and 35 >> 8 = 0 on level 2. Indices
        // arrive in order, so a block not there yet is the next one.
        const size_t blockIndex = size_t(index) >> (level * BlockBits);
        if (blockIndex == blocks.size()) {
            blocks.push_back(emptyBlock());
            blocks.back().first = QPointF(x, y);
        }
        include(blocks[blockIndex], x, y, invalid);
        blocks[blockIndex].last = QPointF(x, y);
    }
    include(m_total, x, y, invalid);
}

size_t LiveSeriesData::size() const
{
    return size_t(m_count);
}

QPointF LiveSeriesData::sample(size_t i) const
{
    return QPointF(m_x->at(int(i)), m_y->at(int(i)));
}

QRectF LiveSeriesData::boundingRect() const
{
    if (m_total.minX > m_total.maxX)
        return QRectF(1.0, 1.0, -2.0, -2.0); // Qwt's "no extent"
    return QRectF(m_total.minX, m_total.minY,
                  m_total.maxX - m_total.minX, m_total.maxY - m_total.minY);
}
