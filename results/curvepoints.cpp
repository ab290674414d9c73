#include "curvepoints.h"

#include "testrecord.h"

#include <algorithm>
#include <cmath>

CurvePoints::CurvePoints(const TestRows &rows)
{
    const int n = std::min(rows.force.size(), rows.stretch.size());
    row.reserve(n);
    force.reserve(n);
    extension.reserve(n);
    const double *f = rows.force.constData();
    const double *s = rows.stretch.constData();
    double origin = 0;
    for (int k = 0; k < n; ++k) {
        if (!std::isfinite(f[k]) || !std::isfinite(s[k]))
            continue;
        if (row.isEmpty())
            origin = s[k];
        row.append(k);
        force.append(f[k]);
        extension.append(s[k] - origin);
    }
}
