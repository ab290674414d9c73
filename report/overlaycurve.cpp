/*
 * Cuts a test's rows down to a short force-extension curve and keeps S0 and L0 beside it, so that
 * whoever draws it can still choose stress and strain.
 */
#include "overlaycurve.h"

#include "reportcurve.h"
#include "testresults.h"

#include <cmath>

OverlayCurve OverlayCurve::of(int number, bool valid, const TestRows &rows,
                              const TestResults &results)
{
    OverlayCurve curve;
    curve.number = number;
    curve.valid = valid;
    curve.s0 = results.s0;
    curve.l0 = results.l0;
    curve.points = ReportCurve::thinned(ReportCurve::points(rows, results), MaxPoints);
    return curve;
}

bool OverlayCurve::hasStress() const
{
    // NaN, zero and negative sizes all count as unknown, as both values become divisors.
    return std::isfinite(s0) && s0 > 0 && std::isfinite(l0) && l0 > 0;
}
