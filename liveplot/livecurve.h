#ifndef LIVECURVE_H
#define LIVECURVE_H

#include "columnreader.h"
#include "plotworkers.h"
#include "polylinepainter.h"

#include <QImage>
#include <QLineF>
#include <QPen>
#include <QPointF>
#include <QPolygonF>
#include <QRect>
#include <QString>
#include <QVector>

#include <atomic>
#include <vector>

#include <qwt_plot_curve.h>
#include <qwt_scale_map.h>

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
    bool isPreparingLayer() const { return m_preparing.isRunning(); }

protected:
    void drawSeries(QPainter *painter, const QwtScaleMap &xMap, const QwtScaleMap &yMap,
                    const QRectF &canvasRect, int from, int to) const override;

private:
    // What the layer's pixels were drawn for: while it stays the same, a draw
    // only adds the samples appended since.
    struct LayerKey
    {
        const LiveSeriesData *data = nullptr;
        unsigned generation = 0;
        double xMap[4] = {0, 0, 0, 0}; // s1, s2, p1, p2
        double yMap[4] = {0, 0, 0, 0};
        bool linear = false;
        QRectF canvasRect;
        QPen pen;
        bool round = false;
        bool operator==(const LayerKey &other) const;
    };

    // How the layer is brought up to date: the samples appended since
    // (extend) or all of them.
    struct LayerPlan
    {
        LayerKey key;
        bool extend = false;
        QwtScaleMap xMap;
        QwtScaleMap yMap;
        QRect area; // canvas pixels plus a one-pixel margin
        bool writable = false; // the polyline's pixels written straight into the layer
        PolylinePainter::PixelTarget target{};
    };

    LiveSeriesData *liveData();
    const LiveSeriesData *liveData() const;
    // Brings the layer up to date; a redraw from scratch only if mayRedraw.
    bool updateLayer(const QwtScaleMap &xMap, const QwtScaleMap &yMap, const QRectF &canvasRect,
                     bool mayRedraw, QRect *changed) const;
    // What a layer drawn now for these maps and this canvas would show.
    LayerKey layerKey(const QwtScaleMap &xMap, const QwtScaleMap &yMap,
                      const QRectF &canvasRect) const;
    // False if the layer cannot be brought up to date without a redraw
    // and mayRedraw is not set.
    bool planLayer(const QwtScaleMap &xMap, const QwtScaleMap &yMap, const QRectF &canvasRect,
                   bool mayRedraw, LayerPlan *plan) const;
    std::vector<PlotWorkers::Task> reductionTasks(const LayerPlan &plan) const;
    void drawPlanned(const LayerPlan &plan, QRect *changed) const;

    // Device pixels of the canvas plus a one-pixel margin, kept between draws.
    mutable QImage m_layer;
    mutable QPoint m_layerOrigin; // canvas coordinates of the layer's top left pixel
    mutable LayerKey m_layerKey;
    mutable int m_layerCount; // samples drawn into the layer
    mutable QRect m_layerDrawn; // layer pixels touched so far, layer coordinates
    // Reused by every draw: the reduced polyline, in pieces when reduced in parallel.
    mutable std::vector<QVector<QPointF>> m_pieces;
    mutable QPolygonF m_scratch;
    mutable QVector<QLineF> m_slanted;
    // The preparation on the workers: its plan, and its tasks still running.
    mutable LayerPlan m_plan;
    mutable std::atomic<int> m_tasksLeft;
    // Last, so that it waits for a preparation before the rest goes.
    mutable PlotWorkers::Pending m_preparing;
};

#endif
