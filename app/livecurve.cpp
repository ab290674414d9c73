#include "livecurve.h"

#include "liveseriesdata.h"

#include <QPaintEngine>
#include <QPainter>

#include <qwt_clipper.h>
#include <qwt_painter.h>
#include <qwt_scale_map.h>

#include <algorithm>
#include <cmath>

namespace {

// The layer's pixels, for writing a 1-pixel opaque pen's vertical runs
// straight into memory: they are most of what the reduced polyline draws,
// and Qt's stroker takes far longer for them, pixel by pixel.
struct PixelTarget
{
    quint32 *bits;
    int wordsPerLine;
    int width;
    int height;
    QPoint origin; // painter coordinates of pixel (0, 0)
    quint32 colour; // premultiplied ARGB
};

// Reduces a LiveSeriesData to the polyline that covers the same pixels and
// hands it, one NaN-free run at a time, to the painter. Points are rounded
// to whole pixels when the painter aligns, as QwtPlotCurve does, so pixel
// columns and rows are those of the plain drawing.
class ReducedPolyline
{
public:
    ReducedPolyline(QPainter *painter, const QwtScaleMap &xMap, const QwtScaleMap &yMap,
                    const QRectF &canvasRect, bool round, const LiveSeriesData &data,
                    QPolygonF &line, QVector<QLineF> &slanted, const PixelTarget *target)
        : m_painter(painter), m_xMap(xMap), m_yMap(yMap), m_data(data), m_round(round),
          m_visible(canvasRect.adjusted(-1, -1, 1, 1)), m_line(line), m_slanted(slanted),
          m_target(round ? target : nullptr),
          m_drawn(QPointF(m_visible.right(), m_visible.bottom()),
                  QPointF(m_visible.left(), m_visible.top()))
    {
        m_line.clear();
        resetBounds();
    }

    void draw()
    {
        if (m_data.xAscending() && !m_xMap.transformation())
            drawAscending();
        else
            drawAnyOrder();
        breakLine();
    }

    // Draws samples from..count()-1 only, continuing a line drawn before.
    void drawTail(int from)
    {
        for (int i = from; i < m_data.count(); ++i)
            rawSample(i);
        breakLine();
    }

    // Extent of all points drawn, in painter coordinates; nothing drawn if
    // the right edge lies left of the left one.
    QRectF drawnRect() const { return m_drawn; }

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

    double toScreen(const QwtScaleMap &map, double value) const
    {
        const double pixel = map.transform(value);
        // Far beyond the canvas a coordinate is clipped anyway and would
        // overflow an int.
        return m_round && std::abs(pixel) < 1e9 ? double(qRound(pixel)) : pixel;
    }

    // Index of the pixel column or row a coordinate falls into.
    double pixel(double coordinate) const { return m_round ? coordinate : std::floor(coordinate); }

    QPointF screenPoint(int i) const
    {
        return QPointF(toScreen(m_xMap, m_data.xAt(i)), toScreen(m_yMap, m_data.yAt(i)));
    }

    // x only grows: each pixel column is one run of samples, found by a
    // search, and its vertical span comes from the block summaries. Only the
    // columns on the canvas and one sample beyond each side are visited.
    void drawAscending()
    {
        const int n = m_data.count();
        // Column keys that grow with the index whichever way the map runs.
        const bool increasing = (m_xMap.p2() >= m_xMap.p1()) == (m_xMap.s2() >= m_xMap.s1());
        const double sign = increasing ? 1.0 : -1.0;
        auto key = [&](int i) { return sign * pixel(toScreen(m_xMap, m_data.xAt(i))); };
        const double left = sign * pixel(increasing ? m_visible.left() : m_visible.right());
        const double right = sign * pixel(increasing ? m_visible.right() : m_visible.left());
        auto lowerBound = [&](double k) {
            int lo = 0;
            int hi = n;
            while (lo < hi) {
                const int mid = lo + (hi - lo) / 2;
                if (key(mid) < k)
                    lo = mid + 1;
                else
                    hi = mid;
            }
            return lo;
        };
        const int begin = std::max(0, lowerBound(left) - 1);
        const int end = std::min(n, lowerBound(right + 1) + 1);
        // Neighbouring columns hold about as many samples: the search starts
        // where the last column's length points, so it reads only samples
        // near the boundary (a few cache lines, not a bisection over the
        // whole recording).
        int guess = 1;
        int a = begin;
        while (a < end) {
            const double k = key(a);
            int lo = a; // key(lo) == k
            int hi; // end, or key(hi) > k
            const int probe = std::min(end - 1, a + guess);
            if (probe > a && key(probe) <= k) {
                lo = probe;
                int step = std::max(1, guess / 8);
                hi = std::min(end, lo + step);
                while (hi < end && key(hi) <= k) {
                    lo = hi;
                    step *= 2;
                    hi = std::min(end, lo + step);
                }
            } else {
                hi = probe > a ? probe : a + 1;
                int step = std::max(1, guess / 8);
                // Back from the probe towards a until a sample of this column.
                while (hi - step > lo && key(hi - step) > k) {
                    hi -= step;
                    step *= 2;
                }
                lo = std::max(lo, hi - step);
            }
            while (hi - lo > 1) {
                const int mid = lo + (hi - lo) / 2;
                if (key(mid) <= k)
                    lo = mid;
                else
                    hi = mid;
            }
            columnRun(a, hi);
            guess = std::max(1, hi - a);
            a = hi;
        }
    }

