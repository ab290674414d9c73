#include "liveplotrefresher.h"

#include "livecurve.h"
#include "plotworkers.h"
#include "settledaxes.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QPixmap>
#include <QRegion>

#include <qwt_plot.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_marker.h>
#include <qwt_scale_map.h>
#include <qwt_symbol.h>
#include <qwt_text.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Marks are told by their run-time type, as cheap as it gets on every tick.
const QwtPlotMarker *asMark(const QwtPlotItem *item)
{
    return item->rtti() == QwtPlotItem::Rtti_PlotMarker ? static_cast<const QwtPlotMarker *>(item)
                                                         : nullptr;
}

}

bool LivePlotRefresher::Scene::operator==(const Scene &other) const
{
    if (contents != other.contents || items.size() != other.items.size())
        return false;
    for (int i = 0; i < items.size(); ++i)
        if (!(items[i] == other.items[i]))
            return false;
    return std::equal(&maps[0][0], &maps[0][0] + 16, &other.maps[0][0]);
}

LivePlotRefresher::LivePlotRefresher(QwtPlot *plot)
    : QObject(plot), m_plot(plot), m_window(nullptr), m_paintedValid(false), m_lastRedrewAll(false),
      m_axes(new SettledAxes)
{
    m_plot->canvas()->installEventFilter(this);
    watchWindow();
}

LivePlotRefresher::~LivePlotRefresher() = default;

void LivePlotRefresher::refresh()
{
    watchWindow();
    m_lastRedrewAll = false;
    if (!m_plot->autoReplot()) {
        // Scales set meanwhile may wait for a replot; the next refresh asks Qwt.
        m_axes->forget();
        return;
    }
    // Autoscaled axes follow the new samples here. A scale that stepped
    // replots right there (the grid's new divisions do), and the full paint
    // that is then due draws everything: replotting again would only repeat
    // the layout.
    const bool keptBefore = keptPictureValid();
    if (m_axes->update(m_plot) && keptBefore && !keptPictureValid()) {
        m_lastRedrewAll = true;
        paintNow();
        return;
    }
    if (drawNewSamples())
        return;
    m_plot->replot();
    m_lastRedrewAll = true;
    paintNow();
}

void LivePlotRefresher::autoScaleLeftAndBottom()
{
    const bool autoReplot = m_plot->autoReplot();
    m_plot->setAutoReplot(false);
    m_plot->setAxisAutoScale(QwtPlot::yLeft, true);
    m_plot->setAxisAutoScale(QwtPlot::xBottom, true);
    m_plot->setAutoReplot(autoReplot);
}

bool LivePlotRefresher::eventFilter(QObject *watched, QEvent *event)
{
    // The window is about to paint what is due. When that includes the
    // canvas with no kept picture (a replot, an operator's pan or zoom),
    // the live curves start on the workers now, while the window paints
    // its other widgets and the axes, instead of when the canvas's turn comes.
    if (event->type() == QEvent::UpdateRequest && watched == m_window && !keptPictureValid()
        && m_plot->canvas()->isVisible()) {
        const QRectF canvasRect(m_plot->canvas()->contentsRect());
        for (const LiveCurveMaps &live : liveCurves())
            if (!live.curve->isPreparingLayer())
                live.curve->startPreparingLayer(live.xMap, live.yMap, canvasRect);
        return QObject::eventFilter(watched, event);
    }
    // A paint that finds no kept picture draws everything as the plot is now.
    // The type first: while the plot is destroyed its canvas still sends
    // events, and the plot can no longer be asked for its canvas.
    if (event->type() == QEvent::Paint && watched == m_plot->canvas() && !keptPictureValid()) {
        m_painted = currentScene();
        for (ItemState &state : m_painted.items)
            state.mark = markExtent(state.item, &state.extent);
        m_paintedValid = true;
        prepareLiveCurves();
    }
    return QObject::eventFilter(watched, event);
}

