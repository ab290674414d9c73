#ifndef CURVEREDUCER_H
#define CURVEREDUCER_H

#include <QVector>

#include <limits>

// Reduces a curve to at most two points per pixel column of [from, to]:
// the lowest and the highest value that fell into the column, so a one-row
// peak or the drop at a break stays visible at any zoom.
class CurveReducer
{
public:
    struct Point
    {
        double x;
        double y;
    };

    CurveReducer(double from, double to, int columns);

    // Points outside [from, to] and missing values are left out.
    void add(double x, double y);
    // In order of x; within a column its low and its high point.
    QVector<Point> points() const;
    qint64 added() const { return m_added; }

private:
    struct Column
    {
        Point low{0, std::numeric_limits<double>::infinity()};
        Point high{0, -std::numeric_limits<double>::infinity()};
    };

    double m_from;
    double m_to;
    double m_scale;
    QVector<Column> m_columns;
    qint64 m_added = 0;
};

#endif
