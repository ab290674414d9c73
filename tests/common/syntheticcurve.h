#ifndef SYNTHETICCURVE_H
#define SYNTHETICCURVE_H

#include "testrecord.h"

#include <limits>

// An engineering stress-strain curve whose results are known in closed form,
// pulled at a set strain rate and read one row per 20 ms (or another period) through sensors of a
// given resolution with noise of a set number of counts.
//
// Continuous yielding: linear up to elasticLimit, then the plastic strain of
// Ramberg-Osgood, 0.002 · ((σ - elasticLimit) / (rp02 - elasticLimit))^n,
// up to Rm.
// Discontinuous yielding (upperYield > 0): linear up to ReH, a fall to a
// transient valley, a serrated Lüders plateau whose valleys lie at ReL, then
// hardening as the square root of the strain up to Rm.
// Both then neck (the stress falls to the fracture stress) and break.
class SyntheticCurve
{
public:
    struct Material
    {
        double eMPa = 70000;
        double rmMPa = 300;
        double uniformStrain = 0.12; // discontinuous only: strain at Rm
        double fractureStrain = 0.20;
        double fractureMPa = 240;
        // Continuous yielding.
        double elasticLimitMPa = 150;
        double rp02MPa = 240;
        double exponent = 8;
        // Discontinuous yielding.
        double upperYieldMPa = 0;
        double transientMPa = 0;
        double lowerYieldMPa = 0;
        double serrationMPa = 0;
        double luedersStrain = 0; // plateau ends here
    };

    struct Sensors
    {
        double forceStepN = 0.25;
        double stretchStepMm = 1.0 / 116.38;
        double noiseCounts = 1.0; // uniform in ±this many counts before rounding
        unsigned seed = 1;
    };

    struct Loading
    {
        double elasticRate = 0.0001; // 1/s up to switchStrain
        double plasticRate = 0.002;  // 1/s after it
        double switchStrain = 0.01;
        int restRows = 25;      // at zero force before the pull
        int rowsAfterBreak = 50;
        int missingForceEvery = 0;   // every n-th row without force (0: none)
        int missingStretchEvery = 0; // every n-th row without stretch
        double stretchOffsetMm = 0;  // reading of the stretch sensor at zero extension
        double slackStrain = 0;      // taken up at zero force before the specimen carries the load
        double rowSeconds = TestRows::SlotSeconds; // time between two rows
    };

    SyntheticCurve(const Material &material, const Loading &loading, const Sensors &sensors);

    // The materials of the validation.
    // Aluminium wire: linear to 150 MPa, Rp0.2 240 MPa, Rm 300 MPa, At 20 %.
    static Material aluminium();
    // High-strength steel strip: little hardening, short necking.
    static Material steelStrip();
    // Mild steel wire: ReH 320 MPa, ReL 300 MPa (serrations of the given
    // height after a transient valley), Rm 420 MPa.
    static Material mildSteel(double transientMPa = 285, double serrationMPa = 6);
    static Specimen round(double d0, double l0);

    TestRows rows(double s0, double l0) const;

    // Closed-form results.
    double stressAt(double strain) const; // MPa, intact part
    double proofStrength(double offsetPercent) const;
    double plasticStrainOf(double stress) const; // continuous yielding
    double uniformStrain() const;
    const Material &material() const { return m_material; }
    // First row at or past the fracture strain: the row before it is the last intact one.
    int fractureRow() const;

    static constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

private:
    bool discontinuous() const { return m_material.upperYieldMPa > 0; }
    double strainOfStress(double stress) const; // continuous rising part
    double yieldPlateauStress(double strain) const;
    double strainAtTime(double seconds) const;

    Material m_material;
    Loading m_loading;
    Sensors m_sensors;
};

#endif
