#ifndef RESULTOPTIONS_H
#define RESULTOPTIONS_H

#include <QMetaType>

#include <cmath>
#include <limits>

// How the results are computed; the defaults are those of a usual test.
struct ResultOptions
{
    static constexpr double DefaultProofOffsetPercent = 0.2;
    static constexpr double DefaultBreakDropPercent = 10.0;
    static constexpr double DefaultBreakMinimumForceN = 100.0;

    // Plastic extension of the proof strength, % of L0 (0.2 gives Rp0.2).
    double proofOffsetPercent = DefaultProofOffsetPercent;
    // Stress bounds for E in MPa; both finite: E is fitted between them,
    // otherwise the elastic part is found from the curve.
    double elasticLowerMPa = std::numeric_limits<double>::quiet_NaN();
    double elasticUpperMPa = std::numeric_limits<double>::quiet_NaN();
    // A break is a fall of the force below this share of Fm ...
    double breakDropPercent = DefaultBreakDropPercent;
    // ... once the force has passed this, N.
    double breakMinimumForceN = DefaultBreakMinimumForceN;

    bool hasElasticBounds() const
    {
        return std::isfinite(elasticLowerMPa) && std::isfinite(elasticUpperMPa)
               && elasticUpperMPa > elasticLowerMPa;
    }
};

Q_DECLARE_METATYPE(ResultOptions)

#endif
