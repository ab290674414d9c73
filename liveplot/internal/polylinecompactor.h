#ifndef POLYLINECOMPACTOR_H
#define POLYLINECOMPACTOR_H

#include <QPointF>
#include <QVector>

// Writes a whole-pixel polyline with fewer points and the same pixels. A
// cosmetic pen's step of at most one pixel either way draws just its two
// ends, so while the line stays within a 2 x 2 pixel box its points draw
// only the box's pixels they visit: each of those is written once, between
// the run's first and last point. At the PLC's fastest cycle the samples
// near a column's edge jump to and fro across it by noise alone, and this
// keeps their thousands of points from the painter.
class PolylineCompactor
{
public:
    explicit PolylineCompactor(QVector<QPointF> &out);

    void add(const QPointF &point);
    // Writes what is held back, ending the line where the points given end.
    void flush();

private:
    void start(const QPointF &point, bool written);
    bool fits(const QPointF &point) const;
    bool include(const QPointF &point);
    void writeRun();

    QVector<QPointF> &m_out;
    // The run in its box: the distinct pixels visited, its first point
    // first, and where it ends.
    static constexpr int MostVisited = 4;
    QPointF m_visited[MostVisited];
    int m_visitedCount;
    bool m_firstWritten; // the first point ended the run before
    QPointF m_last;
    double m_left;
    double m_right;
    double m_top;
    double m_bottom;
};

#endif
