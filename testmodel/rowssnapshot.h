#ifndef ROWSSNAPSHOT_H
#define ROWSSNAPSHOT_H

#include "columnsnapshot.h"

#include <QMetaType>

#include <algorithm>

// The force and stretch of a recording's rows so far, shared with the
// recording's own columns rather than copied: what the results read while
// the window goes on recording.
struct RowsSnapshot
{
    ColumnSnapshot force;   // N
    ColumnSnapshot stretch; // mm

    int size() const { return std::min(force.size(), stretch.size()); }
    // Both columns are those of an earlier snapshot, maybe grown since.
    bool continues(const RowsSnapshot &earlier) const
    {
        return force.sameColumnAs(earlier.force) && stretch.sameColumnAs(earlier.stretch)
               && size() >= earlier.size();
    }
};

Q_DECLARE_METATYPE(RowsSnapshot)

#endif
