/*
 * Adds values to the column one chunk's share at a time and finds a value by a search from the
 * front.
 */
#include "samplecolumn.h"

#include <algorithm>
#include <cstring>

SampleColumn::SampleColumn(std::initializer_list<double> values)
{
    for (double value : values)
        append(value);
}

void SampleColumn::append(const double *values, int n)
{
    while (n > 0) {
        int granted = 0;
        // May grant fewer than n, so the loop moves on by what was granted and asks again.
        double *space = m_values.appendSpace(n, &granted);
        std::memcpy(space, values, size_t(granted) * sizeof(double));
        values += granted;
        n -= granted;
    }
}

// Gives -1 when nothing matches, which includes every search for NaN.
int SampleColumn::indexOf(double value, int from) const
{
    for (int i = std::max(0, from); i < size(); ++i)
        if (at(i) == value)
            return i;
    return -1;
}
