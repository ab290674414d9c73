#ifndef REPORTCURVE_H
#define REPORTCURVE_H

#include <QPolygonF>

struct TestResults;
struct TestRows;

// A test's curve as the reports and the series draw it: extension in mm
// against force in N over the rows that hold both, up to the break; past it
// the crosshead runs on or returns, which is not part of the curve.
class ReportCurve
{
public:
    // origin: the stretch the extension counts from (NaN without points).
    static QPolygonF points(const TestRows &rows, const TestResults &results,
                            double *origin = nullptr);
    // At most about `maxPoints` points that keep each run's lowest and highest
    // value, so yield peaks and the break survive thinning.
    static QPolygonF thinned(const QPolygonF &points, int maxPoints);
};

#endif
