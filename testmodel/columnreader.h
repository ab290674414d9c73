#ifndef COLUMNREADER_H
#define COLUMNREADER_H

#include "samplecolumn.h"
#include "tensioncolumn.h"
#include "ticktimecolumn.h"

#include <QVector>

// Reads one column of the recording, whichever way it keeps its values,
// without a virtual call per value (the curves read millions of them).
class ColumnReader
{
public:
    ColumnReader() = default;
    ColumnReader(const SampleColumn *column) : m_kind(column ? Samples : None), m_samples(column) {}
    ColumnReader(const TickTimeColumn *column) : m_kind(column ? Times : None), m_times(column) {}
    ColumnReader(const TensionColumn *column) : m_kind(column ? Tensions : None), m_tensions(column) {}
    ColumnReader(const QVector<double> *column) : m_kind(column ? Vector : None), m_vector(column) {}

    bool isNull() const { return m_kind == None; }
    int size() const
    {
        switch (m_kind) {
        case Samples: return m_samples->size();
        case Times: return m_times->size();
        case Tensions: return m_tensions->size();
        case Vector: return m_vector->size();
        case None: break;
        }
        return 0;
    }
    double at(int i) const
    {
        switch (m_kind) {
        case Samples: return m_samples->at(i);
        case Times: return m_times->at(i);
        case Tensions: return m_tensions->at(i);
        case Vector: return m_vector->at(i);
        case None: break;
        }
        return 0;
    }
    // Asks for value i's memory ahead of a read; computed values need none.
    void prefetch(int i) const
    {
        switch (m_kind) {
        case Samples: m_samples->prefetch(i); break;
        case Tensions: m_tensions->prefetch(i); break;
        case Vector: __builtin_prefetch(m_vector->constData() + i); break;
        case Times:
        case None: break;
        }
    }
    // Values [begin, begin + count) where they lie one after the other in
    // memory, else null (computed values, or across a chunk's end): a
    // tight loop then reads them without a switch per value.
    const double *contiguous(int begin, int count) const
    {
        switch (m_kind) {
        case Samples: return m_samples->contiguous(begin, count);
        case Vector: return m_vector->constData() + begin;
        case Times:
        case Tensions:
        case None: break;
        }
        return nullptr;
    }
    const void *source() const
    {
        switch (m_kind) {
        case Samples: return m_samples;
        case Times: return m_times;
        case Tensions: return m_tensions;
        case Vector: return m_vector;
        case None: break;
        }
        return nullptr;
    }
    bool operator==(const ColumnReader &other) const { return source() == other.source(); }
    bool operator!=(const ColumnReader &other) const { return !(*this == other); }

private:
    enum Kind { None, Samples, Times, Tensions, Vector };

    Kind m_kind = None;
    union {
        const SampleColumn *m_samples = nullptr;
        const TickTimeColumn *m_times;
        const TensionColumn *m_tensions;
        const QVector<double> *m_vector;
    };
};

#endif
