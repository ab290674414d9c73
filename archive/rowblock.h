#ifndef ROWBLOCK_H
#define ROWBLOCK_H

#include "testrecord.h"

#include <QByteArray>

// A run of consecutive rows packed into one BLOB: the forces, then the
// stretches, then (only when any was read) the external forces, each an
// IEEE double in little-endian order, NaN for a missing value. One row costs
// 16 or 24 bytes, so an eight-hour test stays small and opens fast.
namespace RowBlock {

// Rows [from, from + count) of rows.
QByteArray encode(const TestRows &rows, int from, int count);
// Writes a block of count rows into rows at row `at`; rows must be large enough.
// False when the data does not hold count rows.
bool decode(const QByteArray &data, int count, TestRows *rows, int at);

}

#endif
