/*
 * Computes what the sensors of a simulated tensile test read at a given time. sampleAt folds the
 * time into one cycle, finds the crosshead travel for that part of the timeline, and gets phase
 * and force from the travel through loadPhaseAt and forceAtElongation. Noise is then added to
 * copies of these values, which SensorCalibration and toRaw turn into 16-bit counts. Nothing is
 * remembered between calls, so times may be asked for in any order and repeat exactly.
 */
#include "benchmodel.h"

#include "sensorcalibration.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {
// Crosshead speed while pulling and while returning, mm/s.
constexpr double PullSpeed = 0.5;
constexpr double ReturnSpeed = 2.0;
// Timeline of one cycle, s.
constexpr double RestBeforePull = 5.0;
constexpr double CrossheadRunOnAfterBreak = 1.0;
constexpr double ReturnStart = 90.0;
constexpr double Cycle = 120.0;

// Specimen: 4 mm rod (12.6 mm^2) seen through the bench's compliance.
constexpr double YieldElongation = 1.5;    // mm, end of the elastic line
constexpr double YieldForce = 3800.0;      // N, about 300 MPa
constexpr double HardeningStart = 3.0;     // mm, end of the yield plateau
constexpr double PeakElongation = 25.0;    // mm, where necking starts
constexpr double PeakForce = 5000.0;       // N, about 400 MPa
constexpr double BreakElongation = 33.0;   // mm
constexpr double BreakForce = 4000.0;      // N, just before the break

// Sensor noise amplitudes.
constexpr double ForceNoiseN = 3.0;
constexpr double StretchNoiseMm = 0.01;

// The pull takes 33 / 0.5 = 66 s, so the break comes at 71 s. The crosshead runs on to 33.5 mm and
// is back at 106.75 s.
constexpr double BreakTime = RestBeforePull + BreakElongation / PullSpeed;
constexpr double HoldElongation = BreakElongation + PullSpeed * CrossheadRunOnAfterBreak;
constexpr double ReturnEnd = ReturnStart + HoldElongation / ReturnSpeed;
// sampleAt tests these times in rising order, so changed constants must keep that order or a
// section would be cut short.
static_assert(ReturnStart > BreakTime + CrossheadRunOnAfterBreak, "hold after the break");
static_assert(ReturnEnd < Cycle, "rest after the return");
}

BenchModel::BenchModel(bool withNoise) : m_withNoise(withNoise) {}

double BenchModel::cycleSeconds()
{
    return Cycle;
}

// Each limit belongs to the phase it opens: 1.5 mm is already Yield and 33 mm already Broken.
// Negative travel counts as Elastic.
BenchModel::Phase BenchModel::loadPhaseAt(double elongationMm)
{
    if (elongationMm < YieldElongation)
        return Phase::Elastic;
    if (elongationMm < HardeningStart)
        return Phase::Yield;
    if (elongationMm < PeakElongation)
        return Phase::Hardening;
    if (elongationMm < BreakElongation)
        return Phase::Necking;
    return Phase::Broken;
}

// The sections meet without a jump until the break. At 14 mm x is 0.5 and the force 3800 + 1200 *
// 0.75 = 4700 N; at 29 mm it is 5000 - 1000 * 0.25 = 4750 N.
double BenchModel::forceAtElongation(double elongationMm)
{
    switch (loadPhaseAt(elongationMm)) {
    case Phase::Elastic:
        return std::max(0.0, elongationMm) * (YieldForce / YieldElongation);
    case Phase::Yield:
        return YieldForce;
    case Phase::Hardening: {
        // Rises with falling slope, flat at the peak.
        const double x = (elongationMm - HardeningStart) / (PeakElongation - HardeningStart);
        return YieldForce + (PeakForce - YieldForce) * (1.0 - (1.0 - x) * (1.0 - x));
    }
    case Phase::Necking: {
        const double x = (elongationMm - PeakElongation) / (BreakElongation - PeakElongation);
        return PeakForce - (PeakForce - BreakForce) * x * x;
    }
    default:
        return 0.0;
    }
}

BenchModel::Sample BenchModel::sampleAt(double seconds) const
{
    double t = std::fmod(seconds, Cycle);
    // fmod keeps the sign, so -10 s becomes 110 s.
    if (t < 0)
        t += Cycle;

    // Zeroed first, so branches that set no force leave it at 0 N.
    Sample sample{};
    if (t < RestBeforePull) {
        sample.phase = Phase::Resting;
        sample.elongationMm = 0.0;
    } else if (t < BreakTime) {
        sample.elongationMm = (t - RestBeforePull) * PullSpeed;
        sample.phase = loadPhaseAt(sample.elongationMm);
        sample.forceN = forceAtElongation(sample.elongationMm);
    } else if (t < ReturnStart) {
        sample.phase = Phase::Broken;
        sample.elongationMm = BreakElongation + std::min(t - BreakTime, CrossheadRunOnAfterBreak) * PullSpeed;
    } else if (t < ReturnEnd) {
        sample.phase = Phase::Returning;
        sample.elongationMm = HoldElongation - (t - ReturnStart) * ReturnSpeed;
    } else {
        sample.phase = Phase::Resting;
        sample.elongationMm = 0.0;
    }

    // Noise goes into these copies only; forceN and elongationMm stay the true values.
    double internalN = sample.forceN;
    double externalN = sample.forceN;
    double stretchMm = sample.elongationMm;
    if (m_withNoise) {
        // Each sensor has its own channel number, otherwise all three would swing together.
        internalN += ForceNoiseN * noise(t, 0);
        externalN += ForceNoiseN * noise(t, 1);
        stretchMm += StretchNoiseMm * noise(t, 2);
    }
    sample.forceRaw = toRaw(SensorCalibration::internalForceRaw(internalN));
    sample.forceExtRaw = toRaw(SensorCalibration::externalForceRaw(externalN));
    sample.stretchRaw = toRaw(SensorCalibration::stretchRaw(stretchMm));
    return sample;
}

// channel + 1 keeps the start value from being 0 at time 0 on channel 0, which the mixing would
// leave at 0 and so give -1.
double BenchModel::noise(double seconds, unsigned channel)
{
    // A new value each millisecond, the same for the same time.
    uint64_t x = static_cast<uint64_t>(std::llround(seconds * 1000.0)) * 0x9E3779B97F4A7C15ULL
                 + (channel + 1) * 0xBF58476D1CE4E5B9ULL;
    x ^= x >> 30;
    x *= 0xBF58476D1CE4E5B9ULL;
    x ^= x >> 27;
    x *= 0x94D049BB133111EBULL;
    x ^= x >> 31;
    // Sum of two uniforms: triangular, most values near 0.
    const double a = static_cast<double>(x & 0xFFFFFFFFULL) / 4294967295.0;
    const double b = static_cast<double>(x >> 32) / 4294967295.0;
    return a + b - 1.0;
}

// Limits before converting, because casting a double outside the range of int16_t is undefined:
// 40000 becomes 32767.
int16_t BenchModel::toRaw(double counts)
{
    const double rounded = std::round(counts);
    if (rounded > std::numeric_limits<int16_t>::max())
        return std::numeric_limits<int16_t>::max();
    if (rounded < std::numeric_limits<int16_t>::min())
        return std::numeric_limits<int16_t>::min();
    return static_cast<int16_t>(rounded);
}
