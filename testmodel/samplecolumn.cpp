/*
 * Fills a column from a list and searches it row by row; indexOf() compares with ==, so it never
 * finds NaN.
 */
#include "samplecolumn.h"

#include <algorithm>

SampleColumn::SampleColumn(std::initializer_list<double> values)
{
    for (double value : values)
        append(value);
}

int SampleColumn::indexOf(double value, int from) const
{
    for (int i = std::max(0, from); i < size(); ++i)
        if (at(i) == value)
            return i;
    return -1;
}
