#ifndef LIVECURVE_H
#define LIVECURVE_H

#include "columnreader.h"

#include <QRect>
#include <QString>

#include <memory>

#include <qwt_plot_curve.h>
#include <qwt_scale_map.h>

class LiveCurveLayer;
class LiveSeriesData;

// A plot curve over the live measurement columns. Handing the series over
// costs only the samples appended since the last tick, and drawing costs
// about the canvas size, not the recording length: runs of samples that fall
// into one pixel column are drawn as that column's vertical span, which
// covers the same pixels as the full polyline. The pixels are kept in a
// layer, so while the scales stay put a tick draws only its new samples.
class LiveCurve : public QwtPlotCurve
{
public:
    explicit LiveCurve(const QString &title);
    ~LiveCurve() override;

    // Shows the pairs (x[i], y[i]) present now; no replot is requested.
    void follow(const ColumnReader &x, const ColumnReader &y);
    // Shows nothing until the next follow().
    void clearSamples();

    // While the layer still shows this curve for these maps and this canvas,
    // draws the samples appended since into it and returns true with the
    // canvas pixels that changed in *changed (empty if none); returns false
    // when only a full redraw can show them.
    bool drawNewSamples(const QwtScaleMap &xMap, const QwtScaleMap &yMap,
                        const QRectF &canvasRect, QRect *changed) const;
    // Copies the layer's pixels inside rect (canvas coordinates) over the painter.
    void drawLayer(QPainter *painter, const QRect &rect) const;
    // Brings the layer up to date for these maps and this canvas ahead of a
    // full paint, which then only copies it. Touches nothing but this
    // curve, so curves can prepare on threads of their own.
    void prepareLayer(const QwtScaleMap &xMap, const QwtScaleMap &yMap,
                      const QRectF &canvasRect) const;
    // The same on a plot worker, while the caller goes on: whatever uses
    // the layer or the samples here next waits for it first.
    void startPreparingLayer(const QwtScaleMap &xMap, const QwtScaleMap &yMap,
                             const QRectF &canvasRect) const;
    void finishPreparingLayer() const;
    // Whether the layer shows all samples for these maps and this canvas,
    // so that a full paint only copies it.
    bool layerShows(const QwtScaleMap &xMap, const QwtScaleMap &yMap,
                    const QRectF &canvasRect) const;
    bool isPreparingLayer() const;

protected:
    void drawSeries(QPainter *painter, const QwtScaleMap &xMap, const QwtScaleMap &yMap,
                    const QRectF &canvasRect, int from, int to) const override;

private:
    LiveSeriesData *liveData();
    const LiveSeriesData *liveData() const;

    // The curve's pixels kept between draws; drawing is const to Qwt.
    const std::unique_ptr<LiveCurveLayer> m_layer;
};

#endif
