/*
 * Turns force and stretch columns into gap-free points that keep their row numbers. Complete rows
 * of a test take a quick path that shares the forces; otherwise, and for a snapshot, the columns
 * are sized for the worst case, filled by add() and cut to m_count.
 */
#include "curvepoints.h"

#include "rowssnapshot.h"
#include "testrecord.h"

#include <algorithm>

CurvePoints::CurvePoints(const TestRows &rows)
{
    const int n = std::min(rows.force.size(), rows.stretch.size());
    const double *f = rows.force.constData();
    const double *s = rows.stretch.constData();
    int complete = 0;
    while (complete < n && holdsBoth(f[complete], s[complete]))
        ++complete;
    // A force column longer than stretch also goes this way: shared whole, it would leave force
    // longer than row and extension.
    if (complete < n || rows.force.size() != n) {
        resize(n);
        add(f, s, 0, n);
        resize(m_count);
        return;
    }
    // Every row counts: the forces are shared, not copied.
    force = rows.force;
    row.resize(n);
    extension.resize(n);
    int *rowOut = row.data();
    double *extensionOut = extension.data();
    m_origin = n > 0 ? s[0] : 0.0;
    for (int i = 0; i < n; ++i) {
        rowOut[i] = i;
        extensionOut[i] = s[i] - m_origin;
    }
    m_count = n;
}

CurvePoints::CurvePoints(const RowsSnapshot &rows)
{
    const int n = rows.size();
    resize(n);
    // Both columns are chunked alike, so their runs line up.
    for (int k = 0; k < n;) {
        int forceRun = 0;
        int stretchRun = 0;
        const double *f = rows.force.run(k, &forceRun);
        const double *s = rows.stretch.run(k, &stretchRun);
        const int run = std::min({forceRun, stretchRun, n - k});
        // k is the row number of the run's first value; m_count and m_origin carry over, so the
        // points continue across runs.
        add(f, s, k, run);
        k += run;
    }
    resize(m_count);
}

int CurvePoints::countIn(const RowsSnapshot &rows, int first, int last)
{
    int count = 0;
    for (int k = first; k < last; ++k)
        count += holdsBoth(rows.force.at(k), rows.stretch.at(k));
    return count;
}

void CurvePoints::resize(int rows)
{
    row.resize(rows);
    force.resize(rows);
    extension.resize(rows);
}

void CurvePoints::add(const double *f, const double *s, int first, int n)
{
    // Written in place: an append per value and column cost more than the rest.
    int *rowOut = row.data();
    double *forceOut = force.data();
    double *extensionOut = extension.data();
    for (int i = 0; i < n; ++i) {
        if (!holdsBoth(f[i], s[i]))
            continue;
        // The first valid row sets the origin: stretches 2.0, NaN, 2.5 with finite forces give
        // extensions 0 and 0.5 at rows 0 and 2.
        if (m_count == 0)
            m_origin = s[i];
        rowOut[m_count] = first + i;
        forceOut[m_count] = f[i];
        extensionOut[m_count] = s[i] - m_origin;
        ++m_count;
    }
}
