#ifndef MEASUREDRATES_H
#define MEASUREDRATES_H

#include <limits>

struct TestResults;
struct TestRows;

// The speeds a test was run at, measured from its recording: the crosshead
// speed (the stretch's rise per minute) and the strain rate (per second,
// with L0) over the elastic range E was fitted in, and over the range from
// its top to Fm, so a reader of the report sees whether the standard's
// range was kept. NaN where the recording does not give the range.
struct MeasuredRates
{
    double elasticMmPerMin = std::numeric_limits<double>::quiet_NaN();
    double elasticPerSecond = std::numeric_limits<double>::quiet_NaN();
    double toFmMmPerMin = std::numeric_limits<double>::quiet_NaN();
    double toFmPerSecond = std::numeric_limits<double>::quiet_NaN();

    static MeasuredRates of(const TestRows &rows, const TestResults &results);
};

#endif
