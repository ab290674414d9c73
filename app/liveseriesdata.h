#ifndef LIVESERIESDATA_H
#define LIVESERIESDATA_H

#include <QPointF>
#include <QRectF>
#include <QVector>

#include <qwt_series_data.h>

#include <vector>

// The samples of one curve, read straight from two live measurement vectors
// (paired by index) instead of a copy per tick. The curve shows the first
// size() pairs, the count at the last sync(): the vectors only grow between
// clears, so that prefix never changes under the curve.
//
// Alongside it keeps a pyramid of block summaries (extent and NaN count of
// 16, 256, 4096, ... consecutive samples, and their end points), extended as samples are appended,
// so the bounding rectangle costs nothing and drawing can skip blocks that
// fall into one pixel column.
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
        // The block's first and last samples, so that drawing need not
        // reach into the (uncached) vectors for them.
        QPointF first;
        QPointF last;
    };

    static constexpr int BlockBits = 4;
    static constexpr int LevelCount = 5;

    LiveSeriesData();

    // Follows another pair of vectors; summaries are rebuilt only if it differs.
    void bind(const QVector<double> *x, const QVector<double> *y);
    // Takes in the samples appended since the last sync.
    void sync();
    // Shows no samples until the next sync.
    void clear();

    bool follows(const QVector<double> *x, const QVector<double> *y) const;

    size_t size() const override;
    QPointF sample(size_t i) const override;
    QRectF boundingRect() const override;

    double xAt(int i) const { return m_x->at(i); }
    double yAt(int i) const { return m_y->at(i); }
    int count() const { return m_count; }
    // Differs from every earlier value of any instance whenever the samples
    // shown so far may have changed (bind to other vectors, clear, shrunk
    // vectors); unchanged while samples are only appended.
    unsigned generation() const { return m_generation; }
    // level 1 .. LevelCount; block i of level l covers samples [i << (l * BlockBits), ...).
    int blockCount(int level) const { return int(m_levels[level - 1].size()); }
    const Block &block(int level, int index) const { return m_levels[level - 1][index]; }

private:
    void reset();
    void append(int index);

    const QVector<double> *m_x;
    const QVector<double> *m_y;
    int m_count;
    unsigned m_generation;
    std::vector<Block> m_levels[LevelCount];
    Block m_total;
};

#endif
