/*
 * Maps computed results back to points on the drawn curve. Both locate overloads wrap their rows
 * in a small adapter and run the same template, so a whole test and a recording follow one rule.
 * Rm, ReH, ReL and the break are looked up by the row the results carry. The proof point has to be
 * searched for, since its result holds a stress but no row.
 */
#include "resultpoints.h"

#include "rowssnapshot.h"
#include "testrecord.h"

#include <cmath>
#include <algorithm>

namespace {
bool sameNumber(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

// The two ways rows come: a whole test's vectors, a recording's snapshot.
struct VectorRows
{
    const TestRows &rows;
    // The shorter vector sets the size, so a row that lacks its partner value is never read.
    int size() const { return std::min(rows.force.size(), rows.stretch.size()); }
    double force(int k) const { return rows.force[k]; }
    double stretch(int k) const { return rows.stretch[k]; }
};

struct SnapshotRows
{
    const RowsSnapshot &rows;
    int size() const { return rows.size(); }
    double force(int k) const { return rows.force.at(k); }
    double stretch(int k) const { return rows.stretch.at(k); }
};

template <typename Rows>
ResultPoints::Point pointAt(const Rows &rows, const TestResults &results, int row, double origin)
{
    ResultPoints::Point p;
    // A row of -1 ends here and comes back as an invalid point.
    if (row < 0 || row >= rows.size())
        return p;
    const double f = rows.force(row);
    const double s = rows.stretch(row);
    if (!std::isfinite(f) || !std::isfinite(s))
        return p;
    p.valid = true;
    p.row = row;
    p.forceN = f;
    p.stressMPa = f / results.s0; // NaN without S0
    p.strainPercent = 100.0 * (s - origin) / results.l0;
    return p;
}

template <typename Rows>
ResultPoints locateIn(const Rows &rows, const TestResults &results)
{
    ResultPoints points;
    const int n = rows.size();
    int first = 0;
    while (first < n && !(std::isfinite(rows.force(first)) && std::isfinite(rows.stretch(first))))
        ++first;
    if (first >= n)
        return points;
    const double origin = rows.stretch(first);

    points.rm = pointAt(rows, results, results.fmRow, origin);
    points.reh = pointAt(rows, results, results.rehRow, origin);
    points.rel = pointAt(rows, results, results.relRow, origin);
    if (results.breakRow.isDetermined())
        points.fracture = pointAt(rows, results, int(results.breakRow.value()), origin);

    // The first row whose plastic strain from the corrected origin reaches
    // the offset, up to Fm.
    if (results.rpMPa.isDetermined() && results.eGPa.isDetermined()) {
        const double eMPa = results.eGPa.value() * 1000.0;
        // Plotted strain counts from the first row, so the origin's shift is added to the
        // threshold: 0.05 mm on an L0 of 50 mm adds 0.1, and an offset of 0.2 becomes 0.3.
        const double corrected = std::isfinite(results.originMm) ? 100.0 * results.originMm / results.l0 : 0.0;
        const double offset = results.proofOffsetPercent + corrected;
        for (int k = first; k <= results.fmRow && k < n; ++k) {
            const ResultPoints::Point p = pointAt(rows, results, k, origin);
            // Strain less its elastic part: 0.5 % at 420 MPa with E of 210000 MPa leaves 0.5 - 0.2
            // = 0.3. NaN strain or stress makes the comparison false, so such a row is passed
            // over.
            if (p.valid && p.strainPercent - 100.0 * p.stressMPa / eMPa >= offset) {
                points.rp = p;
                break;
            }
        }
    }
    return points;
}
}

ResultPoints ResultPoints::locate(const TestRows &rows, const TestResults &results)
{
    return locateIn(VectorRows{rows}, results);
}

ResultPoints ResultPoints::locate(const RowsSnapshot &rows, const TestResults &results)
{
    return locateIn(SnapshotRows{rows}, results);
}

bool ResultPoints::Point::operator==(const Point &other) const
{
    return valid == other.valid && row == other.row && sameNumber(forceN, other.forceN)
           && sameNumber(stressMPa, other.stressMPa) && sameNumber(strainPercent, other.strainPercent);
}
