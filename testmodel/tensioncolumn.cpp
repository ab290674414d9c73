/*
 * Derives tensions from the force column on reading and keeps only where each cross-section
 * starts. The force column must outlive this one and hold a value for each row read.
 */
#include "tensioncolumn.h"

#include "samplecolumn.h"

#include <algorithm>
#include <cmath>
#include <limits>

void TensionColumn::prefetch(int i) const
{
    m_force->prefetch(i);
}

double TensionColumn::at(int i) const
{
    // Nearly always one or two runs: search from the newest.
    auto run = m_runs.end() - 1;
    // Ends at the first run at the latest, since appendRows() starts that one at row 0.
    while (run->firstRow > i)
        --run;
    if (!(run->crossSection > 0))
        return std::numeric_limits<double>::quiet_NaN();
    return m_force->at(i) / run->crossSection;
}

void TensionColumn::appendRows(double crossSection, int rows)
{
    if (rows <= 0)
        return;
    // Unknown areas count as equal, which also covers NaN, unequal even to itself.
    const bool sameArea = !m_runs.empty()
                          && (m_runs.back().crossSection == crossSection
                              || (!(m_runs.back().crossSection > 0) && !(crossSection > 0)));
    if (!sameArea)
        m_runs.push_back(AreaRun{m_size, crossSection});
    m_size += rows;
}

void TensionColumn::clear()
{
    m_runs.clear();
    m_size = 0;
}
