#ifndef LIVECURVELAYER_H
#define LIVECURVELAYER_H

#include "plotworkers.h"
#include "polylinepainter.h"

#include <QImage>
#include <QLineF>
#include <QPen>
#include <QPointF>
#include <QPolygonF>
#include <QRect>
#include <QVector>

#include <atomic>
#include <vector>

#include <qwt_scale_map.h>

class LiveSeriesData;
class QPainter;

// The device pixels of one live curve over the canvas plus a one-pixel
// margin, kept between draws: while the series, maps, canvas and pen stay
// the same, bringing it up to date draws only the samples appended since.
// Under a clip path (the canvas's rounded border), and even with no clip at
// all, Qt's raster engine leaves its fast cosmetic-line path and costs ten
// times as much per line; the polyline goes in here clipped to a plain
// rectangle instead, and is copied through the painter's clip in one draw.
class LiveCurveLayer
{
public:
    LiveCurveLayer();

    // Whether a painter can take the layer's pixels as they are.
    static bool fits(const QPainter *painter);
    // Draws the whole series without a layer, for any other painter.
    void drawUnlayered(QPainter *painter, const QwtScaleMap &xMap, const QwtScaleMap &yMap,
                       const QRectF &canvasRect, const LiveSeriesData &data, const QPen &pen);

    // Brings the layer up to date; a redraw from scratch only if mayRedraw.
    // Returns false when only a redraw can, with *changed the canvas pixels
    // that changed otherwise.
    bool update(const QwtScaleMap &xMap, const QwtScaleMap &yMap, const QRectF &canvasRect,
                const LiveSeriesData &data, const QPen &pen, bool mayRedraw, QRect *changed);
    // The same on the plot workers while the caller goes on; finish() waits.
    void start(const QwtScaleMap &xMap, const QwtScaleMap &yMap, const QRectF &canvasRect,
               const LiveSeriesData &data, const QPen &pen);
    void finish();
    bool isRunning() const { return m_preparing.isRunning(); }

    // Whether it shows all samples for these maps, this canvas and pen.
    bool shows(const QwtScaleMap &xMap, const QwtScaleMap &yMap, const QRectF &canvasRect,
               const LiveSeriesData &data, const QPen &pen) const;
    // Copies its pixels inside rect (canvas coordinates) over the painter.
    void draw(QPainter *painter, const QRect &rect) const;
    // Copies all the pixels it has drawn.
    void drawAll(QPainter *painter) const;

private:
    // What the pixels were drawn for: while it stays the same, a draw only
    // adds the samples appended since.
    struct Key
    {
        const LiveSeriesData *data = nullptr;
        unsigned generation = 0;
        double xMap[4] = {0, 0, 0, 0}; // s1, s2, p1, p2
        double yMap[4] = {0, 0, 0, 0};
        bool linear = false;
        QRectF canvasRect;
        QPen pen;
        bool round = false;
        bool operator==(const Key &other) const;
    };

    // How the layer is brought up to date: the samples appended since
    // (extend) or all of them.
    struct Plan
    {
        Key key;
        const LiveSeriesData *data = nullptr;
        bool extend = false;
        QwtScaleMap xMap;
        QwtScaleMap yMap;
        QRect area; // canvas pixels plus a one-pixel margin
        bool writable = false; // the polyline's pixels written straight into the layer
        PolylinePainter::PixelTarget target{};
    };

    static Key keyFor(const QwtScaleMap &xMap, const QwtScaleMap &yMap, const QRectF &canvasRect,
                      const LiveSeriesData &data, const QPen &pen);
    // False if the layer cannot be brought up to date without a redraw
    // and mayRedraw is not set.
    bool plan(const QwtScaleMap &xMap, const QwtScaleMap &yMap, const QRectF &canvasRect,
              const LiveSeriesData &data, const QPen &pen, bool mayRedraw, Plan *plan);
    std::vector<PlotWorkers::Task> reductionTasks(const Plan &plan);
    void drawPlanned(const Plan &plan, QRect *changed);

    QImage m_image;
    QPoint m_origin; // canvas coordinates of the top left pixel
    Key m_key;
    int m_count; // samples drawn
    QRect m_drawn; // pixels touched so far, layer coordinates
    // Reused by every draw: the reduced polyline, in pieces when reduced in parallel.
    std::vector<QVector<QPointF>> m_pieces;
    QPolygonF m_scratch;
    QVector<QLineF> m_slanted;
    // The preparation on the workers: its plan, and its tasks still running.
    Plan m_plan;
    std::atomic<int> m_tasksLeft;
    // Last, so that it waits for a preparation before the rest goes.
    PlotWorkers::Pending m_preparing;
};

#endif