// The window's update requests come before any of its widgets paints; the
// plot may have moved to another window since the last look.
void LivePlotRefresher::watchWindow()
{
    QWidget *window = m_plot->window();
    if (window == m_window)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    m_window->installEventFilter(this);
}

// The full paint that is due, right away. The live curves' layers are
// prepared on the workers while the window paints the read-outs and the
// axes first, the canvas last; and no other event can change the samples
// before the paint has read them. Layers prepared for another scene than
// the painted one are simply prepared again for it.
void LivePlotRefresher::paintNow()
{
    QWidget *canvas = m_plot->canvas();
    if (!canvas->isVisible())
        return;
    const QRectF canvasRect(canvas->contentsRect());
    const QVarLengthArray<LiveCurveMaps, 4> curves = liveCurves();
    for (const LiveCurveMaps &live : curves)
        live.curve->startPreparingLayer(live.xMap, live.yMap, canvasRect);
    QCoreApplication::sendPostedEvents(canvas->window(), QEvent::UpdateRequest);
    // Unless the canvas was painted with the rest, for a new size.
    if (!keptPictureValid()) {
        canvas->update(canvas->contentsRect());
        QCoreApplication::sendPostedEvents(canvas->window(), QEvent::UpdateRequest);
    }
    for (const LiveCurveMaps &live : curves)
        live.curve->finishPreparingLayer();
}

// Every live curve's layer at once, each on a thread of its own: the paint
// that follows only copies them. A curve already being prepared is waited
// for where it is drawn, after the background and the grid.
void LivePlotRefresher::prepareLiveCurves() const
{
    const QRectF canvasRect(m_plot->canvas()->contentsRect());
    std::vector<PlotWorkers::Task> tasks;
    for (const LiveCurveMaps &live : liveCurves())
        if (!live.curve->isPreparingLayer())
            tasks.push_back([live, canvasRect] { live.curve->prepareLayer(live.xMap, live.yMap, canvasRect); });
    if (tasks.size() > 1)
        PlotWorkers::run(tasks);
}

QVarLengthArray<LivePlotRefresher::LiveCurveMaps, 4> LivePlotRefresher::liveCurves() const
{
    QVarLengthArray<LiveCurveMaps, 4> curves;
    for (const QwtPlotItem *item : m_plot->itemList()) {
        const auto *curve = dynamic_cast<const LiveCurve *>(item);
        if (curve && curve->isVisible() && curve->dataSize() > 0)
            curves.append(LiveCurveMaps{curve, m_plot->canvasMap(curve->xAxis()),
                                        m_plot->canvasMap(curve->yAxis())});
    }
    return curves;
}

LivePlotRefresher::Scene LivePlotRefresher::currentScene() const
{
    Scene scene;
    for (const QwtPlotItem *item : m_plot->itemList()) {
        const QwtPlotMarker *mark = asMark(item);
        scene.items.append(ItemState{item, item->z(), item->isVisible(),
                                     mark ? mark->value() : QPointF(), false, QRect()});
    }
    for (int axis = 0; axis < QwtPlot::axisCnt; ++axis) {
        const QwtScaleMap map = m_plot->canvasMap(axis);
        scene.maps[axis][0] = map.s1();
        scene.maps[axis][1] = map.s2();
        scene.maps[axis][2] = map.p1();
        scene.maps[axis][3] = map.p2();
    }
    scene.contents = m_plot->canvas()->contentsRect();
    return scene;
}

bool LivePlotRefresher::keptPictureValid() const
{
    const auto *canvas = qobject_cast<const QwtPlotCanvas *>(m_plot->canvas());
    if (!canvas || !canvas->testPaintAttribute(QwtPlotCanvas::BackingStore))
        return false;
    const QPixmap *picture = canvas->backingStore();
    return picture && !picture->isNull() && picture->devicePixelRatio() == 1.0
           && picture->size() == canvas->size();
}

