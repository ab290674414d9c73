#include "quantitystatistics.h"

#include <algorithm>
#include <cmath>

QuantityStatistics QuantityStatistics::of(const QVector<double> &values)
{
    QuantityStatistics s;
    double sum = 0;
    for (double v : values) {
        if (!std::isfinite(v))
            continue;
        if (s.n == 0) {
            s.min = v;
            s.max = v;
        }
        s.min = std::min(s.min, v);
        s.max = std::max(s.max, v);
        sum += v;
        ++s.n;
    }
    if (s.n == 0)
        return s;
    s.mean = sum / s.n;
    if (s.n < 2)
        return s;
    // Two passes: the squares of the deviations, not of the values, so a
    // series of large, close values keeps its digits.
    double squares = 0;
    for (double v : values) {
        if (std::isfinite(v))
            squares += (v - s.mean) * (v - s.mean);
    }
    s.sd = std::sqrt(squares / (s.n - 1));
    if (s.mean != 0)
        s.cvPercent = 100.0 * s.sd / std::fabs(s.mean);
    return s;
}
