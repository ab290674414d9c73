#ifndef LIVESERIES_H
#define LIVESERIES_H

#include "calibrationconstants.h"
#include "rowssnapshot.h"

#include <functional>

// How the results read the window's series, whatever stores them: a row
// count and each row's values (NaN where missing), and the force and
// stretch so far as a snapshot for the worker thread, and the calibration
// in force. GUI thread only.
struct LiveSeries
{
    std::function<int()> rows;
    std::function<double(int)> force;    // N
    std::function<double(int)> stretch;  // mm
    std::function<double(int)> forceExt; // N
    std::function<double(int)> tension;  // MPa
    std::function<double(int)> time;     // s
    std::function<RowsSnapshot()> snapshot;
    // The constants the rows were converted with, for the report.
    std::function<CalibrationConstants()> calibration;
};

#endif
