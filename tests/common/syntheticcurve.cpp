/*
 * Computes an artificial tensile test, from a stress-strain curve to the rows its sensors would
 * record. discontinuous() chooses between a smooth power-law curve and one with an upper yield
 * point and a serrated plateau; both end in necking down to the fracture. rows() walks through
 * time: strainAtTime gives the travel, stressAt the stress, and noise and rounding turn them into
 * force and stretch. The constructor may adjust the elastic rate, so the timing has to be read
 * from m_loading, not from the Loading passed in.
 */
#include "syntheticcurve.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace {
// Shape of the yield phenomenon, in strain.
constexpr double DropStrain = 0.0002;     // ReH to the transient valley
constexpr double RecoveryStrain = 0.0003; // transient valley to the first serration's top
constexpr double SerrationPeriod = 0.002;
// Share of the fall from Rm to the fracture stress that is linear in the strain;
// the rest is quadratic, so the curve has a clear peak at Rm.
constexpr double NeckingLinearShare = 0.3;
// The row after the fracture still shows part of the force.
constexpr double FractureRowShare = 0.4;
}

SyntheticCurve::SyntheticCurve(const Material &material, const Loading &loading,
                               const Sensors &sensors)
    : m_material(material), m_loading(loading), m_sensors(sensors)
{
    if (discontinuous()) {
        // Let a row fall on ReH itself, as a sharp peak is read by some row.
        const double peakStrain = m_material.upperYieldMPa / m_material.eMPa;
        // A peak at strain 0.00152 with 0.0001 per row is 15.2 rows away; that becomes 15 rows of
        // about 0.0001016. At least one row keeps the division below valid.
        const double rows =
            std::max(1.0, std::round(peakStrain / (m_loading.rowSeconds * m_loading.elasticRate)));
        m_loading.elasticRate = peakStrain / (m_loading.rowSeconds * rows);
    }
}

// uniformStrain is not set, as on the smooth curve it follows from Rm: 300 / 70000 + 0.002 * (150
// / 90)^8, about 0.123. It has to stay below fractureStrain.
SyntheticCurve::Material SyntheticCurve::aluminium()
{
    Material m;
    m.eMPa = 70000;
    m.elasticLimitMPa = 150;
    m.rp02MPa = 240;
    m.exponent = 8;
    m.rmMPa = 300;
    m.fractureStrain = 0.20;
    m.fractureMPa = 240;
    return m;
}

SyntheticCurve::Material SyntheticCurve::steelStrip()
{
    Material m;
    m.eMPa = 200000;
    m.elasticLimitMPa = 250;
    m.rp02MPa = 350;
    m.exponent = 10;
    m.rmMPa = 380;
    m.fractureStrain = 0.07;
    m.fractureMPa = 300;
    return m;
}

// The serrations rise from ReL, so serrationMPa = 10 makes the plateau swing between 300 and 310
// MPa.
SyntheticCurve::Material SyntheticCurve::mildSteel(double transientMPa, double serrationMPa)
{
    Material m;
    m.eMPa = 210000;
    m.upperYieldMPa = 320;
    m.transientMPa = transientMPa;
    m.lowerYieldMPa = 300;
    m.serrationMPa = serrationMPa;
    m.luedersStrain = 0.02;
    m.rmMPa = 420;
    m.uniformStrain = 0.18;
    m.fractureStrain = 0.26;
    m.fractureMPa = 330;
    return m;
}

Specimen SyntheticCurve::round(double d0, double l0)
{
    Specimen s;
    s.shape = Specimen::Shape::Round;
    s.d0 = d0;
    s.gaugeLength = l0;
    return s;
}

double SyntheticCurve::plasticStrainOf(double stress) const
{
    const Material &m = m_material;
    // Below the limit the base of the power would be negative, and pow gives NaN for that with a
    // fractional exponent.
    if (stress <= m.elasticLimitMPa)
        return 0.0;
    // At rp02MPa the ratio is 1 and the plastic strain exactly 0.002, so the curve passes through
    // its Rp0.2.
    return 0.002 * std::pow((stress - m.elasticLimitMPa) / (m.rp02MPa - m.elasticLimitMPa), m.exponent);
}

