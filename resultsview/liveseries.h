#ifndef LIVESERIES_H
#define LIVESERIES_H

#include "rowssnapshot.h"

#include <functional>

// How the results read the window's series, whatever stores them: a row
// count and each row's values (NaN where missing), and the force and
// stretch so far as a snapshot for the worker thread. GUI thread only.
struct LiveSeries
{
    std::function<int()> rows;
    std::function<double(int)> force;    // N
    std::function<double(int)> stretch;  // mm
    std::function<double(int)> forceExt; // N
    std::function<double(int)> tension;  // MPa
    std::function<RowsSnapshot()> snapshot;
};

#endif
