#ifndef TESTRESULTS_H
#define TESTRESULTS_H

#include "resultvalue.h"

#include <QMetaType>
#include <QString>
#include <QVector>

#include <limits>

// The results of one tensile test, each in the unit its name gives, and what
// they were computed from.
struct TestResults
{
    // Stable keys, also those of the JSON form.
    enum class Quantity { Fm, Rm, ReH, ReL, Rp, E, Ag, Agt, At, A, BreakForce, BreakRow };

    ResultValue fmN;
    ResultValue rmMPa;
    ResultValue rehMPa;
    ResultValue relMPa;
    ResultValue rpMPa; // at proofOffsetPercent
    ResultValue eGPa;
    ResultValue agPercent;
    ResultValue agtPercent;
    ResultValue atPercent;
    ResultValue aPercent;
    ResultValue breakForceN;
    ResultValue breakRow; // row of the test (slot), the last one that carried the load

    // Inputs and where the quantities were found.
    double s0 = std::numeric_limits<double>::quiet_NaN(); // mm²
    double l0 = std::numeric_limits<double>::quiet_NaN(); // mm
    double proofOffsetPercent = 0.2;
    bool elasticBoundsSet = false;
    double elasticLowerMPa = std::numeric_limits<double>::quiet_NaN(); // range E was fitted over
    double elasticUpperMPa = std::numeric_limits<double>::quiet_NaN();
    // Extension of the corrected origin past the first row, mm; NaN when the
    // elongations count from the first row.
    double originMm = std::numeric_limits<double>::quiet_NaN();
    int fmRow = -1;            // row of Fm
    int rehRow = -1;           // rows of ReH and ReL, -1 without them
    int relRow = -1;
    int breakDetectedRow = -1; // first row below the break limit
    int validRows = 0;         // rows with both force and stretch

    static QVector<Quantity> all();
    const ResultValue &value(Quantity q) const;
    ResultValue &value(Quantity q);
    // "Fm_N", "Rm_MPa", "Rp02_MPa" (with the offset), ... as used in JSON.
    QString key(Quantity q) const;
    // "Fm", "Rm", "Rp0.2" (with the offset, "Rp0,2" in Finnish), ... for people.
    QString label(Quantity q) const;
    // "N", "MPa", "GPa", "%", "" (row).
    static QString unit(Quantity q);
    // Significant decimals for display.
    static int decimals(Quantity q);
    // "5000.0", "not present", "not determined"
    QString displayText(Quantity q) const;

    bool operator==(const TestResults &other) const;
    bool operator!=(const TestResults &other) const { return !(*this == other); }
};

Q_DECLARE_METATYPE(TestResults)

#endif
