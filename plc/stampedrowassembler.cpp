#include "stampedrowassembler.h"

#include <algorithm>

namespace {

// A stamp further ahead than the clocks' offset allows by more than this is
// a clock set, not an outage (100 ns units: 2 s).
constexpr int64_t JumpTolerance = 20000000;
// The offset may rise by one part in this per unit of stamps, so that it
// follows a PLC clock a little slower than this side's (1 ms a second, far
// above any clock's drift) while a reader late now and then leaves it alone.
constexpr int64_t OffsetRise = 1000;
// After a jump the new offset is taken over this much of the new grid's
// stamps (0.5 s, some 25 batches), so one late batch does not make the gap.
constexpr uint64_t SettleSpan = 5000000;

int64_t floorDivide(int64_t value, int64_t divisor)
{
    const int64_t quotient = value / divisor;
    return quotient * divisor > value ? quotient - 1 : quotient;
}

int64_t hundredNanoseconds(StampedRowAssembler::Clock::time_point time)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count() / 100;
}

}

StampedRowAssembler::StampedRowAssembler(uint64_t cycle, int64_t holdRows)
    : m_cycle(std::max<uint64_t>(1, cycle)), m_holdRows(std::max<int64_t>(1, holdRows))
{
}

void StampedRowAssembler::reset()
{
    m_started = false;
    m_begun = false;
    m_settling = false;
    m_open.clear();
    m_nextRow = 0;
    m_originRow = 0;
    std::fill(std::begin(m_seen), std::end(m_seen), false);
    m_late = 0;
}

void StampedRowAssembler::setWanted(LinkReport::Variable variable, bool wanted)
{
    m_wanted[variable] = wanted;
    if (!wanted)
        m_seen[variable] = false;
}

Sample::Value &StampedRowAssembler::field(Sample &row, LinkReport::Variable variable)
{
    switch (variable) {
    case LinkReport::Force:
        return row.force;
    case LinkReport::ForceExt:
        return row.forceExt;
    default:
        return row.stretch;
    }
}

bool StampedRowAssembler::jumped(LinkReport::Variable variable, uint64_t stamp, int64_t offset) const
{
    if (m_seen[variable] && stamp <= m_lastStamp[variable])
        return true;
    return offset < m_offset - JumpTolerance;
}

void StampedRowAssembler::followOffset(uint64_t stamp, int64_t offset)
{
    if (stamp > m_offsetStamp) {
        m_offset += int64_t(stamp - m_offsetStamp) / OffsetRise;
        m_offsetStamp = stamp;
    }
    m_offset = std::min(m_offset, offset);
}

void StampedRowAssembler::startGrid(uint64_t stamp, int64_t offset, QVector<Sample> *rows)
{
    if (m_started) {
        flush(rows);
        m_gapFrom = int64_t(m_newestStamp) + m_offset;
        m_settling = true;
    }
    m_started = true;
    m_origin = stamp;
    m_originRow = m_nextRow;
    m_newestStamp = stamp;
    m_offset = offset;
    m_offsetStamp = stamp;
    std::fill(std::begin(m_seen), std::end(m_seen), false);
}

void StampedRowAssembler::settleGap(QVector<Sample> *rows)
{
    m_settling = false;
    // The first sample of the new grid takes a row of its own.
    const int64_t passed = int64_t(m_origin) + m_offset - m_gapFrom;
    const int64_t gap = std::max<int64_t>(0, floorDivide(passed + int64_t(m_cycle / 2), int64_t(m_cycle)) - 1);
    for (int64_t i = 0; i < gap; ++i) {
        Sample empty;
        empty.slot = m_nextRow + i;
        rows->append(empty);
    }
    m_nextRow += gap;
    m_originRow += gap;
    for (Sample &row : m_open)
        row.slot += gap;
    for (int64_t &row : m_lastRow)
        row += gap;
    for (int64_t &row : m_firstRow)
        row += gap;
}

void StampedRowAssembler::add(LinkReport::Variable variable, uint64_t stamp, int16_t raw,
                              Clock::time_point arrived, QVector<Sample> *rows)
{
    const int64_t offset = hundredNanoseconds(arrived) - int64_t(stamp);
    if (!m_started || jumped(variable, stamp, offset))
        startGrid(stamp, offset, rows);
    followOffset(stamp, offset);
    // Stamps of another variable may lie a little before the origin.
    const int64_t row =
        m_originRow + floorDivide(int64_t(stamp - m_origin) + int64_t(m_cycle / 2), int64_t(m_cycle));
    if (row < m_nextRow) {
        ++m_late;
        return;
    }
    while (m_nextRow + int64_t(m_open.size()) <= row) {
        Sample open;
        open.slot = m_nextRow + int64_t(m_open.size());
        m_open.push_back(open);
    }
    Sample::Value &value = field(m_open[std::size_t(row - m_nextRow)], variable);
    value.raw = raw;
    value.result = 0;
    value.state = Sample::State::Ok;
    if (!m_seen[variable])
        m_firstRow[variable] = row;
    m_seen[variable] = true;
    m_lastStamp[variable] = stamp;
    m_lastRow[variable] = row;
    m_newestStamp = std::max(m_newestStamp, stamp);
    if (!m_begun)
        begin();
    if (m_settling && m_newestStamp - m_origin >= SettleSpan)
        settleGap(rows);
    handOut(rows);
}

void StampedRowAssembler::begin()
{
    int64_t first = m_nextRow;
    for (int i = 0; i < LinkReport::VariableCount; ++i) {
        if (!m_wanted[i])
            continue;
        // One that does not send holds the start no longer than the hold.
        if (!m_seen[i] && int64_t(m_open.size()) <= m_holdRows)
            return;
        if (m_seen[i])
            first = std::max(first, m_firstRow[i]);
    }
    m_begun = true;
    const int64_t dropped = first - m_nextRow;
    m_open.erase(m_open.begin(), m_open.begin() + std::ptrdiff_t(dropped));
    m_originRow -= dropped;
    for (Sample &row : m_open)
        row.slot -= dropped;
    for (int64_t &last : m_lastRow)
        last -= dropped;
}

void StampedRowAssembler::handOut(QVector<Sample> *rows)
{
    while (!m_open.empty() && !m_settling) {
        const int64_t newest = m_nextRow + int64_t(m_open.size()) - 1;
        // A wanted variable that has not passed the row yet holds it, up to the hold.
        bool held = false;
        for (int i = 0; i < LinkReport::VariableCount; ++i)
            held = held || (m_wanted[i] && (!m_seen[i] || m_lastRow[i] < m_nextRow));
        if (!m_begun || (held && newest - m_nextRow < m_holdRows))
            return;
        rows->append(m_open.front());
        m_open.pop_front();
        ++m_nextRow;
    }
}

void StampedRowAssembler::flush(QVector<Sample> *rows)
{
    if (m_settling)
        settleGap(rows);
    while (!m_open.empty()) {
        rows->append(m_open.front());
        m_open.pop_front();
        ++m_nextRow;
    }
}
