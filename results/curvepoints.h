#ifndef CURVEPOINTS_H
#define CURVEPOINTS_H

#include <QVector>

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
    int size() const { return row.size(); }
};

#endif
