#ifndef ROWBLOCK_H
#define ROWBLOCK_H

#include "testrecord.h"

#include <QByteArray>

#include <cmath>

// A run of consecutive rows packed into one BLOB: the forces, then the
// stretches, then (only when any was read) the external forces, each an
// IEEE double in little-endian order, NaN for a missing value. One row costs
// 16 or 24 bytes, so an eight-hour test stays small and opens fast.
namespace RowBlock {

// No sensor of a bench reads a force in N or a stretch in mm beyond this;
// a stored value past it comes from a damaged file.
constexpr double MaxMagnitude = 1e9;

// Rows [from, from + count) of rows.
QByteArray encode(const TestRows &rows, int from, int count);
// Whether data is a block of count rows (count above 0), checked before
// anything is allocated for it.
bool holds(const QByteArray &data, int count);
// Writes a block of count rows into rows at row `at`. The block must hold
// them (holds()) and rows must be large enough.
void decode(const QByteArray &data, int count, TestRows *rows, int at);
enum class Column { Force, Stretch, ExternalForce };
// Rows [from, from + n) of one column of a block of count rows that holds()
// them, into out; an external force the block does not hold is missing.
void decodeColumn(const QByteArray &data, int count, Column column, int from, int n, double *out);
// The value, or missing (NaN) where no sensor reads it: infinite or beyond MaxMagnitude.
inline double sensibleOrMissing(double value)
{
    return std::fabs(value) <= MaxMagnitude ? value : std::nan("");
}
// Turns the values no sensor reads into missing ones; returns how many there were.
int dropAbsurd(TestRows *rows);

}

#endif
