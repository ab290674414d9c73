#ifndef ACCEPTANCELIMIT_H
#define ACCEPTANCELIMIT_H

#include <limits>

// A result's acceptance range: a minimum, a maximum, both or neither (NaN
// where a side is open). Both edges belong to the range.
struct AcceptanceLimit
{
    double minimum = std::numeric_limits<double>::quiet_NaN();
    double maximum = std::numeric_limits<double>::quiet_NaN();

    bool hasMinimum() const;
    bool hasMaximum() const;
    bool isSet() const { return hasMinimum() || hasMaximum(); }
    // A value that is not a number is never accepted.
    bool accepts(double value) const;

    bool operator==(const AcceptanceLimit &other) const;
};

#endif
