#ifndef OVERLAYCURVE_H
#define OVERLAYCURVE_H

#include <QPolygonF>

#include <limits>

struct TestResults;
struct TestRows;

// One test's curve as a series lays it over the others: extension in mm
// against force in N up to the break, thinned to a few thousand points so
// fifty eight-hour tests fit in memory at once, with what turns it into
// stress and strain.
struct OverlayCurve
{
    static constexpr int MaxPoints = 3000;

    int number = 0; // the specimen's number in the series
    bool valid = true;
    QPolygonF points;
    double s0 = std::numeric_limits<double>::quiet_NaN(); // mm²
    double l0 = std::numeric_limits<double>::quiet_NaN(); // mm

    // From the test's rows and its results (for S0, L0 and the break).
    static OverlayCurve of(int number, bool valid, const TestRows &rows, const TestResults &results);
    bool hasStress() const;
};

#endif
