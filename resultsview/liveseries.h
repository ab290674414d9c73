#ifndef LIVESERIES_H
#define LIVESERIES_H

#include <functional>

// How the results read the window's series, whatever stores them: a row
// count and each row's values (NaN where missing). GUI thread only.
struct LiveSeries
{
    std::function<int()> rows;
    std::function<double(int)> force;    // N
    std::function<double(int)> stretch;  // mm
    std::function<double(int)> forceExt; // N
    std::function<double(int)> tension;  // MPa
};

#endif
