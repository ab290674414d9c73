#include "recordingcolumns.h"

RecordingColumns::RecordingColumns(double rowSeconds)
    : time(rowSeconds),
      tension(&force)
{
}

void RecordingColumns::clear()
{
    force.clear();
    stretch.clear();
    force_ext.clear();
    time.clear();
    tension.clear();
    maxforce = 0;
    sample_time = 0;
}
