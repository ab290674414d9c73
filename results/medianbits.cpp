#include "medianbits.h"

#include <algorithm>
#include <cstring>

uint64_t MedianBits::of(uint64_t *values, int count)
{
    constexpr int DigitBits = 11;
    constexpr uint32_t Digits = 1u << DigitBits;
    // Interleaved tables, so that runs of equal digits do not wait on one counter.
    constexpr int Tables = 4;
    // Below this many left, a partial sort is quicker than another pass.
    constexpr uint32_t FewLeft = 64;
    uint32_t counts[Tables][Digits];
    uint32_t rank = uint32_t(count / 2);
    uint32_t left = uint32_t(count);
    for (int shift = 64 - DigitBits; left > FewLeft; shift = std::max(0, shift - DigitBits)) {
        std::memset(counts, 0, sizeof counts);
        for (uint32_t i = 0; i < left; ++i)
            ++counts[i % Tables][(values[i] >> shift) & (Digits - 1)];
        uint32_t digit = 0;
        for (;; ++digit) {
            const uint32_t inDigit = counts[0][digit] + counts[1][digit] + counts[2][digit] + counts[3][digit];
            if (rank < inDigit)
                break;
            rank -= inDigit;
        }
        // Kept in place, without a branch on which are kept.
        uint32_t kept = 0;
        for (uint32_t i = 0; i < left; ++i) {
            const uint64_t value = values[i];
            values[kept] = value;
            kept += ((value >> shift) & (Digits - 1)) == digit ? 1 : 0;
        }
        left = kept;
        // Every digit known: those left are equal.
        if (shift == 0)
            return values[0];
    }
    std::nth_element(values, values + rank, values + left);
    return values[rank];
}
