/*
 * Folds the stretch values of a test's blocks into spans, each with its lowest and highest value,
 * and turns a range of stretch into a range of rows. An Entry is a copy that learns without the
 * lock: entry() hands it out, and keep() takes it back and retains whichever copy reaches further.
 * The shared maps are touched in these two only, under the mutex.
 */
#include "stretchindex.h"

#include "rowblock.h"

#include <QMutexLocker>

#include <algorithm>
#include <cmath>

namespace {

// Runs of about this many rows: a recording's many small blocks fold into few spans.
constexpr int SpanRows = 3000;

}

double StretchIndex::Entry::low() const
{
    double v = std::numeric_limits<double>::infinity();
    for (const Span &s : spans)
        v = std::min(v, s.low);
    return v;
}

double StretchIndex::Entry::high() const
{
    double v = -std::numeric_limits<double>::infinity();
    for (const Span &s : spans)
        v = std::max(v, s.high);
    return v;
}

// The result also covers rows between two spans that meet the range. With rows 0 to 2999 reaching
// 0 to 2 and rows 3000 to 5999 reaching 2 to 5, asking for 3 to 4 gives [3000, 6000). A span
// without a sensible value keeps its infinite bounds and meets no finite range.
bool StretchIndex::Entry::rowsMeeting(double from, double to, int *first, int *last) const
{
    *first = end;
    *last = 0;
    for (const Span &s : spans) {
        if (s.high < from || s.low > to)
            continue;
        *first = std::min(*first, s.firstRow);
        *last = std::max(*last, s.firstRow + s.rows);
    }
    return *first < *last;
}

bool StretchIndex::Entry::learn(const ArchiveStore::Block &block, int rowCount, std::vector<double> *scratch)
{
    if (block.firstRow < end || block.rowCount <= 0 || block.firstRow + block.rowCount > rowCount)
        return true;
    if (!RowBlock::holds(block.data, block.rowCount))
        return false;
    // The stretches only, and the forces until a row has both.
    scratch->resize(size_t(block.rowCount));
    double *stretch = scratch->data();
    RowBlock::decodeColumn(block.data, block.rowCount, RowBlock::Column::Stretch, 0, block.rowCount, stretch);
    const auto sensible = [](double v) { return !std::isnan(RowBlock::sensibleOrMissing(v)); };
    if (std::isnan(origin)) {
        std::vector<double> force(size_t(block.rowCount));
        RowBlock::decodeColumn(block.data, block.rowCount, RowBlock::Column::Force, 0, block.rowCount, force.data());
        for (int i = 0; i < block.rowCount && std::isnan(origin); ++i) {
            if (sensible(stretch[i]) && sensible(force[size_t(i)]))
                origin = stretch[i];
        }
    }
    // Blocks of 1000 rows fill a span with three; the fourth opens the next. A gap opens one too,
    // as firstRow + rows would otherwise name the wrong rows.
    if (spans.isEmpty() || spans.last().rows >= SpanRows || block.firstRow != end)
        spans.append(Span{block.firstRow, 0});
    Span &span = spans.last();
    double low = span.low;
    double high = span.high;
    for (int i = 0; i < block.rowCount; ++i) {
        const double s = stretch[i];
        if (!sensible(s))
            continue;
        low = std::min(low, s);
        high = std::max(high, s);
    }
    span.low = low;
    span.high = high;
    span.rows += block.rowCount;
    end = block.firstRow + block.rowCount;
    return true;
}

StretchIndex::Entry StretchIndex::entry(qint64 testId) const
{
    QMutexLocker lock(&m_mutex);
    return m_entries.value(testId);
}

StretchIndex::Entry StretchIndex::keep(qint64 testId, const Entry &learnt)
{
    QMutexLocker lock(&m_mutex);
    Entry &e = m_entries[testId];
    m_used[testId] = ++m_clock;
    if (learnt.end > e.end)
        e = learnt;
    // Copied before the eviction, since e refers into the hash that remove() changes.
    const Entry result = e;
    // The least recently used test goes when the index is full.
    if (m_entries.size() > m_capacity) {
        auto oldest = std::min_element(m_used.begin(), m_used.end());
        m_entries.remove(oldest.key());
        m_used.erase(oldest);
    }
    return result;
}
