#ifndef QUANTITYSTATISTICS_H
#define QUANTITYSTATISTICS_H

#include <QVector>

#include <limits>

// The statistics of one result over a series' valid tests. The standard
// deviation is the sample's (n − 1); with fewer than two values it, and the
// coefficient of variation, are NaN, as is the coefficient for a mean of 0.
struct QuantityStatistics
{
    int n = 0;
    double mean = std::numeric_limits<double>::quiet_NaN();
    double sd = std::numeric_limits<double>::quiet_NaN();
    double cvPercent = std::numeric_limits<double>::quiet_NaN();
    double min = std::numeric_limits<double>::quiet_NaN();
    double max = std::numeric_limits<double>::quiet_NaN();

    // Values that are not numbers are left out.
    static QuantityStatistics of(const QVector<double> &values);
};

#endif