// Canvas pixels a mark may cover: its symbol and label on any side of its
// point. Other items have no extent known here.
bool LivePlotRefresher::markExtent(const QwtPlotItem *item, QRect *extent) const
{
    const QwtPlotMarker *mark = asMark(item);
    if (!mark || mark->lineStyle() != QwtPlotMarker::NoLine)
        return false;
    const QPointF at(m_plot->canvasMap(mark->xAxis()).transform(mark->xValue()),
                     m_plot->canvasMap(mark->yAxis()).transform(mark->yValue()));
    if (!std::isfinite(at.x()) || !std::isfinite(at.y()))
        return false;
    const QSizeF label = mark->label().textSize();
    const QSize symbol = mark->symbol() ? mark->symbol()->size() : QSize();
    const int reach = int(std::ceil(std::max(label.width(), label.height()))) + symbol.width()
                      + symbol.height() + mark->spacing() + 4;
    const QPoint centre = at.toPoint();
    *extent = QRect(centre - QPoint(reach, reach), centre + QPoint(reach, reach));
    return true;
}

bool LivePlotRefresher::drawNewSamples()
{
    auto *canvas = qobject_cast<QwtPlotCanvas *>(m_plot->canvas());
    if (!canvas || !canvas->testPaintAttribute(QwtPlotCanvas::BackingStore))
        return false;
    if (!keptPictureValid())
        return false;
    if (!m_paintedValid || !(currentScene() == m_painted))
        return false;

    // Items are listed in drawing order. Above the live curves only marks
    // of a known small extent may lie (a symbol and a label, no lines), and
    // the new pixels must stay clear of them.
    QVarLengthArray<const LiveCurve *, 8> curves;
    QVarLengthArray<QRect, 8> above;
    // The scene is the painted one, item for item.
    for (const ItemState &state : m_painted.items) {
        if (!state.visible)
            continue;
        if (const auto *curve = dynamic_cast<const LiveCurve *>(state.item)) {
            if (!above.isEmpty())
                return false;
            curves.append(curve);
        } else if (!curves.isEmpty()) {
            if (!state.mark)
                return false;
            above.append(state.extent);
        }
    }
    const QRect contents = canvas->contentsRect();
    QRect changed;
    QRegion changedParts;
    for (const LiveCurve *curve : curves) {
        QRect part;
        if (!curve->drawNewSamples(m_plot->canvasMap(curve->xAxis()),
                                   m_plot->canvasMap(curve->yAxis()), QRectF(contents), &part))
            return false;
        changed |= part;
        changedParts += part & contents;
    }
    changed &= contents;
    if (changed.isEmpty())
        return true;
    for (const QRect &extent : above)
        if (extent.intersects(changed))
            return false;

    // The rounded border is drawn over the curves at the corners; there the
    // kept picture cannot be patched, so a full paint draws it.
    const int corner = int(canvas->borderRadius()) + canvas->frameWidth() + 1;
    const QRect inner = canvas->rect().adjusted(corner, 0, -corner, 0);
    const QRect innerTall = canvas->rect().adjusted(0, corner, 0, -corner);
    if (corner > canvas->frameWidth() + 1 && !inner.contains(changed) && !innerTall.contains(changed)) {
        const QRect corners[] = {
            QRect(0, 0, corner, corner),
            QRect(canvas->width() - corner, 0, corner, corner),
            QRect(0, canvas->height() - corner, corner, corner),
            QRect(canvas->width() - corner, canvas->height() - corner, corner, corner)};
        for (const QRect &square : corners)
            if (square.intersects(changed))
                return false;
    }

    // Every curve's layer again in drawing order, so the new pixels keep the
    // curves' stacking; only where new pixels are (the curves lie far apart,
    // the span between them stays as it is).
    QPainter painter(const_cast<QPixmap *>(canvas->backingStore()));
    for (const QRect &part : changedParts)
        for (const LiveCurve *curve : curves)
            curve->drawLayer(&painter, part);
    painter.end();
    canvas->update(changedParts);
    return true;
}
