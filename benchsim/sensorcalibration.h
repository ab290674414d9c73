#ifndef SENSORCALIBRATION_H
#define SENSORCALIBRATION_H

#include "benchconstants.h"

#include <cstdint>

// The simulated sensors' calibration. These numbers match the shipped
// runtime/work/settings.ini, so the program shows the model's newtons and
// millimetres; a test checks them against that file.
namespace SensorCalibration {
constexpr double InternalKerroin = 0.5;
constexpr double Kulmakerroin = 0.5;
constexpr double KohdistusArvo = 12.5;  // N
constexpr double ExternalKerroin = 0.25; // N per raw count
constexpr double ForceExtSensorZeropoint = 817.0; // minus the external raw count at no load
constexpr double StretchSensorZeropoint = 1000.0; // raw count at zero elongation

// Built-in sensor: the program computes F = KohdistusArvo - raw * Kulmakerroin * InternalKerroin.
inline double internalForceRaw(double newtons)
{
    return (KohdistusArvo - newtons) / (Kulmakerroin * InternalKerroin);
}
// External sensor: the program computes F = (raw + ForceExtSensorZeropoint) * ExternalKerroin.
inline double externalForceRaw(double newtons)
{
    return newtons / ExternalKerroin - ForceExtSensorZeropoint;
}
// Stretch sensor: the program computes mm = (raw - StretchSensorZeropoint) / 116.38.
inline double stretchRaw(double millimetres)
{
    return StretchSensorZeropoint + millimetres * Bench::StretchCountsPerMm;
}
}

#endif
