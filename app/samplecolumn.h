#ifndef SAMPLECOLUMN_H
#define SAMPLECOLUMN_H

#include "chunkedarray.h"
#include "columnaccess.h"

#include <QVector>

#include <initializer_list>

// One measured quantity per row, read like a QVector<double>. The values sit
// in fixed chunks: growing never copies what is stored (no pause of a tick
// while eight hours of samples move) and never reserves more than one chunk
// ahead (a QVector keeps up to twice its size).
class SampleColumn : public ColumnAccess<SampleColumn>
{
public:
    SampleColumn() = default;
    SampleColumn(std::initializer_list<double> values);

    int size() const { return m_values.size(); }
    double at(int i) const { return m_values[i]; }

    int indexOf(double value, int from = 0) const;
    bool contains(double value) const { return indexOf(value) >= 0; }

    void append(double value) { m_values.push_back(value); }
    // Many rows at once (a recording loaded from elsewhere).
    void append(const double *values, int n);
    void append(const QVector<double> &values) { append(values.constData(), values.size()); }
    SampleColumn &operator<<(double value) { append(value); return *this; }
    void clear() { m_values.clear(); }

    size_t allocatedBytes() const { return m_values.allocatedBytes(); }

private:
    ChunkedArray<double, 14> m_values;
};

#endif
