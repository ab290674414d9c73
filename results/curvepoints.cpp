#include "curvepoints.h"

#include "rowssnapshot.h"
#include "testrecord.h"

#include <algorithm>

CurvePoints::CurvePoints(const TestRows &rows)
{
    const int n = std::min(rows.force.size(), rows.stretch.size());
    reserve(n);
    add(rows.force.constData(), rows.stretch.constData(), 0, n);
}

CurvePoints::CurvePoints(const RowsSnapshot &rows)
{
    const int n = rows.size();
    reserve(n);
    // Both columns are chunked alike, so their runs line up.
    for (int k = 0; k < n;) {
        int forceRun = 0;
        int stretchRun = 0;
        const double *f = rows.force.run(k, &forceRun);
        const double *s = rows.stretch.run(k, &stretchRun);
        const int run = std::min({forceRun, stretchRun, n - k});
        add(f, s, k, run);
        k += run;
    }
}

int CurvePoints::countIn(const RowsSnapshot &rows, int first, int last)
{
    int count = 0;
    for (int k = first; k < last; ++k)
        count += holdsBoth(rows.force.at(k), rows.stretch.at(k));
    return count;
}

void CurvePoints::reserve(int rows)
{
    row.reserve(rows);
    force.reserve(rows);
    extension.reserve(rows);
}

void CurvePoints::add(const double *f, const double *s, int first, int n)
{
    for (int i = 0; i < n; ++i) {
        if (!holdsBoth(f[i], s[i]))
            continue;
        if (row.isEmpty())
            m_origin = s[i];
        row.append(first + i);
        force.append(f[i]);
        extension.append(s[i] - m_origin);
    }
}
