/*
 * Checks values against a range whose sides may be open: an edge that is NaN or infinite sets no
 * limit.
 */
#include "acceptancelimit.h"

#include <cmath>

namespace {
// NaN differs from itself, so plain == would make two open limits unequal.
bool sameNumber(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || a == b;
}
}

bool AcceptanceLimit::hasMinimum() const
{
    return std::isfinite(minimum);
}

bool AcceptanceLimit::hasMaximum() const
{
    return std::isfinite(maximum);
}

bool AcceptanceLimit::accepts(double value) const
{
    if (!std::isfinite(value))
        return false;
    return (!hasMinimum() || value >= minimum) && (!hasMaximum() || value <= maximum);
}

bool AcceptanceLimit::operator==(const AcceptanceLimit &other) const
{
    return sameNumber(minimum, other.minimum) && sameNumber(maximum, other.maximum);
}
