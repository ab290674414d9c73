#ifndef TENSIONCOLUMN_H
#define TENSIONCOLUMN_H

#include "columnaccess.h"

#include <vector>

class SampleColumn;

// The tension of each row: that row's force divided by the cross-section
// in force when it was taken, computed on reading (the same division the
// tick would store, so every value is bit for bit the same). Only the runs
// of rows that share an area are kept; rows taken without an area read NaN.
class TensionColumn : public ColumnAccess<TensionColumn>
{
public:
    explicit TensionColumn(const SampleColumn *force) : m_force(force) {}

    int size() const { return m_size; }
    double at(int i) const;
    void prefetch(int i) const;

    // Adds rows taken with this cross-section (mm²); an area not above zero
    // means none was known.
    void appendRow(double crossSection) { appendRows(crossSection, 1); }
    void appendRows(double crossSection, int rows);
    // A tension cannot be stored: it follows from the row's force.
    void append(double) = delete;
    void clear();

    int areaRunCount() const { return int(m_runs.size()); }

private:
    struct AreaRun
    {
        int firstRow;
        double crossSection;
    };

    const SampleColumn *m_force;
    std::vector<AreaRun> m_runs;
    int m_size = 0;
};

#endif
