#include "polylinereducer.h"

#include <algorithm>
#include <limits>

namespace {

const QPointF Break(std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN());

// Pieces of a series in any order are whole blocks of this level or below,
// enough of them for every piece to get several.
int pieceLevel(const LiveSeriesData &data, int pieces)
{
    for (int level = LiveSeriesData::LevelCount; level > 1; --level)
        if (data.blockCount(level) >= 4 * pieces)
            return level;
    return 1;
}

}

void PolylineReducer::RunExtent::add(int from, int to, double low, double high)
{
    if (first < 0) {
        first = from;
        minY = low;
        maxY = high;
    }
    last = to;
    minY = std::min(minY, low);
    maxY = std::max(maxY, high);
}

PolylineReducer::PolylineReducer(const QwtScaleMap &xMap, const QwtScaleMap &yMap,
                                 const QRectF &canvasRect, bool round, const LiveSeriesData &data,
                                 QVector<QPointF> &out)
    : m_xMap(xMap), m_yMap(yMap), m_data(data), m_round(round),
      m_visible(canvasRect.adjusted(-1, -1, 1, 1)), m_out(out), m_compactor(out),
      m_keySign((xMap.p2() >= xMap.p1()) == (xMap.s2() >= xMap.s1()) ? 1.0 : -1.0)
{
}

void PolylineReducer::reduceAll()
{
    reducePiece(0, 1);
    breakLine();
}

void PolylineReducer::reducePiece(int piece, int pieces)
{
    if (!m_round) {
        // Unrounded points join across pieces only where the whole draws them.
        if (piece > 0)
            return;
        pieces = 1;
    }
    const bool ascending = m_data.xAscending() && !m_xMap.transformation();
    if (ascending) {
        const bool increasing = m_keySign > 0;
        const double left = m_keySign * pixel(increasing ? m_visible.left() : m_visible.right());
        const double right = m_keySign * pixel(increasing ? m_visible.right() : m_visible.left());
        // Whole pixel columns per piece.
        const double span = right + 1 - left;
        const double from = piece == 0 ? left : left + std::floor(span * piece / pieces);
        const double to = piece == pieces - 1 ? right + 1 : left + std::floor(span * (piece + 1) / pieces);
        reduceAscending(from, to, piece == 0, piece == pieces - 1);
    } else if (pieces == 1) {
        const int top = LiveSeriesData::LevelCount;
        reduceAnyOrder(0, m_data.blockCount(top), top);
    } else {
        const int level = pieceLevel(m_data, pieces);
        const qint64 blocks = m_data.blockCount(level);
        reduceAnyOrder(int(blocks * piece / pieces), int(blocks * (piece + 1) / pieces), level);
    }
    endPiece();
}

void PolylineReducer::reduceTail(int from)
{
    for (int i = from; i < m_data.count(); ++i)
        rawSample(i);
    breakLine();
}

QPointF PolylineReducer::screenPoint(int i) const
{
    return QPointF(toScreen(m_xMap, m_data.xAt(i)), toScreen(m_yMap, m_data.yAt(i)));
}

double PolylineReducer::columnKey(int i) const
{
    return m_keySign * pixel(toScreen(m_xMap, m_data.xAt(i)));
}

