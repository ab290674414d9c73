#ifndef STRETCHINDEX_H
#define STRETCHINDEX_H

#include "archivestore.h"

#include <QHash>
#include <QMutex>

#include <limits>
#include <vector>

// Where each run of a test's rows lies in stretch, learnt from the blocks
// that requests read, so a zoom in stretch reads only the blocks that can
// reach the visible range. Shared by the server's threads.
class StretchIndex
{
public:
    struct Span
    {
        int firstRow = 0;
        int rows = 0;
        double low = std::numeric_limits<double>::infinity();
        double high = -std::numeric_limits<double>::infinity();
    };
    struct Entry
    {
        QVector<Span> spans; // contiguous from row 0 up to end
        int end = 0;         // rows indexed
        double origin = std::numeric_limits<double>::quiet_NaN(); // stretch of the first row with both values
        double low() const;
        double high() const;
        // Rows [*first, *last) hold every indexed row whose stretch meets [from, to].
        bool rowsMeeting(double from, double to, int *first, int *last) const;
        // Learns a block that continues the indexed rows and lies wholly
        // within the rowCount rows counted; one still growing is learnt by
        // a later request, and rows never stored (a gap) hold no stretch.
        // False when the block is damaged. Decodes into scratch.
        bool learn(const ArchiveStore::Block &block, int rowCount, std::vector<double> *scratch);
    };

    explicit StretchIndex(int capacity = 64) : m_capacity(capacity) {}

    // The entry of a test as known so far (end 0 when nothing is).
    Entry entry(qint64 testId) const;
    // Keeps what a request learnt unless another learnt more; returns what is kept.
    Entry keep(qint64 testId, const Entry &learnt);

private:
    mutable QMutex m_mutex;
    QHash<qint64, Entry> m_entries;
    QHash<qint64, quint64> m_used;
    quint64 m_clock = 0;
    int m_capacity;
};

#endif
