/*
 * Spares a plot the cost of updateAxes() while nothing that decides its scales has changed.
 * update() gathers the data's extents, has axisNow() take a snapshot of each axis, and compares
 * these with the snapshots kept in m_axes. A difference, or the first call, leads to updateAxes(),
 * and the new snapshots replace the old ones. The result tells the caller whether the axes were
 * updated.
 */
#include "settledaxes.h"

#include <qwt_plot_item.h>
#include <qwt_scale_widget.h>

bool SettledAxes::Engine::operator==(const Engine &other) const
{
    return engine == other.engine && attributes == other.attributes
           && lowerMargin == other.lowerMargin && upperMargin == other.upperMargin
           && reference == other.reference && base == other.base;
}

// Compares the range the engine chose, not the data's extent. If the engine rounds both 9.1 and
// 9.4 up to 10, data that grows from one to the other leaves the axis unchanged.
bool SettledAxes::Range::operator==(const Range &other) const
{
    if (dataValid != other.dataValid)
        return false;
    return !dataValid || (from == other.from && to == other.to && step == other.step);
}

bool SettledAxes::update(QwtPlot *plot)
{
    QwtInterval data[QwtPlot::axisCnt];
    dataIntervals(plot, data);
    Axis now[QwtPlot::axisCnt];
    bool unchanged = m_known;
    for (int axis = 0; axis < QwtPlot::axisCnt; ++axis) {
        now[axis] = axisNow(plot, axis, data[axis]);
        unchanged = unchanged && same(now[axis], m_axes[axis]);
    }
    // m_axes stays as it was, so data that moved within the same scale has the engine asked again
    // on the next call.
    if (unchanged)
        return false;

    plot->updateAxes();
    // What the call left: its divisions (the ranges asked of the engines
    // stay what they were, the data did not move meanwhile).
    for (int axis = 0; axis < QwtPlot::axisCnt; ++axis) {
        m_axes[axis] = now[axis];
        // The division in now was read before updateAxes(); keeping that one would look like a
        // change next time and cause another update.
        m_axes[axis].division = plot->axisScaleDiv(axis);
    }
    m_known = true;
    return true;
}

// The union of the automatically scaled items' extents per axis, gathered
// as updateAxes() gathers it.
void SettledAxes::dataIntervals(const QwtPlot *plot, QwtInterval (&intervals)[QwtPlot::axisCnt])
{
    for (const QwtPlotItem *item : plot->itemList()) {
        if (!item->testItemAttribute(QwtPlotItem::AutoScale) || !item->isVisible())
            continue;
        // One automatic axis is enough to go on. The interval this also gathers for a fixed axis
        // does no harm, as axisNow() ignores it.
        if (!plot->axisAutoScale(item->xAxis()) && !plot->axisAutoScale(item->yAxis()))
            continue;
        const QRectF rect = item->boundingRect();
        // A negative size means the item has no extent in that direction; zero counts, as for a
        // single point.
        if (rect.width() >= 0.0)
            intervals[item->xAxis()] |= QwtInterval(rect.left(), rect.right());
        if (rect.height() >= 0.0)
            intervals[item->yAxis()] |= QwtInterval(rect.top(), rect.bottom());
    }
}

SettledAxes::Axis SettledAxes::axisNow(const QwtPlot *plot, int axis, const QwtInterval &data) const
{
    Axis now;
    now.autoScale = plot->axisAutoScale(axis);
    const QwtScaleEngine *engine = plot->axisScaleEngine(axis);
    now.engine.engine = engine;
    if (engine) {
        now.engine.attributes = engine->attributes();
        now.engine.lowerMargin = engine->lowerMargin();
        now.engine.upperMargin = engine->upperMargin();
        now.engine.reference = engine->reference();
        now.engine.base = engine->base();
    }
    now.maxMajor = plot->axisMaxMajor(axis);
    now.maxMinor = plot->axisMaxMinor(axis);
    now.stepSize = plot->axisStepSize(axis);
    now.scaleDraw = plot->axisScaleDraw(axis);
    now.font = plot->axisWidget(axis)->font();
    now.division = plot->axisScaleDiv(axis);
    // A fixed axis, or one without data, keeps dataValid unset, and its range then plays no part
    // in the comparison.
    if (now.autoScale && engine && data.isValid()) {
        Range &range = now.range;
        range.dataValid = true;
        range.dataFrom = data.minValue();
        range.dataTo = data.maxValue();
        // The same question to the same engine has the same answer.
        const Axis &before = m_axes[axis];
        // maxMinor is left out because autoScale() is not given it.
        if (m_known && before.range.dataValid && before.range.dataFrom == range.dataFrom
            && before.range.dataTo == range.dataTo && before.engine == now.engine
            && before.maxMajor == now.maxMajor && before.stepSize == now.stepSize) {
            range = before.range;
        } else {
            range.from = range.dataFrom;
            range.to = range.dataTo;
            range.step = now.stepSize;
            // Overwrites from, to and step with the rounded scale; dataFrom and dataTo keep the
            // question for the next comparison.
            engine->autoScale(now.maxMajor, range.from, range.to, range.step);
        }
    }
    return now;
}

bool SettledAxes::same(const Axis &a, const Axis &b)
{
    return a.autoScale == b.autoScale && a.engine == b.engine && a.maxMajor == b.maxMajor
           && a.maxMinor == b.maxMinor && a.stepSize == b.stepSize && a.scaleDraw == b.scaleDraw
           && a.font == b.font && a.division == b.division && a.range == b.range;
}
