/*
 * Turns a curve's samples into pixels of a kept image: plan() chooses between adding the new tail
 * and a full redraw, reductionTasks() fills m_pieces, and drawPlanned() paints them and records
 * what the image now shows. update() does all this before it returns, while start() leaves
 * reduction and painting to the workers. Both use the same image and buffers without a lock, so
 * after start(), finish() has to come before updating, drawing or asking shows().
 */
#include "livecurvelayer.h"

#include "liveseriesdata.h"
#include "polylinereducer.h"

#include <QPaintEngine>
#include <QPainter>

#include <qwt_painter.h>

#include <algorithm>
#include <cmath>

namespace {

// Beyond this many new samples a redraw through the block summaries is
// cheaper than drawing each of them.
constexpr int MaxTailSamples = 4096;
// From this many samples on a full redraw is shared out to several threads.
constexpr int ParallelFromSamples = 32768;

// The canvas's pixels plus the one-pixel margin that lines are clipped to.
QRect layerArea(const QRectF &canvasRect)
{
    // toAlignedRect() rounds outwards: a canvas from x 10.5 to 20.5 grows to 9.5 to 21.5 and takes
    // columns 9 to 21.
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

// Both keys must be linear, so a key with a scale transformation does not even equal itself and
// its curve is redrawn in full. A default key is not linear either and matches nothing, which
// plan() relies on.
bool LiveCurveLayer::Key::operator==(const Key &other) const
{
    return data == other.data && generation == other.generation
           && std::equal(xMap, xMap + 4, other.xMap) && std::equal(yMap, yMap + 4, other.yMap)
           && linear && other.linear && canvasRect == other.canvasRect && pen == other.pen
           && round == other.round;
}

LiveCurveLayer::LiveCurveLayer() : m_count(0), m_tasksLeft(0)
{
}

// The layer's pixels are copied one to one, so a painter that scales, rotates or smooths would
// need different ones; a mere shift does not matter.
bool LiveCurveLayer::fits(const QPainter *painter)
{
    const QPaintEngine *engine = painter->paintEngine();
    return engine && engine->type() == QPaintEngine::Raster
           && painter->deviceTransform().type() <= QTransform::TxTranslate
           && painter->device()->devicePixelRatioF() == 1.0
           && !painter->testRenderHint(QPainter::Antialiasing);
}

void LiveCurveLayer::drawUnlayered(QPainter *painter, const QwtScaleMap &xMap,
                                   const QwtScaleMap &yMap, const QRectF &canvasRect,
                                   const LiveSeriesData &data, const QPen &pen)
{
    painter->save();
    painter->setPen(pen);
    // Borrows the layer's buffer but leaves its image, key and count alone, so the layer stays
    // valid. It must not run beside a preparation, which fills the same pieces.
    m_pieces.resize(1);
    m_pieces[0].clear();
    PolylineReducer(xMap, yMap, canvasRect, QwtPainter::roundingAlignment(painter), data,
                    m_pieces[0])
        .reduceAll();
    PolylinePainter(painter, canvasRect, nullptr, m_scratch, m_slanted).draw(m_pieces[0]);
    painter->restore();
}

// *changed is written only if something was drawn, so the caller has to set it beforehand.
bool LiveCurveLayer::update(const QwtScaleMap &xMap, const QwtScaleMap &yMap,
                            const QRectF &canvasRect, const LiveSeriesData &data, const QPen &pen,
                            bool mayRedraw, QRect *changed)
{
    Plan planned;
    if (!plan(xMap, yMap, canvasRect, data, pen, mayRedraw, &planned))
        return false;
    // The tasks refer to planned on this stack frame, which holds because run() returns only after
    // the last one has ended.
    PlotWorkers::run(reductionTasks(planned));
    drawPlanned(planned, changed);
    return true;
}

void LiveCurveLayer::start(const QwtScaleMap &xMap, const QwtScaleMap &yMap,
                           const QRectF &canvasRect, const LiveSeriesData &data, const QPen &pen)
{
    // Tasks of an earlier preparation still read m_plan and write m_pieces, so they have to end
    // before either is replaced.
    finish();
    m_plan = Plan();
    if (!plan(xMap, yMap, canvasRect, data, pen, true, &m_plan))
        return;
    // The pieces go to the workers at once, beside the other curves'
    // pieces, so that idle workers wake together; whichever ends last
    // draws the layer.
    std::vector<PlotWorkers::Task> tasks = reductionTasks(m_plan);
    // Set before any task can run, or an early one could reach zero while others are still to
    // come. Four pieces make five tasks with the clearing, and the one that takes the count from 1
    // to 0 draws.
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

void LiveCurveLayer::finish()
{
    m_preparing.finish();
}

void LiveCurveLayer::draw(QPainter *painter, const QRect &rect) const
{
    // With the origin at (-1, -1), canvas pixel (10, 10) is layer pixel (11, 11); the origin is
    // added again for the target.
    const QRect part = rect.translated(-m_origin) & m_drawn;
    if (!part.isEmpty())
        painter->drawImage(part.topLeft() + m_origin, m_image, part);
}

void LiveCurveLayer::drawAll(QPainter *painter) const
{
    if (!m_drawn.isEmpty())
        painter->drawImage(m_drawn.topLeft() + m_origin, m_image, m_drawn);
}

bool LiveCurveLayer::plan(const QwtScaleMap &xMap, const QwtScaleMap &yMap,
                          const QRectF &canvasRect, const LiveSeriesData &data, const QPen &pen,
                          bool mayRedraw, Plan *plan)
{
    const QRect area = layerArea(canvasRect);
    if (m_image.size() != area.size()) {
        if (!mayRedraw)
            return false;
        m_image = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
        // The default key rules out extending below, so the clearing of a full redraw wipes the
        // new image's uninitialised memory.
        m_key = Key();
        m_drawn = m_image.rect(); // not cleared yet
    }

    plan->key = keyFor(xMap, yMap, canvasRect, data, pen);
    const Key &key = plan->key;
    plan->data = &data;
    // With 10000 samples drawn, a count of 10050 adds 50, while 15000 exceeds the limit by its
    // 5000 new ones and means a full redraw. The origin is compared too because QRectF compares
    // fuzzily, and nearly equal canvases can round to different pixels.
    plan->extend = key == m_key && area.topLeft() == m_origin
                   && m_count <= data.count() && data.count() - m_count <= MaxTailSamples;
    if (!plan->extend && !mayRedraw)
        return false;
    plan->xMap = xMap;
    plan->yMap = yMap;
    plan->area = area;
    // Straight pixel writes only for an opaque 1-pixel solid pen without a
    // dash pattern, which is what the plot uses.
    plan->writable = key.round && pen.style() == Qt::SolidLine && pen.widthF() == 0
                     && pen.color().alpha() == 255 && pen.brush().style() == Qt::SolidPattern
                     && m_image.format() == QImage::Format_ARGB32_Premultiplied;
    // Taken after m_image may have been replaced and before the tasks run: the clearing writes
    // through this pointer even if the polyline does not.
    plan->target = PolylinePainter::PixelTarget{reinterpret_cast<quint32 *>(m_image.bits()),
                                                m_image.bytesPerLine() / 4, m_image.width(),
                                                m_image.height(), area.topLeft(),
                                                qPremultiply(pen.color().rgba())};
    const bool parallel = key.round && data.count() >= ParallelFromSamples;
    // Sized before the tasks run, since they fill separate elements at the same time and a resize
    // would move them.
    m_pieces.resize(plan->extend || !parallel ? 1 : size_t(PlotWorkers::parallelism()));
    return true;
}

LiveCurveLayer::Key LiveCurveLayer::keyFor(const QwtScaleMap &xMap, const QwtScaleMap &yMap,
                                           const QRectF &canvasRect, const LiveSeriesData &data,
                                           const QPen &pen)
{
    Key key;
    key.data = &data;
    key.generation = data.generation();
    readMap(xMap, key.xMap);
    readMap(yMap, key.yMap);
    key.linear = !xMap.transformation() && !yMap.transformation();
    key.canvasRect = canvasRect;
    key.pen = pen;
    // As for any painter on the layer: raster, no scaling.
    key.round = QwtPainter::roundingAlignment();
    return key;
}

bool LiveCurveLayer::shows(const QwtScaleMap &xMap, const QwtScaleMap &yMap,
                           const QRectF &canvasRect, const LiveSeriesData &data,
                           const QPen &pen) const
{
    // Appended samples leave the key unchanged, so the count has to tell whether they are drawn
    // too.
    return keyFor(xMap, yMap, canvasRect, data, pen) == m_key
           && m_origin == layerArea(canvasRect).topLeft() && m_count == data.count();
}

// The reduction of the samples into m_pieces, for several threads when the
// series is long, and for a full redraw the clearing of what the layer
// showed before.
std::vector<PlotWorkers::Task> LiveCurveLayer::reductionTasks(const Plan &plan)
{
    const LiveSeriesData &data = *plan.data;
    std::vector<PlotWorkers::Task> tasks;
    if (plan.extend) {
        // Starts at the last sample already drawn so that the line joins up: with 100 drawn, it
        // begins at 99 and includes the segment to 100.
        const int from = std::max(0, m_count - 1);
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
    // Can run beside the reductions because it touches only the image. An empty QRect has its
    // bottom above its top, so the loop then does nothing.
    const QRect stale = m_drawn;
    const PolylinePainter::PixelTarget &layer = plan.target;
    tasks.push_back([&layer, stale] {
        for (int row = stale.top(); row <= stale.bottom(); ++row)
            std::fill_n(layer.bits + row * layer.wordsPerLine + stale.left(), stale.width(), 0u);
    });
    return tasks;
}

// Draws the reduced polyline into the layer once the reduction is done.
void LiveCurveLayer::drawPlanned(const Plan &plan, QRect *changed)
{
    QPainter layerPainter(&m_image);
    layerPainter.setClipRect(m_image.rect());
    layerPainter.translate(-plan.area.topLeft());
    layerPainter.setPen(plan.key.pen);
    if (!plan.extend)
        m_drawn = QRect();
    PolylinePainter polyline(&layerPainter, plan.key.canvasRect,
                             plan.writable ? &plan.target : nullptr, m_scratch, m_slanted);
    polyline.draw(m_pieces.data(), int(m_pieces.size()));
    layerPainter.end();

    const QRectF drawn = polyline.drawnRect();
    m_key = plan.key;
    m_origin = plan.area.topLeft();
    m_count = plan.data->count();
    // The rectangle starts inside out and stays so if no line was drawn. The key and count are
    // recorded even then, so these samples count as done.
    if (drawn.left() <= drawn.right()) {
        // One pixel beyond the points covers a cosmetic pen's square caps.
        const QRect touched = QRect(QPoint(int(std::floor(drawn.left())) - 1,
                                           int(std::floor(drawn.top())) - 1),
                                    QPoint(int(std::ceil(drawn.right())) + 1,
                                           int(std::ceil(drawn.bottom())) + 1))
                                  .translated(-plan.area.topLeft())
                              & m_image.rect();
        m_drawn |= touched;
        *changed = touched.translated(plan.area.topLeft());
    }
}
