#ifndef STAMPEDROWASSEMBLER_H
#define STAMPEDROWASSEMBLER_H

#include <QVector>

#include <chrono>
#include <cstdint>
#include <deque>

#include "linkreport.h"
#include "sample.h"

// Makes rows of the samples a PLC stamps with its own clock: one row per PLC
// cycle on a grid from the first stamp (row k at k × cycle), values with the
// same stamp in one row, a cycle no stamp covers an empty row. A row is
// handed out once every wanted variable has passed it, or once the hold's
// number of newer rows has begun. Row 0 is the first cycle that every wanted
// variable sent, so a recording does not begin half read.
// A clock that jumps (back, or ahead by far more than the time that passed
// here) starts a new grid after the rows of the gap between the last sample
// of the old grid and the first of the new, both as taken on this side's
// clock; rows never come out of order. When a sample was taken here is its
// stamp plus the clocks' offset, the least (arrival − stamp) seen: the
// samples that arrived soonest after they were taken, so a batch's older
// samples and a late reader do not count.
class StampedRowAssembler
{
public:
    using Clock = std::chrono::steady_clock;

    // cycle in 100 ns units; hold in rows.
    StampedRowAssembler(uint64_t cycle, int64_t holdRows);

    // A new recording: the next stamp is row 0.
    void reset();
    // Only wanted variables hold rows back.
    void setWanted(LinkReport::Variable variable, bool wanted);
    // A sample that arrived here at `arrived`; completed rows go to `rows`.
    void add(LinkReport::Variable variable, uint64_t stamp, int16_t raw, Clock::time_point arrived,
             QVector<Sample> *rows);
    // Hands out every row begun so far.
    void flush(QVector<Sample> *rows);
    // Samples that came after their row had been handed out.
    qint64 lateSamples() const { return m_late; }

private:
    bool jumped(LinkReport::Variable variable, uint64_t stamp, int64_t offset) const;
    void startGrid(uint64_t stamp, int64_t offset, QVector<Sample> *rows);
    void followOffset(uint64_t stamp, int64_t offset);
    // The gap's empty rows, once the new grid's offset is known well enough.
    void settleGap(QVector<Sample> *rows);
    void handOut(QVector<Sample> *rows);
    // Once every wanted variable has sent: the rows before drop out.
    void begin();
    static Sample::Value &field(Sample &row, LinkReport::Variable variable);

    uint64_t m_cycle;
    int64_t m_holdRows;
    bool m_wanted[LinkReport::VariableCount] = {true, false, true};

    bool m_started = false;
    uint64_t m_origin = 0;  // stamp of row m_originRow
    int64_t m_originRow = 0;
    int64_t m_nextRow = 0;  // the first row not handed out; m_open.front() when open
    std::deque<Sample> m_open;
    bool m_seen[LinkReport::VariableCount] = {false, false, false};
    uint64_t m_lastStamp[LinkReport::VariableCount] = {0, 0, 0};
    int64_t m_lastRow[LinkReport::VariableCount] = {0, 0, 0};
    int64_t m_firstRow[LinkReport::VariableCount] = {0, 0, 0};
    bool m_begun = false;
    uint64_t m_newestStamp = 0;
    // This side's clock less the PLC's, in 100 ns units, for the grid's stamps.
    int64_t m_offset = 0;
    uint64_t m_offsetStamp = 0; // the newest stamp m_offset has followed to
    // After a jump, the rows wait until the new offset is known.
    bool m_settling = false;
    int64_t m_gapFrom = 0; // when the old grid's last sample was taken here
    qint64 m_late = 0;
};

#endif