double SyntheticCurve::strainOfStress(double stress) const
{
    return stress / m_material.eMPa + plasticStrainOf(stress);
}

double SyntheticCurve::uniformStrain() const
{
    return discontinuous() ? m_material.uniformStrain : strainOfStress(m_material.rmMPa);
}

// Inverts plasticStrainOf. For aluminium an offset of 0.2 % gives 240 MPa and 0.1 % gives 150 + 90
// * 0.5^(1/8), about 232.5 MPa.
double SyntheticCurve::proofStrength(double offsetPercent) const
{
    if (discontinuous())
        return NaN;
    const Material &m = m_material;
    return m.elasticLimitMPa
           + (m.rp02MPa - m.elasticLimitMPa) * std::pow(offsetPercent / 0.2, 1.0 / m.exponent);
}

// Holds only from the peak to the end of the plateau; stressAt calls it for that range alone. Each
// piece starts at the stress where the one before it ends, so there are no jumps.
double SyntheticCurve::yieldPlateauStress(double strain) const
{
    const Material &m = m_material;
    const double peak = m.upperYieldMPa / m.eMPa;
    const double top = m.lowerYieldMPa + m.serrationMPa;
    if (strain < peak + DropStrain)
        return m.upperYieldMPa + (m.transientMPa - m.upperYieldMPa) * (strain - peak) / DropStrain;
    const double serrationsStart = peak + DropStrain + RecoveryStrain;
    if (strain < serrationsStart)
        return m.transientMPa + (top - m.transientMPa) * (strain - peak - DropStrain) / RecoveryStrain;
    // Fall from the top, a flat valley at ReL, rise back to the top.
    const double phase = std::fmod(strain - serrationsStart, SerrationPeriod) / SerrationPeriod;
    if (phase < 0.35)
        return top - m.serrationMPa * phase / 0.35;
    if (phase < 0.65)
        return m.lowerYieldMPa;
    return m.lowerYieldMPa + m.serrationMPa * (phase - 0.65) / 0.35;
}

double SyntheticCurve::stressAt(double strain) const
{
    const Material &m = m_material;
    const double uniform = uniformStrain();
    if (strain >= uniform) {
        // y runs from 0 at Rm to 1 at the fracture. Halfway the fall is 0.3 * 0.5 + 0.7 * 0.25 =
        // 0.325 of the whole, so aluminium stands at 300 - 60 * 0.325 = 280.5 MPa.
        const double y = (strain - uniform) / (m.fractureStrain - uniform);
        return m.rmMPa
               - (m.rmMPa - m.fractureMPa) * (NeckingLinearShare * y + (1 - NeckingLinearShare) * y * y);
    }
    if (discontinuous()) {
        const double peak = m.upperYieldMPa / m.eMPa;
        if (strain <= peak)
            return m.eMPa * strain;
        // The plateau ends in the middle of a valley, where hardening starts from ReL.
        const double serrationsStart = peak + DropStrain + RecoveryStrain;
        // For mildSteel the serrations start near 0.00202; 8 whole periods fit before 0.02, so the
        // plateau ends 8.5 periods on, near 0.01902. At half a period the stress is ReL.
        const double periods = std::floor((m.luedersStrain - serrationsStart) / SerrationPeriod);
        const double plateauEnd = serrationsStart + (periods + 0.5) * SerrationPeriod;
        if (strain < plateauEnd)
            return yieldPlateauStress(strain);
        // Starts from ReL and reaches Rm exactly at the uniform strain, where the necking branch
        // takes over.
        return m.lowerYieldMPa
               + (m.rmMPa - m.lowerYieldMPa) * std::sqrt((strain - plateauEnd) / (uniform - plateauEnd));
    }
    if (strain * m.eMPa <= m.elasticLimitMPa)
        return m.eMPa * strain;
    // Newton from above: the strain is convex and rising in the stress, so the
    // steps approach the root from one side.
    double stress = std::min(m.rmMPa, m.eMPa * strain);
    // Solves strainOfStress(stress) = strain, which has no closed form for the stress; 60 steps
    // are the upper limit.
    for (int i = 0; i < 60; ++i) {
        const double f = strainOfStress(stress) - strain;
        if (std::abs(f) < 1e-15)
            break;
        const double x = (stress - m.elasticLimitMPa) / (m.rp02MPa - m.elasticLimitMPa);
        const double slope = 1.0 / m.eMPa
                             + 0.002 * m.exponent * std::pow(x, m.exponent - 1)
                                   / (m.rp02MPa - m.elasticLimitMPa);
        // Held at the elastic limit, so that x is not negative in the next step's pow.
        stress = std::max(m.elasticLimitMPa, stress - f / slope);
    }
    return stress;
}

