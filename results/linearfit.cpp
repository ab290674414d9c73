/*
 * Fits in two passes, first the means, then the sums of deviations from them; an early return
 * leaves valid false.
 */
#include "linearfit.h"

LinearFit LinearFit::over(const double *x, const double *y, int first, int last)
{
    LinearFit fit;
    fit.points = last - first + 1;
    if (fit.points < 2)
        return fit;
    // Centred sums: the values of long tests are large beside their spread.
    double mx = 0, my = 0;
    for (int i = first; i <= last; ++i) {
        mx += x[i];
        my += y[i];
    }
    mx /= fit.points;
    my /= fit.points;
    double sxx = 0, sxy = 0;
    for (int i = first; i <= last; ++i) {
        const double dx = x[i] - mx;
        sxx += dx * dx;
        sxy += dx * (y[i] - my);
    }
    // With sxx zero there is no slope to divide out; the negated test also stops NaN.
    if (!(sxx > 0))
        return fit;
    fit.slope = sxy / sxx;
    fit.intercept = my - fit.slope * mx;
    fit.valid = true;
    return fit;
}
