#include "livecurve.h"

#include "liveseriesdata.h"
#include "plotworkers.h"
#include "polylinepainter.h"
#include "polylinereducer.h"

#include <QPaintEngine>
#include <QPainter>

#include <qwt_painter.h>
#include <qwt_scale_map.h>

#include <algorithm>
#include <cmath>

namespace {

// Beyond this many new samples a redraw through the block summaries is
// cheaper than drawing each of them.
constexpr int MaxTailSamples = 4096;
// From this many samples on a full redraw is shared out to several threads.
constexpr int ParallelFromSamples = 32768;

// Whether the curve can be drawn into a device-pixel layer and copied over.
bool layerFits(const QPainter *painter)
{
    const QPaintEngine *engine = painter->paintEngine();
    return engine && engine->type() == QPaintEngine::Raster
           && painter->deviceTransform().type() <= QTransform::TxTranslate
           && painter->device()->devicePixelRatioF() == 1.0
           && !painter->testRenderHint(QPainter::Antialiasing);
}

// The canvas's pixels plus the one-pixel margin that lines are clipped to.
QRect layerArea(const QRectF &canvasRect)
{
    return canvasRect.adjusted(-1, -1, 1, 1).toAlignedRect();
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
    : QwtPlotCurve(title), m_layerCount(0), m_tasksLeft(0)
{
}

void LiveCurve::follow(const ColumnReader &x, const ColumnReader &y)
{
    finishPreparingLayer();
    LiveSeriesData *data = liveData();
    data->bind(x, y);
    data->sync();
}

void LiveCurve::clearSamples()
{
    finishPreparingLayer();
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
    finishPreparingLayer();
    const LiveSeriesData *data = liveData();
    const bool wholeSeries = from == 0 && (to < 0 || to == int(dataSize()) - 1);
    if (!data || style() != QwtPlotCurve::Lines || !wholeSeries) {
        QwtPlotCurve::drawSeries(painter, xMap, yMap, canvasRect, from, to);
        return;
    }
    if (!layerFits(painter)) {
        painter->save();
        painter->setPen(pen());
        m_pieces.resize(1);
        m_pieces[0].clear();
        PolylineReducer(xMap, yMap, canvasRect, QwtPainter::roundingAlignment(painter), *data,
                        m_pieces[0])
            .reduceAll();
        PolylinePainter(painter, canvasRect, nullptr, m_scratch, m_slanted).draw(m_pieces[0]);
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
    finishPreparingLayer();
    *changed = QRect();
    return liveData() && style() == QwtPlotCurve::Lines
           && updateLayer(xMap, yMap, canvasRect, false, changed);
}

void LiveCurve::prepareLayer(const QwtScaleMap &xMap, const QwtScaleMap &yMap,
                             const QRectF &canvasRect) const
{
    finishPreparingLayer();
    QRect changed;
    if (liveData() && style() == QwtPlotCurve::Lines)
        updateLayer(xMap, yMap, canvasRect, true, &changed);
}

void LiveCurve::startPreparingLayer(const QwtScaleMap &xMap, const QwtScaleMap &yMap,
                                    const QRectF &canvasRect) const
{
    finishPreparingLayer();
    if (!liveData() || style() != QwtPlotCurve::Lines)
        return;
    m_plan = LayerPlan();
    if (!planLayer(xMap, yMap, canvasRect, true, &m_plan))
        return;
    // The pieces go to the workers at once, beside the other curves'
    // pieces, so that idle workers wake together; whichever ends last
    // draws the layer.
    std::vector<PlotWorkers::Task> tasks = reductionTasks(m_plan);
    m_tasksLeft = int(tasks.size());
    for (PlotWorkers::Task &task : tasks) {
        task = [this, reduce = std::move(task)] {
            reduce();
            if (--m_tasksLeft == 0) {
                QRect changed;
                drawPlanned(m_plan, &changed);
            }
        };
    }
    m_preparing.start(std::move(tasks));
}

void LiveCurve::finishPreparingLayer() const
{
    m_preparing.finish();
}

void LiveCurve::drawLayer(QPainter *painter, const QRect &rect) const
{
    finishPreparingLayer();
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
    LayerPlan plan;
    if (!planLayer(xMap, yMap, canvasRect, mayRedraw, &plan))
        return false;
    PlotWorkers::run(reductionTasks(plan));
    drawPlanned(plan, changed);
    return true;
}

bool LiveCurve::planLayer(const QwtScaleMap &xMap, const QwtScaleMap &yMap,
                          const QRectF &canvasRect, bool mayRedraw, LayerPlan *plan) const
{
    const LiveSeriesData &data = *liveData();
    const QRect area = layerArea(canvasRect);
    if (m_layer.size() != area.size()) {
        if (!mayRedraw)
            return false;
        m_layer = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
        m_layerKey = LayerKey();
        m_layerDrawn = m_layer.rect(); // not cleared yet
    }

    plan->key = layerKey(xMap, yMap, canvasRect);
    const LayerKey &key = plan->key;
    plan->extend = key == m_layerKey && area.topLeft() == m_layerOrigin
                   && m_layerCount <= data.count() && data.count() - m_layerCount <= MaxTailSamples;
    if (!plan->extend && !mayRedraw)
        return false;
    plan->xMap = xMap;
    plan->yMap = yMap;
    plan->area = area;
    // Straight pixel writes only for an opaque 1-pixel solid pen without a
    // dash pattern, which is what the plot uses.
    const QPen &linePen = pen();
    plan->writable = key.round && linePen.style() == Qt::SolidLine && linePen.widthF() == 0
                     && linePen.color().alpha() == 255 && linePen.brush().style() == Qt::SolidPattern
                     && m_layer.format() == QImage::Format_ARGB32_Premultiplied;
    plan->target = PolylinePainter::PixelTarget{reinterpret_cast<quint32 *>(m_layer.bits()),
                                                m_layer.bytesPerLine() / 4, m_layer.width(),
                                                m_layer.height(), area.topLeft(),
                                                qPremultiply(linePen.color().rgba())};
    const bool parallel = key.round && data.count() >= ParallelFromSamples;
    m_pieces.resize(plan->extend || !parallel ? 1 : size_t(PlotWorkers::parallelism()));
    return true;
}

LiveCurve::LayerKey LiveCurve::layerKey(const QwtScaleMap &xMap, const QwtScaleMap &yMap,
                                        const QRectF &canvasRect) const
{
    LayerKey key;
    key.data = liveData();
    key.generation = key.data->generation();
    readMap(xMap, key.xMap);
    readMap(yMap, key.yMap);
    key.linear = !xMap.transformation() && !yMap.transformation();
    key.canvasRect = canvasRect;
    key.pen = pen();
    // As for any painter on the layer: raster, no scaling.
    key.round = QwtPainter::roundingAlignment();
    return key;
}

bool LiveCurve::layerShows(const QwtScaleMap &xMap, const QwtScaleMap &yMap,
                           const QRectF &canvasRect) const
{
    finishPreparingLayer();
    return liveData() && layerKey(xMap, yMap, canvasRect) == m_layerKey
           && m_layerOrigin == layerArea(canvasRect).topLeft()
           && m_layerCount == liveData()->count();
}

// The reduction of the samples into m_pieces, for several threads when the
// series is long, and for a full redraw the clearing of what the layer
// showed before.
std::vector<PlotWorkers::Task> LiveCurve::reductionTasks(const LayerPlan &plan) const
{
    const LiveSeriesData &data = *liveData();
    std::vector<PlotWorkers::Task> tasks;
    if (plan.extend) {
        const int from = std::max(0, m_layerCount - 1);
        tasks.push_back([this, &plan, &data, from] {
            m_pieces[0].clear();
            PolylineReducer(plan.xMap, plan.yMap, plan.key.canvasRect, plan.key.round, data,
                            m_pieces[0])
                .reduceTail(from);
        });
        return tasks;
    }
    const int pieces = int(m_pieces.size());
    for (int piece = 0; piece < pieces; ++piece) {
        tasks.push_back([this, &plan, &data, piece, pieces] {
            QVector<QPointF> &out = m_pieces[size_t(piece)];
            out.clear();
            PolylineReducer reducer(plan.xMap, plan.yMap, plan.key.canvasRect, plan.key.round, data,
                                    out);
            if (pieces == 1)
                reducer.reduceAll();
            else
                reducer.reducePiece(piece, pieces);
        });
    }
    const QRect stale = m_layerDrawn;
    const PolylinePainter::PixelTarget &layer = plan.target;
    tasks.push_back([&layer, stale] {
        for (int row = stale.top(); row <= stale.bottom(); ++row)
            std::fill_n(layer.bits + row * layer.wordsPerLine + stale.left(), stale.width(), 0u);
    });
    return tasks;
}

// Draws the reduced polyline into the layer once the reduction is done.
void LiveCurve::drawPlanned(const LayerPlan &plan, QRect *changed) const
{
    QPainter layerPainter(&m_layer);
    layerPainter.setClipRect(m_layer.rect());
    layerPainter.translate(-plan.area.topLeft());
    layerPainter.setPen(pen());
    if (!plan.extend)
        m_layerDrawn = QRect();
    PolylinePainter polyline(&layerPainter, plan.key.canvasRect,
                             plan.writable ? &plan.target : nullptr, m_scratch, m_slanted);
    polyline.draw(m_pieces.data(), int(m_pieces.size()));
    layerPainter.end();

    const QRectF drawn = polyline.drawnRect();
    m_layerKey = plan.key;
    m_layerOrigin = plan.area.topLeft();
    m_layerCount = liveData()->count();
    if (drawn.left() <= drawn.right()) {
        // One pixel beyond the points covers a cosmetic pen's square caps.
        const QRect touched = QRect(QPoint(int(std::floor(drawn.left())) - 1,
                                           int(std::floor(drawn.top())) - 1),
                                    QPoint(int(std::ceil(drawn.right())) + 1,
                                           int(std::ceil(drawn.bottom())) + 1))
                                  .translated(-plan.area.topLeft())
                              & m_layer.rect();
        m_layerDrawn |= touched;
        *changed = touched.translated(plan.area.topLeft());
    }
}
