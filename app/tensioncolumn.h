#ifndef TENSIONCOLUMN_H
#define TENSIONCOLUMN_H

#include "columniterator.h"

#include <QVector>

#include <vector>

class SampleColumn;

// The tension of each row: that row's force divided by the cross-section
// in force when it was taken, computed on reading (the same division the
// tick would store, so every value is bit for bit the same). Only the runs
// of rows that share an area are kept; rows taken without an area read NaN.
class TensionColumn
{
public:
    using const_iterator = ColumnIterator<TensionColumn>;

    explicit TensionColumn(const SampleColumn *force) : m_force(force) {}

    int size() const { return m_size; }
    int count() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    double at(int i) const;
    double operator[](int i) const { return at(i); }
    double first() const { return at(0); }
    double last() const { return at(m_size - 1); }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }
    const_iterator end() const { return const_iterator(this, m_size); }

    // Adds rows taken with this cross-section (mm²); an area not above zero
    // means none was known.
    void appendRow(double crossSection) { appendRows(crossSection, 1); }
    void appendRows(double crossSection, int rows);
    // A tension cannot be stored: it follows from the row's force.
    void append(double) = delete;
    void clear();

    QVector<double> toVector() const;
    bool operator==(const QVector<double> &values) const;
    bool operator!=(const QVector<double> &values) const { return !(*this == values); }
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
