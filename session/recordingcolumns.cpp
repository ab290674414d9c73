/*
 * Builds the recording's columns and empties them together with the running maximum and the next
 * row's time.
 */
#include "recordingcolumns.h"

RecordingColumns::RecordingColumns(double rowSeconds)
    : time(rowSeconds),
      tension(&force),
      m_readerRowSeconds(rowSeconds)
{
}

void RecordingColumns::clear()
{
    force.clear();
    stretch.clear();
    force_ext.clear();
    time = TickTimeColumn(m_readerRowSeconds);
    tension.clear();
    maxforce = 0;
    sample_time = 0;
}
