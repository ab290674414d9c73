/*
 * Finds the first rows at which the stress, force over S0, reaches the lower and then the upper
 * elastic bound, and derives speeds between them and from the upper one to the Fm row. A row that
 * is not found is -1, which rateBetween skips, so the rates concerned stay NaN.
 */
#include "measuredrates.h"

#include "testrecord.h"
#include "testresults.h"

#include <cmath>

namespace {

// The first row from `from` on whose stress reaches `stress`; -1 when none does before `end`.
int firstAtStress(const TestRows &rows, double s0, double stress, int from, int end)
{
    for (int k = from; k < end; ++k) {
        const double f = rows.force.at(k);
        if (std::isfinite(f) && std::isfinite(rows.stretch.at(k)) && f / s0 >= stress)
            return k;
    }
    return -1;
}

// Stretch per minute between two rows, and per second over L0.
void rateBetween(const TestRows &rows, int a, int b, double l0, double *perMinute, double *perSecond)
{
    if (a < 0 || b <= a)
        return;
    const double seconds = rows.timeOf(b) - rows.timeOf(a);
    // A rise of 0.5 mm in 30 s gives 1 mm per minute, and with an L0 of 50 mm about 0.00033 per
    // second.
    const double mm = rows.stretch.at(b) - rows.stretch.at(a);
    *perMinute = mm / seconds * 60.0;
    if (std::isfinite(l0) && l0 > 0)
        *perSecond = mm / l0 / seconds;
}

}

MeasuredRates MeasuredRates::of(const TestRows &rows, const TestResults &results)
{
    MeasuredRates rates;
    const int end = qMin(rows.force.size(), rows.stretch.size());
    if (!std::isfinite(results.s0) || results.s0 <= 0 || results.fmRow < 0 || results.fmRow >= end
        || !std::isfinite(results.elasticLowerMPa) || !std::isfinite(results.elasticUpperMPa))
        return rates;
    // The end is exclusive, so the + 1 lets the Fm row itself match.
    const int lower = firstAtStress(rows, results.s0, results.elasticLowerMPa, 0, results.fmRow + 1);
    const int upper = lower < 0 ? -1
                                : firstAtStress(rows, results.s0, results.elasticUpperMPa, lower,
                                                results.fmRow + 1);
    rateBetween(rows, lower, upper, results.l0, &rates.elasticMmPerMin, &rates.elasticPerSecond);
    rateBetween(rows, upper, results.fmRow, results.l0, &rates.toFmMmPerMin, &rates.toFmPerSecond);
    return rates;
}
