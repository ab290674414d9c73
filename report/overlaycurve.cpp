#include "overlaycurve.h"

#include "curveplot.h"
#include "testrecord.h"
#include "testresults.h"

#include <algorithm>
#include <cmath>

OverlayCurve OverlayCurve::of(int number, bool valid, const TestRows &rows,
                              const TestResults &results)
{
    OverlayCurve curve;
    curve.number = number;
    curve.valid = valid;
    curve.s0 = results.s0;
    curve.l0 = results.l0;
    const int n = std::min(rows.force.size(), rows.stretch.size());
    const int last = results.breakDetectedRow >= 0 ? std::min(n - 1, results.breakDetectedRow) : n - 1;
    QPolygonF points;
    points.reserve(last + 1);
    double origin = std::nan("");
    for (int k = 0; k <= last; ++k) {
        const double f = rows.force[k];
        const double s = rows.stretch[k];
        if (!std::isfinite(f) || !std::isfinite(s))
            continue;
        if (std::isnan(origin))
            origin = s;
        points.append(QPointF(s - origin, f));
    }
    curve.points = CurvePlot::thinned(points, MaxPoints);
    return curve;
}

bool OverlayCurve::hasStress() const
{
    return std::isfinite(s0) && s0 > 0 && std::isfinite(l0) && l0 > 0;
}
