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

StretchIndex::Entry StretchIndex::entry(qint64 testId) const
{
    QMutexLocker lock(&m_mutex);
    return m_entries.value(testId);
}

StretchIndex::Entry StretchIndex::extend(qint64 testId, const QVector<ArchiveStore::Block> &blocks,
                                         int rowCount)
{
    QMutexLocker lock(&m_mutex);
    Entry &e = m_entries[testId];
    m_used[testId] = ++m_clock;
    TestRows decoded;
    for (const ArchiveStore::Block &block : blocks) {
        // Only a block after the indexed rows and wholly within the rows
        // counted; one still growing is learnt by a later request. Rows never
        // stored (a gap) hold no stretch.
        if (block.firstRow < e.end || block.rowCount <= 0 || block.firstRow + block.rowCount > rowCount)
            continue;
        decoded.force.resize(block.rowCount);
        decoded.stretch.resize(block.rowCount);
        decoded.forceExt.resize(block.rowCount);
        if (!RowBlock::holds(block.data, block.rowCount))
            break;
        RowBlock::decode(block.data, block.rowCount, &decoded, 0);
        RowBlock::dropAbsurd(&decoded);
        if (e.spans.isEmpty() || e.spans.last().rows >= SpanRows || block.firstRow != e.end)
            e.spans.append(Span{block.firstRow, 0});
        Span &span = e.spans.last();
        for (int i = 0; i < block.rowCount; ++i) {
            const double s = decoded.stretch.at(i);
            if (!std::isfinite(s))
                continue;
            span.low = std::min(span.low, s);
            span.high = std::max(span.high, s);
            if (std::isnan(e.origin) && std::isfinite(decoded.force.at(i)))
                e.origin = s;
        }
        span.rows += block.rowCount;
        e.end = block.firstRow + block.rowCount;
    }
    const Entry result = e;
    // The least recently used test goes when the index is full.
    if (m_entries.size() > m_capacity) {
        auto oldest = std::min_element(m_used.begin(), m_used.end());
        m_entries.remove(oldest.key());
        m_used.erase(oldest);
    }
    return result;
}
