/*
 * Turns a test's rows into the points of its drawn curve, cut after the break, and thins long
 * curves by keeping the extremes of equal runs of points.
 */
#include "reportcurve.h"

#include "curvepoints.h"
#include "testrecord.h"
#include "testresults.h"

#include <algorithm>
#include <cmath>

QPolygonF ReportCurve::points(const TestRows &rows, const TestResults &results, double *origin)
{
    const CurvePoints curve(rows);
    if (origin)
        *origin = curve.size() > 0 ? rows.stretch[curve.row.first()] : std::nan("");
    QPolygonF points;
    points.reserve(curve.size());
    for (int i = 0; i < curve.size(); ++i) {
        // The break row itself still belongs to the curve; a negative row means no break was
        // detected, so all points stay.
        if (results.breakDetectedRow >= 0 && curve.row[i] > results.breakDetectedRow)
            break;
        points.append(QPointF(curve.extension[i], curve.force[i]));
    }
    return points;
}

QPolygonF ReportCurve::thinned(const QPolygonF &points, int maxPoints)
{
    if (points.size() <= maxPoints)
        return points;
    const int buckets = std::max(1, maxPoints / 2);
    // Rounded up so the runs never outnumber the buckets: 10000 points at a maximum of 3000 give
    // 1500 buckets, 7 points a run, 1429 runs and at most 2858 points.
    const int per = (points.size() + buckets - 1) / buckets;
    QPolygonF out;
    out.reserve(2 * buckets);
    for (int start = 0; start < points.size(); start += per) {
        const int end = std::min<int>(points.size(), start + per);
        int low = start, high = start;
        for (int i = start; i < end; ++i) {
            if (points[i].y() < points[low].y())
                low = i;
            if (points[i].y() > points[high].y())
                high = i;
        }
        // The earlier of the two goes first, so the thinned curve keeps the order of the rows.
        out.append(points[std::min(low, high)]);
        if (low != high)
            out.append(points[std::max(low, high)]);
    }
    return out;
}
