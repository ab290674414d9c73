#ifndef SAMPLECOLUMN_H
#define SAMPLECOLUMN_H

#include "chunkedarray.h"
#include "columniterator.h"

#include <QVector>

#include <initializer_list>

// One measured quantity per row, read like a QVector<double>. The values sit
// in fixed chunks: growing never copies what is stored (no pause of a tick
// while eight hours of samples move) and never reserves more than one chunk
// ahead (a QVector keeps up to twice its size).
class SampleColumn
{
public:
    using const_iterator = ColumnIterator<SampleColumn>;

    SampleColumn() = default;
    SampleColumn(std::initializer_list<double> values);

    int size() const { return m_values.size(); }
    int count() const { return m_values.size(); }
    bool isEmpty() const { return m_values.empty(); }
    double at(int i) const { return m_values[i]; }
    double operator[](int i) const { return m_values[i]; }
    double first() const { return at(0); }
    double last() const { return m_values[m_values.size() - 1]; }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }
    const_iterator end() const { return const_iterator(this, size()); }

    int indexOf(double value, int from = 0) const;
    bool contains(double value) const { return indexOf(value) >= 0; }

    void append(double value) { m_values.push_back(value); }
    // Many rows at once (a recording loaded from elsewhere).
    void append(const double *values, int n);
    void append(const QVector<double> &values) { append(values.constData(), values.size()); }
    SampleColumn &operator<<(double value) { append(value); return *this; }
    void clear() { m_values.clear(); }

    QVector<double> toVector() const;
    // Equal values in order; NaN matches NaN (both are missing values).
    bool operator==(const QVector<double> &values) const;
    bool operator!=(const QVector<double> &values) const { return !(*this == values); }
    size_t allocatedBytes() const { return m_values.allocatedBytes(); }

private:
    ChunkedArray<double, 14> m_values;
};

#endif