int PolylineReducer::firstWithKeyAtLeast(double key) const
{
    int lo = 0;
    int hi = m_data.count();
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (columnKey(mid) < key)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// x only grows: each pixel column is one run of samples, found by a search,
// and its vertical span comes from the block summaries. Only the columns in
// [fromKey, toKey) are visited, plus one sample beyond each side of the
// canvas by the first and the last piece.
void PolylineReducer::reduceAscending(double fromKey, double toKey, bool first, bool last)
{
    const int n = m_data.count();
    const int begin = first ? std::max(0, firstWithKeyAtLeast(fromKey) - 1)
                            : firstWithKeyAtLeast(fromKey);
    const int end = last ? std::min(n, firstWithKeyAtLeast(toKey) + 1) : firstWithKeyAtLeast(toKey);
    // Neighbouring columns hold about as many samples: the search starts
    // where the last column's length points, so it reads only samples near
    // the boundary (a few cache lines, not a bisection over the whole
    // recording).
    int guess = 1;
    int a = begin;
    while (a < end) {
        const double k = columnKey(a);
        int lo = a; // key(lo) == k
        int hi; // end, or key(hi) > k
        const int probe = std::min(end - 1, a + guess);
        if (probe > a && columnKey(probe) <= k) {
            lo = probe;
            int step = std::max(1, guess / 8);
            hi = std::min(end, lo + step);
            while (hi < end && columnKey(hi) <= k) {
                lo = hi;
                step *= 2;
                hi = std::min(end, lo + step);
            }
        } else {
            hi = probe > a ? probe : a + 1;
            int step = std::max(1, guess / 8);
            // Back from the probe towards a until a sample of this column.
            while (hi - step > lo && columnKey(hi - step) > k) {
                hi -= step;
                step *= 2;
            }
            lo = std::max(lo, hi - step);
        }
        while (hi - lo > 1) {
            const int mid = lo + (hi - lo) / 2;
            if (columnKey(mid) <= k)
                lo = mid;
            else
                hi = mid;
        }
        // The next column ends about as far on: its reads start coming in
        // while this one is summed up.
        m_data.prefetchAround(hi + (hi - a));
        columnRun(a, hi);
        guess = std::max(1, hi - a);
        a = hi;
    }
}

// One pixel column's samples [begin, end): their vertical span from the
// block summaries; missing values split it into NaN-free runs, found in the
// summaries too, so a gap costs no walk over the column's samples.
void PolylineReducer::columnRun(int begin, int end)
{
    if (end - begin == 1) {
        rawSample(begin);
        return;
    }
    RunExtent run;
    int i = begin;
    while (i < end) {
        int level = 0;
        while (level < LiveSeriesData::LevelCount) {
            const int span = 1 << ((level + 1) * LiveSeriesData::BlockBits);
            if ((i & (span - 1)) != 0 || i + span > end)
                break;
            ++level;
        }
        bool taken = false;
        for (; level > 0 && !taken; --level) {
            const int shift = level * LiveSeriesData::BlockBits;
            const LiveSeriesData::Block &block = m_data.block(level, i >> shift);
            const int span = 1 << shift;
            if (block.invalidCount == 0) {
                run.add(i, i + span - 1, block.minY, block.maxY);
            } else if (block.invalidCount == span) {
                endRun(run);
                breakLine();
            } else {
                continue;
            }
            i += span;
            taken = true;
        }
        if (taken)
            continue;
        const double x = m_data.xAt(i);
        const double y = m_data.yAt(i);
        if (std::isnan(x) || std::isnan(y)) {
            endRun(run);
            breakLine();
        } else {
            run.add(i, i, y, y);
        }
        ++i;
    }
    endRun(run);
}

void PolylineReducer::endRun(RunExtent &run)
{
    if (run.first < 0)
        return;
    double low = toScreen(m_yMap, run.minY);
    double high = toScreen(m_yMap, run.maxY);
    if (low > high)
        std::swap(low, high);
    columnItem(pixel(toScreen(m_xMap, m_data.xAt(run.first))), run.first, run.last, low, high);
    run = RunExtent();
}

void PolylineReducer::reduceAnyOrder(int fromBlock, int toBlock, int level)
{
    for (int b = fromBlock; b < toBlock; ++b)
        visit(level, b);
}

void PolylineReducer::visit(int level, int blockIndex)
{
    const LiveSeriesData::Block &block = m_data.block(level, blockIndex);
    const int shift = level * LiveSeriesData::BlockBits;
    const int begin = blockIndex << shift;
    const int end = std::min(m_data.count(), (blockIndex + 1) << shift);
    if (block.invalidCount == end - begin) {
        breakLine();
        return;
    }
    if (block.invalidCount == 0 && drawWhole(block, begin, end))
        return;
    if (level == 1) {
        rawSamples(begin, end);
        return;
    }
    const int childShift = (level - 1) * LiveSeriesData::BlockBits;
    for (int child = begin >> childShift; (child << childShift) < end; ++child)
        visit(level - 1, child);
}

// A block without NaN in one go when its screen extent allows it.
bool PolylineReducer::drawWhole(const LiveSeriesData::Block &block, int begin, int end)
{
    double left = toScreen(m_xMap, block.minX);
    double right = toScreen(m_xMap, block.maxX);
    double top = toScreen(m_yMap, block.minY);
    double bottom = toScreen(m_yMap, block.maxY);
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);

    // Everything between first and last lies inside the block's box.
    if (right < m_visible.left() || left > m_visible.right() || bottom < m_visible.top()
        || top > m_visible.bottom()) {
        const QPointF first = screenPoint(begin);
        const QPointF last = screenPoint(end - 1);
        columnItem(pixel(first.x()), begin, begin, first.y(), first.y());
        columnItem(pixel(last.x()), end - 1, end - 1, last.y(), last.y());
        return true;
    }
    if (pixel(left) == pixel(right)) {
        columnItem(pixel(left), begin, end - 1, top, bottom);
        return true;
    }
    if (pixel(top) == pixel(bottom)) {
        flushColumn();
        const QPointF first = screenPoint(begin);
        const QPointF last = screenPoint(end - 1);
        addPoint(first);
        addPoint(QPointF(left, first.y()));
        addPoint(QPointF(right, first.y()));
        addPoint(last);
        return true;
    }
    if (m_round && end - begin <= 1 << LiveSeriesData::BlockBits && right - left == 1
        && bottom - top == 1) {
        boxSamples(begin, end, left, top);
        return true;
    }
    return false;
}

