#ifndef TICKTIMECOLUMN_H
#define TICKTIMECOLUMN_H

#include "columnaccess.h"

// The nominal time of each row: row i was taken at i × the tick period.
// Nothing is stored, so eight hours of rows cost no memory here.
class TickTimeColumn : public ColumnAccess<TickTimeColumn>
{
public:
    explicit TickTimeColumn(double period) : m_period(period) {}

    int size() const { return m_size; }
    double at(int i) const { return i * m_period; }
    // The time the next row will get.
    double next() const { return at(m_size); }
    double period() const { return m_period; }

    void appendRow() { ++m_size; }
    void appendRows(int rows) { m_size += rows > 0 ? rows : 0; }
    // A time cannot be stored: it follows from the row.
    void append(double) = delete;
    void clear() { m_size = 0; }

private:
    double m_period;
    int m_size = 0;
};

#endif
