#include "livecurve.h"

#include "liveseriesdata.h"

#include <QPainter>
#include <QPolygonF>

#include <qwt_painter.h>
#include <qwt_scale_map.h>

#include <algorithm>
#include <cmath>

namespace {

// A block smaller than this on screen (pixels, both ways) but holding many
// samples is drawn filled: a dense polyline covers nearly all its pixels.
constexpr double DenseBlockPixels = 3.0;

// Walks the block pyramid of a LiveSeriesData and draws the reduced polyline.
class ReducedPolyline
{
public:
    ReducedPolyline(QPainter *painter, const QwtScaleMap &xMap, const QwtScaleMap &yMap,
                    const QRectF &canvasRect, const LiveSeriesData &data)
        : m_painter(painter), m_xMap(xMap), m_yMap(yMap), m_data(data),
          m_visible(canvasRect.adjusted(-1, -1, 1, 1))
    {
        m_line.reserve(4096);
    }

    void draw()
    {
        const int top = LiveSeriesData::LevelCount;
        for (int b = 0; b < m_data.blockCount(top); ++b)
            visit(top, b);
        breakLine();
    }

private:
    struct Column
    {
        bool active = false;
        double index = 0;
        QPointF first;
        QPointF last;
        double low = 0;
        double high = 0;
    };

    QPointF screenPoint(int i) const
    {
        return QPointF(m_xMap.transform(m_data.xAt(i)), m_yMap.transform(m_data.yAt(i)));
    }

    void visit(int level, int blockIndex)
    {
        const LiveSeriesData::Block &block = m_data.block(level, blockIndex);
        const int shift = level * LiveSeriesData::BlockBits;
        const int begin = blockIndex << shift;
        const int end = std::min(m_data.count(), (blockIndex + 1) << shift);
        if (block.invalidCount == end - begin) {
            breakLine();
            return;
        }
        if (block.invalidCount == 0 && drawWhole(level, block, begin, end))
            return;
        if (level == 1) {
            for (int i = begin; i < end; ++i)
                rawSample(i);
            return;
        }
        const int childShift = (level - 1) * LiveSeriesData::BlockBits;
        for (int child = begin >> childShift; (child << childShift) < end; ++child)
            visit(level - 1, child);
    }

    // Draws a block without NaN in one go when its screen extent allows it.
    bool drawWhole(int level, const LiveSeriesData::Block &block, int begin, int end)
    {
        double left = m_xMap.transform(block.minX);
        double right = m_xMap.transform(block.maxX);
        double top = m_yMap.transform(block.minY);
        double bottom = m_yMap.transform(block.maxY);
        if (left > right)
            std::swap(left, right);
        if (top > bottom)
            std::swap(top, bottom);
        const QPointF first = screenPoint(begin);
        const QPointF last = screenPoint(end - 1);

        // Everything between first and last lies inside the block's box.
        if (right < m_visible.left() || left > m_visible.right()
            || bottom < m_visible.top() || top > m_visible.bottom()) {
            columnItem(first, first, first.y(), first.y());
            columnItem(last, last, last.y(), last.y());
            return true;
        }
        if (std::floor(left) == std::floor(right)) {
            columnItem(first, last, top, bottom);
            return true;
        }
        if (std::floor(top) == std::floor(bottom)) {
            flushColumn();
            m_line << first << QPointF(left, first.y()) << QPointF(right, first.y()) << last;
            return true;
        }
        if (level >= 2 && right - left <= DenseBlockPixels && bottom - top <= DenseBlockPixels) {
            flushColumn();
            m_line << first;
            bool down = true;
            for (double x = std::floor(left); x <= right; x += 1.0) {
                m_line << QPointF(x, down ? top : bottom) << QPointF(x, down ? bottom : top);
                down = !down;
            }
            m_line << last;
            return true;
        }
        return false;
    }

    void rawSample(int i)
    {
        const double x = m_data.xAt(i);
        const double y = m_data.yAt(i);
        if (std::isnan(x) || std::isnan(y)) {
            breakLine();
            return;
        }
        const QPointF p(m_xMap.transform(x), m_yMap.transform(y));
        columnItem(p, p, p.y(), p.y());
    }

    // Consecutive pieces inside one pixel column merge into one vertical span.
    void columnItem(const QPointF &first, const QPointF &last, double low, double high)
    {
        const double index = std::floor(first.x());
        if (m_column.active && m_column.index == index && std::floor(last.x()) == index) {
            m_column.last = last;
            m_column.low = std::min(m_column.low, low);
            m_column.high = std::max(m_column.high, high);
            return;
        }
        flushColumn();
        m_column.active = true;
        m_column.index = index;
        m_column.first = first;
        m_column.last = last;
        m_column.low = low;
        m_column.high = high;
    }

    void flushColumn()
    {
        if (!m_column.active)
            return;
        m_line << m_column.first;
        if (m_column.high > m_column.low)
            m_line << QPointF(m_column.first.x(), m_column.low)
                   << QPointF(m_column.first.x(), m_column.high);
        if (m_column.last != m_column.first || m_column.high > m_column.low)
            m_line << m_column.last;
        m_column.active = false;
    }

    // A NaN sample (tension without an area) ends the polyline.
    void breakLine()
    {
        flushColumn();
        if (m_line.size() > 1)
            QwtPainter::drawPolyline(m_painter, m_line);
        m_line.clear();
    }

    QPainter *m_painter;
    const QwtScaleMap &m_xMap;
    const QwtScaleMap &m_yMap;
    const LiveSeriesData &m_data;
    QRectF m_visible;
    QPolygonF m_line;
    Column m_column;
};

}

LiveCurve::LiveCurve(const QString &title)
    : QwtPlotCurve(title)
{
}

void LiveCurve::follow(const QVector<double> *x, const QVector<double> *y)
{
    LiveSeriesData *data = liveData();
    data->bind(x, y);
    data->sync();
}

void LiveCurve::clearSamples()
{
    liveData()->clear();
    itemChanged();
}

LiveSeriesData *LiveCurve::liveData()
{
    if (auto *data = dynamic_cast<LiveSeriesData *>(this->data()))
        return data;
    auto *data = new LiveSeriesData;
    setData(data);
    return data;
}

void LiveCurve::drawSeries(QPainter *painter, const QwtScaleMap &xMap, const QwtScaleMap &yMap,
                           const QRectF &canvasRect, int from, int to) const
{
    const auto *data = dynamic_cast<const LiveSeriesData *>(this->data());
    const bool wholeSeries = from == 0 && (to < 0 || to == int(dataSize()) - 1);
    if (!data || style() != QwtPlotCurve::Lines || !wholeSeries) {
        QwtPlotCurve::drawSeries(painter, xMap, yMap, canvasRect, from, to);
        return;
    }
    if (data->count() < 2)
        return;
    painter->save();
    painter->setPen(pen());
    ReducedPolyline(painter, xMap, yMap, canvasRect, *data).draw();
    painter->restore();
}
