#include "livecurve.h"

#include "liveseriesdata.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPolygonF>

#include <qwt_clipper.h>
#include <qwt_painter.h>
#include <qwt_scale_map.h>

#include <algorithm>
#include <cmath>

namespace {

// Walks the block pyramid of a LiveSeriesData and hands the reduced
// polyline, one NaN-free run at a time, to the painter. Points are rounded
// to whole pixels when the painter aligns, as QwtPlotCurve does, so pixel
// columns and rows are those of the plain drawing.
class ReducedPolyline
{
public:
    ReducedPolyline(QPainter *painter, const QwtScaleMap &xMap, const QwtScaleMap &yMap,
                    const QRectF &canvasRect, bool round, const LiveSeriesData &data)
        : m_painter(painter), m_xMap(xMap), m_yMap(yMap), m_data(data), m_round(round),
          m_visible(canvasRect.adjusted(-1, -1, 1, 1)),
          m_drawn(QPointF(m_visible.right(), m_visible.bottom()),
                  QPointF(m_visible.left(), m_visible.top()))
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

    QPointF screenPoint(const QPointF &sample) const
    {
        return QPointF(toScreen(m_xMap, sample.x()), toScreen(m_yMap, sample.y()));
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
        if (block.invalidCount == 0 && drawWhole(block))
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
    bool drawWhole(const LiveSeriesData::Block &block)
    {
        double left = toScreen(m_xMap, block.minX);
        double right = toScreen(m_xMap, block.maxX);
        double top = toScreen(m_yMap, block.minY);
        double bottom = toScreen(m_yMap, block.maxY);
        if (left > right)
            std::swap(left, right);
        if (top > bottom)
            std::swap(top, bottom);
        const QPointF first = screenPoint(block.first);
        const QPointF last = screenPoint(block.last);

        // Everything between first and last lies inside the block's box.
        if (right < m_visible.left() || left > m_visible.right()
            || bottom < m_visible.top() || top > m_visible.bottom()) {
            columnItem(first, first, first.y(), first.y());
            columnItem(last, last, last.y(), last.y());
            return true;
        }
        if (pixel(left) == pixel(right)) {
            columnItem(first, last, top, bottom);
            return true;
        }
        if (pixel(top) == pixel(bottom)) {
            flushColumn();
            m_line << first << QPointF(left, first.y()) << QPointF(right, first.y()) << last;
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
        m_line << m_column.first;
        if (m_column.high > m_column.low)
            m_line << QPointF(m_column.first.x(), m_column.low)
                   << QPointF(m_column.first.x(), m_column.high);
        if (m_column.last != m_column.first || m_column.high > m_column.low)
            m_line << m_column.last;
        m_column.active = false;
    }

    // A NaN sample (tension without an area) ends the polyline. The run is
    // clipped like QwtPlotCurve clips its polygon (one pixel beyond the
    // canvas), so far-away points cost nothing and lines meet the edge where
    // the plain drawing's lines do.
    void breakLine()
    {
        flushColumn();
        if (m_line.size() > 1) {
            const QPolygonF clipped = QwtClipper::clipPolygonF(m_visible, m_line, false);
            if (clipped.size() > 1) {
                // Unsplit: Qt's cosmetic stroker is linear in the points, and
                // QwtPainter's pieces of seven cost twice the time.
                m_painter->drawPolyline(clipped);
                const QRectF bounds = clipped.boundingRect();
                m_drawn.setLeft(std::min(m_drawn.left(), bounds.left()));
                m_drawn.setTop(std::min(m_drawn.top(), bounds.top()));
                m_drawn.setRight(std::max(m_drawn.right(), bounds.right()));
                m_drawn.setBottom(std::max(m_drawn.bottom(), bounds.bottom()));
            }
        }
        m_line.clear();
    }

    QPainter *m_painter;
    const QwtScaleMap &m_xMap;
    const QwtScaleMap &m_yMap;
    const LiveSeriesData &m_data;
    bool m_round;
    QRectF m_visible;
    QPolygonF m_line;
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
    const bool round = QwtPainter::roundingAlignment(painter);
    if (!layerFits(painter)) {
        painter->save();
        painter->setPen(pen());
        ReducedPolyline(painter, xMap, yMap, canvasRect, round, *data).draw();
        painter->restore();
        return;
    }
    drawThroughLayer(painter, xMap, yMap, canvasRect, round, *data);
}

// Under a clip path (the canvas's rounded border), and even with no clip
// at all, Qt's raster engine leaves its fast cosmetic-line path and costs
// ten times as much per line. The polyline goes into a layer clipped to a
// plain rectangle instead, and the layer is copied through the painter's
// clip in one image draw.
void LiveCurve::drawThroughLayer(QPainter *painter, const QwtScaleMap &xMap,
                                 const QwtScaleMap &yMap, const QRectF &canvasRect, bool round,
                                 const LiveSeriesData &data) const
{
    LayerKey key;
    key.data = &data;
    key.generation = data.generation();
    readMap(xMap, key.xMap);
    readMap(yMap, key.yMap);
    key.linear = !xMap.transformation() && !yMap.transformation();
    key.canvasRect = canvasRect;
    key.pen = pen();
    key.round = round;

    const QRect area = canvasRect.adjusted(-1, -1, 1, 1).toAlignedRect();
    const bool extend = key == m_layerKey && m_layer.size() == area.size()
                        && m_layerCount <= data.count()
                        && data.count() - m_layerCount <= MaxTailSamples;
    if (!extend) {
        if (m_layer.size() != area.size())
            m_layer = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
        m_layer.fill(Qt::transparent);
        m_layerDrawn = QRect();
    }

    QRectF drawn;
    {
        QPainter layerPainter(&m_layer);
        layerPainter.setClipRect(m_layer.rect());
        layerPainter.translate(-area.topLeft());
        layerPainter.setPen(pen());
        ReducedPolyline polyline(&layerPainter, xMap, yMap, canvasRect, round, data);
        if (extend)
            polyline.drawTail(std::max(0, m_layerCount - 1));
        else
            polyline.draw();
        drawn = polyline.drawnRect();
    }
    m_layerKey = key;
    m_layerCount = data.count();
    // One pixel beyond the points covers a cosmetic pen's square caps.
    if (drawn.left() <= drawn.right())
        m_layerDrawn |= QRect(QPoint(int(std::floor(drawn.left())) - 1,
                                     int(std::floor(drawn.top())) - 1),
                              QPoint(int(std::ceil(drawn.right())) + 1,
                                     int(std::ceil(drawn.bottom())) + 1))
                            .translated(-area.topLeft())
                        & m_layer.rect();
    if (!m_layerDrawn.isEmpty())
        painter->drawImage(m_layerDrawn.topLeft() + area.topLeft(), m_layer, m_layerDrawn);
}
