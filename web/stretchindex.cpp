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

bool StretchIndex::Entry::learn(const ArchiveStore::Block &block, int rowCount, TestRows *scratch)
{
    if (block.firstRow < end || block.rowCount <= 0 || block.firstRow + block.rowCount > rowCount)
        return true;
    if (!RowBlock::holds(block.data, block.rowCount))
        return false;
    scratch->force.resize(block.rowCount);
    scratch->stretch.resize(block.rowCount);
    scratch->forceExt.resize(block.rowCount);
    RowBlock::decode(block.data, block.rowCount, scratch, 0);
    RowBlock::dropAbsurd(scratch);
    if (spans.isEmpty() || spans.last().rows >= SpanRows || block.firstRow != end)
        spans.append(Span{block.firstRow, 0});
    Span &span = spans.last();
    const double *stretch = scratch->stretch.constData();
    for (int i = 0; i < block.rowCount; ++i) {
        const double s = stretch[i];
        if (!std::isfinite(s))
            continue;
        span.low = std::min(span.low, s);
        span.high = std::max(span.high, s);
        if (std::isnan(origin) && std::isfinite(scratch->force.at(i)))
            origin = s;
    }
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
    const Entry result = e;
    // The least recently used test goes when the index is full.
    if (m_entries.size() > m_capacity) {
        auto oldest = std::min_element(m_used.begin(), m_used.end());
        m_entries.remove(oldest.key());
        m_used.erase(oldest);
    }
    return result;
}
