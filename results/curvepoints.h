#ifndef CURVEPOINTS_H
#define CURVEPOINTS_H

#include <QVector>

#include <cmath>

struct RowsSnapshot;
struct TestRows;

// The rows of a test that hold both force and stretch, with the extension
// counted from the first of them. Missing rows are left out; each point keeps
// the number of its row.
struct CurvePoints
{
    QVector<int> row;
    QVector<double> force;     // N
    QVector<double> extension; // mm since the first valid row

    explicit CurvePoints(const TestRows &rows);
    explicit CurvePoints(const RowsSnapshot &rows);
    int size() const { return row.size(); }
    // A row counts when it holds both readings.
    static bool holdsBoth(double force, double stretch) { return std::isfinite(force) && std::isfinite(stretch); }
    // Rows [first, last) of a recording that count.
    static int countIn(const RowsSnapshot &rows, int first, int last);

private:
    void resize(int rows);
    // Rows [first, first + n) of both columns, n values each, after the
    // m_count points so far.
    void add(const double *force, const double *stretch, int first, int n);

    double m_origin = 0;
    int m_count = 0;
};

#endif