    // One pixel column's samples [begin, end): their vertical span from the
    // block summaries; missing values split it into NaN-free runs, found in
    // the summaries too, so a gap costs no walk over the column's samples.
    void columnRun(int begin, int end)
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

    struct RunExtent
    {
        int first = -1;
        int last = -1;
        double minY = HUGE_VAL;
        double maxY = -HUGE_VAL;
        void add(int from, int to, double low, double high)
        {
            if (first < 0)
                first = from;
            last = to;
            minY = std::min(minY, low);
            maxY = std::max(maxY, high);
        }
    };

    void endRun(RunExtent &run)
    {
        if (run.first < 0)
            return;
        double low = toScreen(m_yMap, run.minY);
        double high = toScreen(m_yMap, run.maxY);
        if (low > high)
            std::swap(low, high);
        columnItem(screenPoint(run.first), screenPoint(run.last), low, high);
        run = RunExtent();
    }

    void drawAnyOrder()
    {
        const int top = LiveSeriesData::LevelCount;
        for (int b = 0; b < m_data.blockCount(top); ++b)
            visit(top, b);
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
        if (block.invalidCount == 0 && drawWhole(block, begin, end))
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
    bool drawWhole(const LiveSeriesData::Block &block, int begin, int end)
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
        if (right < m_visible.left() || left > m_visible.right()
            || bottom < m_visible.top() || top > m_visible.bottom()) {
            const QPointF first = screenPoint(begin);
            const QPointF last = screenPoint(end - 1);
            columnItem(first, first, first.y(), first.y());
            columnItem(last, last, last.y(), last.y());
            return true;
        }
        if (pixel(left) == pixel(right)) {
            columnItem(screenPoint(begin), screenPoint(end - 1), top, bottom);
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
        const QPointF p(toScreen(m_xMap, x), toScreen(m_yMap, y));
        columnItem(p, p, p.y(), p.y());
    }

    // Consecutive pieces inside one pixel column merge into one vertical span.
    void columnItem(const QPointF &first, const QPointF &last, double low, double high)
    {
        const double index = pixel(first.x());
        if (m_column.active && m_column.index == index && pixel(last.x()) == index) {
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
        addPoint(m_column.first);
        if (m_column.high > m_column.low) {
            addPoint(QPointF(m_column.first.x(), m_column.low));
            addPoint(QPointF(m_column.first.x(), m_column.high));
        }
        if (m_column.last != m_column.first || m_column.high > m_column.low)
            addPoint(m_column.last);
        m_column.active = false;
    }

    void addPoint(const QPointF &p)
    {
        m_line.append(p);
        m_lineLeft = std::min(m_lineLeft, p.x());
        m_lineRight = std::max(m_lineRight, p.x());
        m_lineTop = std::min(m_lineTop, p.y());
        m_lineBottom = std::max(m_lineBottom, p.y());
    }

    void resetBounds()
    {
        m_lineLeft = m_lineTop = HUGE_VAL;
        m_lineRight = m_lineBottom = -HUGE_VAL;
    }

    // A NaN sample (a missing value, tension without an area) ends the
    // polyline. A run that leaves the canvas is clipped like QwtPlotCurve
    // clips its polygon (one pixel beyond the canvas), so far-away points
    // cost nothing and lines meet the edge where the plain drawing's lines do;
    // a run inside needs no clipping.
    void breakLine()
    {
        flushColumn();
        if (m_line.size() > 1) {
            const bool inside = m_lineLeft >= m_visible.left() && m_lineRight <= m_visible.right()
                                && m_lineTop >= m_visible.top()
                                && m_lineBottom <= m_visible.bottom();
            if (inside) {
                const QRectF bounds(QPointF(m_lineLeft, m_lineTop),
                                    QPointF(m_lineRight, m_lineBottom));
                if (m_target)
                    writePixels(m_line, bounds);
                else
                    stroke(m_line, bounds);
            } else {
                const QPolygonF clipped = QwtClipper::clipPolygonF(m_visible, m_line, false);
                if (clipped.size() > 1)
                    stroke(clipped, clipped.boundingRect());
            }
        }
        m_line.clear();
        resetBounds();
    }

    // The same pixels as Qt's cosmetic stroker: a vertical segment covers
    // its column from end to end, a step to a neighbouring pixel just its two
    // ends; longer slanted segments are left to Qt, all in one call.
    void writePixels(const QPolygonF &polyline, const QRectF &bounds)
    {
        const QPointF *p = polyline.constData();
        const int n = polyline.size();
        for (int i = 0; i + 1 < n; ++i) {
            const int x0 = int(p[i].x());
            const int y0 = int(p[i].y());
            const int x1 = int(p[i + 1].x());
            const int y1 = int(p[i + 1].y());
            if (x0 == x1) {
                writeRun(x0, std::min(y0, y1), std::max(y0, y1));
            } else if (std::abs(x1 - x0) <= 1 && std::abs(y1 - y0) <= 1) {
                writeRun(x0, y0, y0);
                writeRun(x1, y1, y1);
            } else {
                m_slanted.append(QLineF(p[i], p[i + 1]));
            }
        }
        if (!m_slanted.isEmpty()) {
            m_painter->drawLines(m_slanted.constData(), m_slanted.size());
            m_slanted.clear();
        }
        extendDrawn(bounds);
    }

    void writeRun(int x, int top, int bottom)
    {
        const int column = x - m_target->origin.x();
        if (column < 0 || column >= m_target->width)
            return;
        const int first = std::max(0, top - m_target->origin.y());
        const int last = std::min(m_target->height - 1, bottom - m_target->origin.y());
        quint32 *pixel = m_target->bits + first * m_target->wordsPerLine + column;
        for (int row = first; row <= last; ++row, pixel += m_target->wordsPerLine)
            *pixel = m_target->colour;
    }

    void stroke(const QPolygonF &polyline, const QRectF &bounds)
    {
        // Unsplit: Qt's cosmetic stroker is linear in the points, and
        // QwtPainter's pieces of seven cost twice the time.
        m_painter->drawPolyline(polyline);
        extendDrawn(bounds);
    }

    void extendDrawn(const QRectF &bounds)
    {
        m_drawn.setLeft(std::min(m_drawn.left(), bounds.left()));
        m_drawn.setTop(std::min(m_drawn.top(), bounds.top()));
        m_drawn.setRight(std::max(m_drawn.right(), bounds.right()));
        m_drawn.setBottom(std::max(m_drawn.bottom(), bounds.bottom()));
    }

    QPainter *m_painter;
    const QwtScaleMap &m_xMap;
    const QwtScaleMap &m_yMap;
    const LiveSeriesData &m_data;
    bool m_round;
    QRectF m_visible;
    QPolygonF &m_line;
    QVector<QLineF> &m_slanted;
    const PixelTarget *m_target;
    double m_lineLeft;
    double m_lineRight;
    double m_lineTop;
    double m_lineBottom;
    Column m_column;
    QRectF m_drawn;
};

// Beyond this many new samples a redraw through the block summaries is
// cheaper than drawing each of them.
constexpr int MaxTailSamples = 4096;

// Whether the curve can be drawn into a device-pixel layer and copied over.
bool layerFits(const QPainter *painter)
{
    const QPaintEngine *engine = painter->paintEngine();
    return engine && engine->type() == QPaintEngine::Raster
           && painter->deviceTransform().type() <= QTransform::TxTranslate
           && painter->device()->devicePixelRatioF() == 1.0
           && !painter->testRenderHint(QPainter::Antialiasing);
}

void readMap(const QwtScaleMap &map, double values[4])
{
    values[0] = map.s1();
    values[1] = map.s2();
    values[2] = map.p1();
    values[3] = map.p2();
}

}

bool LiveCurve::LayerKey::operator==(const LayerKey &other) const
{
    return data == other.data && generation == other.generation
           && std::equal(xMap, xMap + 4, other.xMap) && std::equal(yMap, yMap + 4, other.yMap)
           && linear && other.linear && canvasRect == other.canvasRect && pen == other.pen
           && round == other.round;
}

LiveCurve::LiveCurve(const QString &title)
    : QwtPlotCurve(title), m_layerCount(0)
{
}

void LiveCurve::follow(const ColumnReader &x, const ColumnReader &y)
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

const LiveSeriesData *LiveCurve::liveData() const
{
    return dynamic_cast<const LiveSeriesData *>(this->data());
}

void LiveCurve::drawSeries(QPainter *painter, const QwtScaleMap &xMap, const QwtScaleMap &yMap,
                           const QRectF &canvasRect, int from, int to) const
{
    const LiveSeriesData *data = liveData();
    const bool wholeSeries = from == 0 && (to < 0 || to == int(dataSize()) - 1);
    if (!data || style() != QwtPlotCurve::Lines || !wholeSeries) {
        QwtPlotCurve::drawSeries(painter, xMap, yMap, canvasRect, from, to);
        return;
    }
    if (!layerFits(painter)) {
        painter->save();
        painter->setPen(pen());
        ReducedPolyline(painter, xMap, yMap, canvasRect, QwtPainter::roundingAlignment(painter),
                        *data, m_line, m_slanted, nullptr)
            .draw();
        painter->restore();
        return;
    }
    QRect changed;
    updateLayer(xMap, yMap, canvasRect, true, &changed);
    if (!m_layerDrawn.isEmpty())
        painter->drawImage(m_layerDrawn.topLeft() + m_layerOrigin, m_layer, m_layerDrawn);
}

bool LiveCurve::drawNewSamples(const QwtScaleMap &xMap, const QwtScaleMap &yMap,
                               const QRectF &canvasRect, QRect *changed) const
{
    *changed = QRect();
    return liveData() && style() == QwtPlotCurve::Lines
           && updateLayer(xMap, yMap, canvasRect, false, changed);
}

void LiveCurve::drawLayer(QPainter *painter, const QRect &rect) const
{
    const QRect part = rect.translated(-m_layerOrigin) & m_layerDrawn;
    if (!part.isEmpty())
        painter->drawImage(part.topLeft() + m_layerOrigin, m_layer, part);
}

// Under a clip path (the canvas's rounded border), and even with no clip
// at all, Qt's raster engine leaves its fast cosmetic-line path and costs
// ten times as much per line. The polyline goes into a layer clipped to a
// plain rectangle instead, and the layer is copied through the painter's
// clip in one image draw.
bool LiveCurve::updateLayer(const QwtScaleMap &xMap, const QwtScaleMap &yMap,
                            const QRectF &canvasRect, bool mayRedraw, QRect *changed) const
{
    const LiveSeriesData &data = *liveData();
    const QRect area = canvasRect.adjusted(-1, -1, 1, 1).toAlignedRect();
    if (m_layer.size() != area.size()) {
        if (!mayRedraw)
            return false;
        m_layer = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
        m_layerKey = LayerKey();
    }

    QPainter layerPainter(&m_layer);
    LayerKey key;
    key.data = &data;
    key.generation = data.generation();
    readMap(xMap, key.xMap);
    readMap(yMap, key.yMap);
    key.linear = !xMap.transformation() && !yMap.transformation();
    key.canvasRect = canvasRect;
    key.pen = pen();
    key.round = QwtPainter::roundingAlignment(&layerPainter);

    const bool extend = key == m_layerKey && area.topLeft() == m_layerOrigin
                        && m_layerCount <= data.count()
                        && data.count() - m_layerCount <= MaxTailSamples;
    if (!extend) {
        if (!mayRedraw)
            return false;
        m_layer.fill(Qt::transparent);
        m_layerDrawn = QRect();
    }

    layerPainter.setClipRect(m_layer.rect());
    layerPainter.translate(-area.topLeft());
    layerPainter.setPen(pen());
    // Straight pixel writes only for an opaque 1-pixel solid pen without a
    // dash pattern, which is what the plot uses.
    const QPen &linePen = pen();
    const bool writable = linePen.style() == Qt::SolidLine && linePen.widthF() == 0
                          && linePen.color().alpha() == 255 && linePen.brush().style() == Qt::SolidPattern
                          && m_layer.format() == QImage::Format_ARGB32_Premultiplied;
    PixelTarget target{reinterpret_cast<quint32 *>(m_layer.bits()), m_layer.bytesPerLine() / 4,
                       m_layer.width(), m_layer.height(), area.topLeft(),
                       qPremultiply(linePen.color().rgba())};
    ReducedPolyline polyline(&layerPainter, xMap, yMap, canvasRect, key.round, data, m_line,
                             m_slanted, writable ? &target : nullptr);
    if (extend)
        polyline.drawTail(std::max(0, m_layerCount - 1));
    else
        polyline.draw();
    layerPainter.end();

    const QRectF drawn = polyline.drawnRect();
    m_layerKey = key;
    m_layerOrigin = area.topLeft();
    m_layerCount = data.count();
    if (drawn.left() <= drawn.right()) {
        // One pixel beyond the points covers a cosmetic pen's square caps.
        const QRect touched = QRect(QPoint(int(std::floor(drawn.left())) - 1,
                                           int(std::floor(drawn.top())) - 1),
                                    QPoint(int(std::ceil(drawn.right())) + 1,
                                           int(std::ceil(drawn.bottom())) + 1))
                                  .translated(-area.topLeft())
                              & m_layer.rect();
        m_layerDrawn |= touched;
        *changed = touched.translated(area.topLeft());
    }
    return true;
}
