#ifndef TICKTIMECOLUMN_H
#define TICKTIMECOLUMN_H

#include "columniterator.h"

#include <QVector>

// The nominal time of each row: row i was taken at i × the tick period.
// Nothing is stored, so eight hours of rows cost no memory here.
class TickTimeColumn
{
public:
    using const_iterator = ColumnIterator<TickTimeColumn>;

    explicit TickTimeColumn(double period) : m_period(period) {}

    int size() const { return m_size; }
    int count() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    double at(int i) const { return i * m_period; }
    double operator[](int i) const { return at(i); }
    double first() const { return at(0); }
    double last() const { return at(m_size - 1); }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }
    const_iterator end() const { return const_iterator(this, m_size); }
    // The time the next row will get.
    double next() const { return at(m_size); }
    double period() const { return m_period; }

    void appendRow() { ++m_size; }
    void appendRows(int rows) { m_size += rows > 0 ? rows : 0; }
    // A time cannot be stored: it follows from the row.
    void append(double) = delete;
    void clear() { m_size = 0; }

    QVector<double> toVector() const;
    bool operator==(const QVector<double> &values) const;
    bool operator!=(const QVector<double> &values) const { return !(*this == values); }

private:
    double m_period;
    int m_size = 0;
};

#endif
