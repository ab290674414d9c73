#ifndef CURVEREDUCER_H
#define CURVEREDUCER_H

#include <QVector>

#include <limits>
#include <vector>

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

    // Points (xs[i], ys[i]) in the order they were recorded; those outside
    // [from, to] and missing values are left out.
    void add(const double *xs, const double *ys, int count);
    // In order of x; within a column its low and its high point.
    QVector<Point> points() const;

private:
    struct Column
    {
        Point low{0, std::numeric_limits<double>::infinity()};
        Point high{0, -std::numeric_limits<double>::infinity()};
    };

    double m_from;
    double m_to;
    double m_scale;
    std::vector<Column> m_columns;
};

#endif
