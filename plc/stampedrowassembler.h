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
// number of newer rows has begun. A clock that jumps (back, or ahead by far more than
// the time that passed here) starts a new grid after the rows of the gap as
// measured here; rows never come out of order. Row 0 is the first cycle that
// every wanted variable sent, so a recording does not begin half read.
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
    bool jumped(LinkReport::Variable variable, uint64_t stamp, Clock::time_point arrived) const;
    void startGrid(uint64_t stamp, Clock::time_point arrived, QVector<Sample> *rows);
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
    Clock::time_point m_newestArrival{};
    qint64 m_late = 0;
};

#endif
