#ifndef POLYLINEPAINTER_H
#define POLYLINEPAINTER_H

#include <QLineF>
#include <QPoint>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QVector>

class QPainter;

// Draws reduced polylines (PolylineReducer's points, NaN points between
// lines) with the painter's pen. A line that leaves the canvas is clipped
// like QwtPlotCurve clips its polygon (one pixel beyond the canvas), so
// far-away points cost nothing and lines meet the edge where the plain
// drawing's lines do; a line inside needs no clipping.
class PolylinePainter
{
public:
    // An image's pixels, for writing a 1-pixel opaque pen's vertical runs
    // straight into memory: they are most of what a reduced polyline draws,
    // and Qt's stroker takes far longer for them, pixel by pixel.
    struct PixelTarget
    {
        quint32 *bits;
        int wordsPerLine;
        int width;
        int height;
        QPoint origin; // painter coordinates of pixel (0, 0)
        quint32 colour; // premultiplied ARGB
    };

    // target: null to leave every line to the painter; points must be
    // whole pixels otherwise.
    PolylinePainter(QPainter *painter, const QRectF &canvasRect, const PixelTarget *target,
                    QPolygonF &scratch, QVector<QLineF> &slanted);

    // The parts one after the other: a line may go on from one part into
    // the next.
    void draw(const QVector<QPointF> *parts, int count);
    void draw(const QVector<QPointF> &points) { draw(&points, 1); }

    // Extent of all points drawn, in painter coordinates; nothing drawn if
    // the right edge lies left of the left one.
    QRectF drawnRect() const { return m_drawn; }

private:
    void drawLine(const QPointF *points, int count);
    void writePixels(const QPointF *points, int count);
    void writeRun(int x, int top, int bottom);
    void extendDrawn(double left, double top, double right, double bottom);

    QPainter *m_painter;
    QRectF m_visible;
    const PixelTarget *m_target;
    QPolygonF &m_scratch;
    QVector<QLineF> &m_slanted;
    QRectF m_drawn;
};

#endif
