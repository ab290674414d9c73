#ifndef LIVESERIESDATA_H
#define LIVESERIESDATA_H

#include "chunkedcolumn.h"
#include "columnreader.h"

#include <QPointF>
#include <QRectF>

#include <qwt_series_data.h>

// The samples of one curve, read straight from two columns of the recording
// (paired by row) instead of a copy per tick. The curve shows the first
// size() pairs, the count at the last sync(): the columns only grow between
// clears, so that prefix never changes under the curve.
//
// Alongside it keeps a pyramid of block summaries (extent and NaN count of
// 16, 256, 4096, ... consecutive samples), extended as samples are appended,
// so the bounding rectangle costs nothing and drawing can take whole blocks
// that fall into one pixel column.
class LiveSeriesData : public QwtSeriesData<QPointF>
{
public:
    struct Block
    {
        double minX;
        double maxX;
        double minY;
        double maxY;
        int invalidCount; // samples with NaN in x or y
    };

    static constexpr int BlockBits = 4;
    static constexpr int LevelCount = 5;

    LiveSeriesData();

    // Follows another pair of columns; summaries are rebuilt only if it differs.
    void bind(const ColumnReader &x, const ColumnReader &y);
    // Takes in the samples appended since the last sync.
    void sync();
    // Shows no samples until the next sync.
    void clear();

    bool follows(const ColumnReader &x, const ColumnReader &y) const;

    size_t size() const override;
    QPointF sample(size_t i) const override;
    QRectF boundingRect() const override;

    double xAt(int i) const { return m_x.at(i); }
    double yAt(int i) const { return m_y.at(i); }
    // Samples [begin, begin + count) straight from memory, or null: read them one by one.
    const double *xRun(int begin, int count) const { return m_x.contiguous(begin, count); }
    const double *yRun(int begin, int count) const { return m_y.contiguous(begin, count); }
    int count() const { return m_count; }
    // Every x so far is a number and none is below the one before (time on
    // the x axis): each pixel column then holds one run of samples.
    bool xAscending() const { return m_xAscending; }
    // Extent in y and NaN count of the samples [begin, end).
    Block summarize(int begin, int end) const;
    // Differs from every earlier value of any instance whenever the samples
    // shown so far may have changed (bind to other columns, clear, shrunk
    // columns); unchanged while samples are only appended.
    unsigned generation() const { return m_generation; }
    // level 1 .. LevelCount; block i of level l covers samples [i << (l * BlockBits), ...).
    int blockCount(int level) const { return m_levels[level - 1].size(); }
    const Block &block(int level, int index) const { return m_levels[level - 1][index]; }
    // Asks for the memory a pixel column's span ending or starting at this
    // sample reads (its neighbours and the summaries around it), so that
    // the reads of many columns overlap instead of waiting one by one.
    void prefetchAround(int index) const;
    // Heap bytes held for the summaries.
    size_t allocatedBytes() const;

private:
    void reset();
    void append(int index);

    ColumnReader m_x;
    ColumnReader m_y;
    int m_count;
    unsigned m_generation;
    bool m_xAscending;
    double m_lastX;
    ChunkedColumn<Block, 10> m_levels[LevelCount];
    Block m_total;
};

#endif
