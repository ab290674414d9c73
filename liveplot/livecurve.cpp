/*
 * Draws a curve through a kept pixel layer that a worker may be filling. Samples enter through
 * follow(), update() brings the layer up to date with them, and the draw calls copy it to a
 * painter. A running preparation reads the samples and writes the layer, so methods that use
 * either call finishPreparingLayer() first.
 */
#include "livecurve.h"

#include "livecurvelayer.h"
#include "liveseriesdata.h"

LiveCurve::LiveCurve(const QString &title)
    : QwtPlotCurve(title), m_layer(new LiveCurveLayer)
{
}

// The layer goes first: it waits for a preparation that reads the samples.
LiveCurve::~LiveCurve() = default;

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
    // With auto-replot on, this makes the plot replot, so the samples must already be gone.
    itemChanged();
}

LiveSeriesData *LiveCurve::liveData()
{
    if (auto *data = dynamic_cast<LiveSeriesData *>(this->data()))
        return data;
    // Reached while the curve holds no series or one of another type. setData() takes ownership
    // and deletes the previous series, so pointers to that one end here.
    auto *data = new LiveSeriesData;
    setData(data);
    return data;
}

const LiveSeriesData *LiveCurve::liveData() const
{
    // Null until the non-const overload has installed the series, hence the checks in the const
    // methods.
    return dynamic_cast<const LiveSeriesData *>(this->data());
}

void LiveCurve::drawSeries(QPainter *painter, const QwtScaleMap &xMap, const QwtScaleMap &yMap,
                           const QRectF &canvasRect, int from, int to) const
{
    finishPreparingLayer();
    const LiveSeriesData *data = liveData();
    // A negative `to` means up to the last sample: with 100 samples, 0 to -1 and 0 to 99 are
    // whole, 0 to 98 is left to Qwt.
    const bool wholeSeries = from == 0 && (to < 0 || to == int(dataSize()) - 1);
    if (!data || style() != QwtPlotCurve::Lines || !wholeSeries) {
        QwtPlotCurve::drawSeries(painter, xMap, yMap, canvasRect, from, to);
        return;
    }
    if (!LiveCurveLayer::fits(painter)) {
        m_layer->drawUnlayered(painter, xMap, yMap, canvasRect, *data, pen());
        return;
    }
    QRect changed;
    m_layer->update(xMap, yMap, canvasRect, *data, pen(), true, &changed);
    m_layer->drawAll(painter);
}

bool LiveCurve::drawNewSamples(const QwtScaleMap &xMap, const QwtScaleMap &yMap,
                               const QRectF &canvasRect, QRect *changed) const
{
    finishPreparingLayer();
    *changed = QRect();
    // If a check fails before update() runs, the caller gets false with an empty rectangle.
    return liveData() && style() == QwtPlotCurve::Lines
           && m_layer->update(xMap, yMap, canvasRect, *liveData(), pen(), false, changed);
}

void LiveCurve::prepareLayer(const QwtScaleMap &xMap, const QwtScaleMap &yMap,
                             const QRectF &canvasRect) const
{
    finishPreparingLayer();
    QRect changed;
    if (liveData() && style() == QwtPlotCurve::Lines)
        m_layer->update(xMap, yMap, canvasRect, *liveData(), pen(), true, &changed);
}

void LiveCurve::startPreparingLayer(const QwtScaleMap &xMap, const QwtScaleMap &yMap,
                                    const QRectF &canvasRect) const
{
    finishPreparingLayer();
    if (liveData() && style() == QwtPlotCurve::Lines)
        m_layer->start(xMap, yMap, canvasRect, *liveData(), pen());
}

void LiveCurve::finishPreparingLayer() const
{
    m_layer->finish();
}

bool LiveCurve::isPreparingLayer() const
{
    // Doesn't wait, so callers can skip a busy curve instead of blocking on it.
    return m_layer->isRunning();
}

void LiveCurve::drawLayer(QPainter *painter, const QRect &rect) const
{
    finishPreparingLayer();
    m_layer->draw(painter, rect);
}

bool LiveCurve::layerShows(const QwtScaleMap &xMap, const QwtScaleMap &yMap,
                           const QRectF &canvasRect) const
{
    finishPreparingLayer();
    return liveData() && m_layer->shows(xMap, yMap, canvasRect, *liveData(), pen());
}
