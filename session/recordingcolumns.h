#ifndef RECORDINGCOLUMNS_H
#define RECORDINGCOLUMNS_H

#include "rowssnapshot.h"
#include "samplecolumn.h"
#include "tensioncolumn.h"
#include "ticktimecolumn.h"

// The recording: one row per slot of the reader (20 ms, or the PLC's cycle),
// NaN where a value was not read in its slot. Time and tension are computed from the row. Views and workers
// read the columns in place; only the session writes them.
struct RecordingColumns
{
    // rowSeconds: the period of the rows the reader makes.
    explicit RecordingColumns(double rowSeconds);
    RecordingColumns(const RecordingColumns &) = delete;
    RecordingColumns &operator=(const RecordingColumns &) = delete;

    int rows() const { return force.size(); }
    // The force and stretch so far, for a worker thread.
    RowsSnapshot snapshot() const { return RowsSnapshot{force.snapshot(), stretch.snapshot()}; }
    // The one place a recording is emptied; the time takes the reader's period again.
    void clear();

    SampleColumn force;     // N
    SampleColumn stretch;   // mm
    SampleColumn force_ext; // N, NaN while the external sensor is not read
    TickTimeColumn time;    // s: row k was read in slot k, at k × the row period
    TensionColumn tension;  // MPa, the row's force / the cross-section then; NaN without one
    double maxforce = 0;    // N, the largest force read since the start or the clear
    double sample_time = 0; // s, the time the next row gets

private:
    double m_readerRowSeconds;
};

#endif
