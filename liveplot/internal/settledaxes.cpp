/*
 * Spares a plot the cost of updateAxes() by comparing what it would work from with a record of the
 * last call. Each update() first gathers the items' data intervals, then tests every axis for
 * altered settings and asks its engine for a range. If all axes match, only the stored ranges are
 * refreshed; otherwise updateAxes() runs and the settings are recorded anew from the plot it
 * leaves behind.
 */
#include "settledaxes.h"

#include <qwt_plot_item.h>
#include <qwt_scale_widget.h>

// Leaves out dataFrom and dataTo, as only the engine's answer shows. With a linear engine without
// margins and at most 8 major steps, data 0..9.3 and 0..9.7 both give 0..10 in steps of 2, so
// nothing needs redoing. Two ranges without valid data are equal too.
bool SettledAxes::Range::sameOutcome(const Range &other) const
{
    if (dataValid != other.dataValid)
        return false;
    return !dataValid || (from == other.from && to == other.to && step == other.step);
}

bool SettledAxes::update(QwtPlot *plot)
{
    QwtInterval data[QwtPlot::axisCnt];
    dataIntervals(plot, data);
    Range ranges[QwtPlot::axisCnt];
    bool unchanged = true;
    for (int axis = 0; axis < QwtPlot::axisCnt; ++axis) {
        // While m_known is false no axis counts as left, so the record is not consulted and the
        // call is certain.
        const bool asLeft = m_known && settingsAsLeft(plot, axis, m_axes[axis]);
        ranges[axis] = rangeFor(plot, axis, data[axis], asLeft);
        // No early exit on a difference: the ranges of all axes are stored below.
        unchanged = unchanged && asLeft && ranges[axis].sameOutcome(m_axes[axis].range);
    }
    if (unchanged) {
        // Same outcome, maybe from other data: the next question is likelier this one.
        for (int axis = 0; axis < QwtPlot::axisCnt; ++axis)
            m_axes[axis].range = ranges[axis];
        return false;
    }

    plot->updateAxes();
    // What the call left (the data did not move meanwhile).
    for (int axis = 0; axis < QwtPlot::axisCnt; ++axis) {
        // Must follow updateAxes(), which can replace the scale division compared next time.
        record(plot, axis, &m_axes[axis]);
        m_axes[axis].range = ranges[axis];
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
        // One automatic axis is enough to keep the item; an interval gathered for its fixed axis
        // is ignored by rangeFor().
        if (!plot->axisAutoScale(item->xAxis()) && !plot->axisAutoScale(item->yAxis()))
            continue;
        const QRectF rect = item->boundingRect();
        // A negative width means no extent in x, while zero is a valid one, as for a single
        // sample.
        if (rect.width() >= 0.0)
            intervals[item->xAxis()] |= QwtInterval(rect.left(), rect.right());
        if (rect.height() >= 0.0)
            intervals[item->yAxis()] |= QwtInterval(rect.top(), rect.bottom());
    }
}

bool SettledAxes::settingsAsLeft(const QwtPlot *plot, int axis, const Axis &left)
{
    const QwtScaleEngine *engine = plot->axisScaleEngine(axis);
    if (plot->axisAutoScale(axis) != left.autoScale || engine != left.engine)
        return false;
    // The same engine object can be reconfigured in place, so an equal pointer does not settle it.
    if (engine
        && (engine->attributes() != left.attributes || engine->lowerMargin() != left.lowerMargin
            || engine->upperMargin() != left.upperMargin || engine->reference() != left.reference
            || engine->base() != left.base))
        return false;
    return plot->axisMaxMajor(axis) == left.maxMajor && plot->axisMaxMinor(axis) == left.maxMinor
           && plot->axisStepSize(axis) == left.stepSize
           && plot->axisScaleDraw(axis) == left.scaleDraw
           && plot->axisWidget(axis)->font() == left.font
           && plot->axisScaleDiv(axis) == left.division;
}

void SettledAxes::record(const QwtPlot *plot, int axis, Axis *axisState)
{
    Axis &state = *axisState;
    state.autoScale = plot->axisAutoScale(axis);
    state.engine = plot->axisScaleEngine(axis);
    if (state.engine) {
        state.attributes = state.engine->attributes();
        state.lowerMargin = state.engine->lowerMargin();
        state.upperMargin = state.engine->upperMargin();
        state.reference = state.engine->reference();
        state.base = state.engine->base();
    }
    state.maxMajor = plot->axisMaxMajor(axis);
    state.maxMinor = plot->axisMaxMinor(axis);
    state.stepSize = plot->axisStepSize(axis);
    state.scaleDraw = plot->axisScaleDraw(axis);
    state.font = plot->axisWidget(axis)->font();
    state.division = plot->axisScaleDiv(axis);
}

SettledAxes::Range SettledAxes::rangeFor(const QwtPlot *plot, int axis, const QwtInterval &data,
                                         bool asLeft) const
{
    Range range;
    const QwtScaleEngine *engine = plot->axisScaleEngine(axis);
    // The default Range, with dataValid false, stands for an axis that data does not scale.
    if (!plot->axisAutoScale(axis) || !engine || !data.isValid())
        return range;
    range.dataValid = true;
    range.dataFrom = data.minValue();
    range.dataTo = data.maxValue();
    // The same question to the same engine, set as before, has the same answer.
    const Range &before = m_axes[axis].range;
    if (asLeft && before.dataValid && before.dataFrom == range.dataFrom
        && before.dataTo == range.dataTo)
        return before;
    // autoScale() overwrites these three in place, so they start as its input.
    range.from = range.dataFrom;
    range.to = range.dataTo;
    range.step = plot->axisStepSize(axis);
    engine->autoScale(plot->axisMaxMajor(axis), range.from, range.to, range.step);
    return range;
}
