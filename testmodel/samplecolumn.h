#ifndef SAMPLECOLUMN_H
#define SAMPLECOLUMN_H

#include "chunkedcolumn.h"
#include "columnaccess.h"
#include "columnsnapshot.h"

#include <QVector>

#include <initializer_list>

// One measured quantity per row, read like a QVector<double>. The values sit
// in fixed chunks: growing never copies what is stored (no pause of a tick
// while eight hours of samples move) and never reserves more than one chunk
// ahead (a QVector keeps up to twice its size). The results' worker reads
// the rows so far through a snapshot that shares the chunks.
class SampleColumn : public ColumnAccess<SampleColumn>
{
public:
    SampleColumn() = default;
    SampleColumn(std::initializer_list<double> values);

    int size() const { return m_values.size(); }
    double at(int i) const { return m_values.at(i); }
    void prefetch(int i) const { m_values.prefetch(i); }
    const double *contiguous(int begin, int count) const { return m_values.contiguous(begin, count); }

    int indexOf(double value, int from = 0) const;
    bool contains(double value) const { return indexOf(value) >= 0; }

    void append(double value) { m_values.append(value); }
    // Many rows at once (a recording loaded from elsewhere).
    void append(const double *values, int n) { m_values.append(values, n); }
    void append(const QVector<double> &values) { m_values.append(values); }
    SampleColumn &operator<<(double value) { append(value); return *this; }
    void clear() { m_values.clear(); }

    ColumnSnapshot snapshot() const { return m_values.snapshot(); }
    size_t allocatedBytes() const { return m_values.allocatedBytes(); }

private:
    ChunkedColumn<double> m_values;
};

#endif