double SyntheticCurve::strainAtTime(double seconds) const
{
    if (seconds <= 0)
        return 0.0;
    // Up to switchStrain the elastic rate holds, then the plastic one; the second branch goes on
    // from switchStrain, so the strain does not jump.
    const double switchTime = m_loading.switchStrain / m_loading.elasticRate;
    if (seconds <= switchTime)
        return m_loading.elasticRate * seconds;
    return m_loading.switchStrain + m_loading.plasticRate * (seconds - switchTime);
}

int SyntheticCurve::fractureRow() const
{
    // Uses the same time and slack as rows(), so k is the index of the first broken row there. The
    // loop ends only if the strain goes on growing.
    int k = 0;
    while (strainAtTime((k - m_loading.restRows) * m_loading.rowSeconds) - m_loading.slackStrain
           < m_material.fractureStrain)
        ++k;
    return k;
}

TestRows SyntheticCurve::rows(double s0, double l0) const
{
    std::mt19937 generator(m_sensors.seed);
    std::uniform_real_distribution<double> noise(-m_sensors.noiseCounts, m_sensors.noiseCounts);
    // Noise is added in sensor counts before rounding, so a reading stays a whole multiple of the
    // step: without noise 10.3 at a step of 0.5 reads 10.5.
    auto read = [&](double value, double step) { return std::round(value / step + noise(generator)) * step; };

    TestRows rows;
    int afterBreak = -1;
    // afterBreak stays -1 up to the break and is 0 on the fracture row, so rowsAfterBreak = 3
    // gives that row and three more.
    for (int k = 0; afterBreak < m_loading.rowsAfterBreak; ++k) {
        const double travel = strainAtTime((k - m_loading.restRows) * m_loading.rowSeconds);
        // While slack is taken up the specimen carries no strain, but the stretch below already
        // follows the whole travel.
        const double strain = std::max(0.0, travel - m_loading.slackStrain);
        double stress;
        if (strain < m_material.fractureStrain) {
            stress = stressAt(strain);
        } else {
            ++afterBreak;
            stress = afterBreak == 0 ? FractureRowShare * m_material.fractureMPa : 0.0;
        }
        // Both readings are drawn before any is replaced by NaN, so leaving values out does not
        // shift the noise of the other rows.
        double force = read(stress * s0, m_sensors.forceStepN);
        double stretch = read(m_loading.stretchOffsetMm + travel * l0, m_sensors.stretchStepMm);
        // Every 5th means rows 0, 5, 10 and so on, the first row included; 0 turns this off.
        if (m_loading.missingForceEvery > 0 && k % m_loading.missingForceEvery == 0)
            force = NaN;
        if (m_loading.missingStretchEvery > 0 && k % m_loading.missingStretchEvery == 0)
            stretch = NaN;
        rows.force.append(force);
        rows.stretch.append(stretch);
        // There is no external force here; NaN keeps the three series equally long.
        rows.forceExt.append(NaN);
    }
    return rows;
}
