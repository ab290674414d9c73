#ifndef MEDIANBITS_H
#define MEDIANBITS_H

#include <cstdint>

// The median of millions of unsigned values (the bits of non-negative
// doubles order as the numbers do), by their digits from the top: each pass
// counts one digit and keeps only the values with the median's, so noisy
// readings with their many equal values are neither partly sorted nor
// compared one by one.
struct MedianBits
{
    // The value of rank count / 2 from 0, the one nth_element places in the
    // middle; count > 0. The values are reordered.
    static uint64_t of(uint64_t *values, int count);
};

#endif
