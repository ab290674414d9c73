#ifndef RECORDEDROWS_H
#define RECORDEDROWS_H

#include "chunkedcolumn.h"
#include "rowssnapshot.h"
#include "testrecord.h"

// A test's rows as the window records them, handed on as its snapshot; the
// columns are gone by then, as after the window clears them.
inline RowsSnapshot recordedRows(const TestRows &rows)
{
    ChunkedColumn<double> force;
    ChunkedColumn<double> stretch;
    force.append(rows.force);
    stretch.append(rows.stretch);
    return RowsSnapshot{force.snapshot(), stretch.snapshot()};
}

#endif
