#ifndef RESULTPOINTS_H
#define RESULTPOINTS_H

#include "testresults.h"

#include <QMetaType>

struct RowsSnapshot;
struct TestRows;

// Where on the curve the results lie, so plots can mark them: Rp at the
// crossing of the offset line, Rm at Fm, ReH and ReL, the break at its row.
// Strains count from the first row, as the plots draw the curve.
struct ResultPoints
{
    struct Point
    {
        bool valid = false;
        int row = -1;
        double forceN = 0;
        double stressMPa = 0;   // NaN without S0
        double strainPercent = 0; // NaN without L0

        // The same point; NaN matches NaN (both not known).
        bool operator==(const Point &other) const;
    };

    Point rp;
    Point rm;
    Point fracture;
    Point reh;
    Point rel;

    static ResultPoints locate(const TestRows &rows, const TestResults &results);
    static ResultPoints locate(const RowsSnapshot &rows, const TestResults &results);

    bool operator==(const ResultPoints &other) const
    {
        return rp == other.rp && rm == other.rm && fracture == other.fracture && reh == other.reh
               && rel == other.rel;
    }
};

Q_DECLARE_METATYPE(ResultPoints)

#endif