// A short block within a 2 x 2 pixel box, where noise takes the samples to
// and fro across a column's edge: each step draws just its ends, so the
// block draws the box's pixels its samples visit, found in one pass.
void PolylineReducer::boxSamples(int begin, int end, double left, double top)
{
    rawSample(begin);
    const double *x = m_data.xRun(begin, end - begin);
    const double *y = m_data.yRun(begin, end - begin);
    unsigned visited = 0;
    for (int i = begin + 1; i < end - 1; ++i) {
        const double column = toScreen(m_xMap, x ? x[i - begin] : m_data.xAt(i)) - left;
        const double row = toScreen(m_yMap, y ? y[i - begin] : m_data.yAt(i)) - top;
        visited |= 1u << int(column + 2 * row);
    }
    const QPointF last = screenPoint(end - 1);
    flushColumn();
    for (int k = 0; k < 4; ++k)
        if (visited & (1u << k))
            addPoint(QPointF(left + k % 2, top + k / 2));
    columnPoint(last.x(), end - 1, last);
}

void PolylineReducer::rawSamples(int begin, int end)
{
    const double *x = m_data.xRun(begin, end - begin);
    const double *y = m_data.yRun(begin, end - begin);
    if (x && y) {
        for (int i = begin; i < end; ++i)
            rawPoint(i, x[i - begin], y[i - begin]);
        return;
    }
    for (int i = begin; i < end; ++i)
        rawSample(i);
}

void PolylineReducer::rawPoint(int i, double x, double y)
{
    if (std::isnan(x) || std::isnan(y)) {
        breakLine();
        return;
    }
    const QPointF point(toScreen(m_xMap, x), toScreen(m_yMap, y));
    columnPoint(pixel(point.x()), i, point);
}

// Consecutive pieces inside one pixel column merge into one vertical span.
void PolylineReducer::columnItem(double index, int firstRow, int lastRow, double low, double high)
{
    if (m_column.active && m_column.index == index) {
        m_column.lastRow = lastRow;
        m_column.lastKnown = false;
        m_column.low = std::min(m_column.low, low);
        m_column.high = std::max(m_column.high, high);
        return;
    }
    startColumn(index, firstRow, lastRow, low, high);
}

void PolylineReducer::columnPoint(double index, int row, const QPointF &point)
{
    if (m_column.active && m_column.index == index) {
        m_column.lastRow = row;
        m_column.lastKnown = true;
        m_column.last = point;
        m_column.low = std::min(m_column.low, point.y());
        m_column.high = std::max(m_column.high, point.y());
        return;
    }
    startColumn(index, row, row, point.y(), point.y());
    m_column.firstKnown = m_column.lastKnown = true;
    m_column.first = m_column.last = point;
}

void PolylineReducer::startColumn(double index, int firstRow, int lastRow, double low, double high)
{
    flushColumn();
    m_column.active = true;
    m_column.index = index;
    m_column.firstRow = firstRow;
    m_column.lastRow = lastRow;
    m_column.low = low;
    m_column.high = high;
    m_column.firstKnown = m_column.lastKnown = false;
}

void PolylineReducer::flushColumn()
{
    if (!m_column.active)
        return;
    const QPointF first = m_column.firstKnown ? m_column.first : screenPoint(m_column.firstRow);
    const QPointF last = m_column.lastRow == m_column.firstRow ? first
                         : m_column.lastKnown                 ? m_column.last
                                                              : screenPoint(m_column.lastRow);
    addPoint(first);
    if (m_column.high > m_column.low) {
        addPoint(QPointF(first.x(), m_column.low));
        addPoint(QPointF(first.x(), m_column.high));
    }
    if (last != first || m_column.high > m_column.low)
        addPoint(last);
    m_column.active = false;
}

void PolylineReducer::addPoint(const QPointF &point)
{
    if (m_round)
        m_compactor.add(point);
    else
        m_out.append(point);
}

void PolylineReducer::endPiece()
{
    flushColumn();
    m_compactor.flush();
}

void PolylineReducer::breakLine()
{
    endPiece();
    if (!m_out.isEmpty() && !isBreak(m_out.constLast()))
        m_out.append(Break);
}
