#include "stampedrowassembler.h"

#include <algorithm>

namespace {

// A stamp further ahead than the time that passed here by more than this
// is a clock set, not an outage (100 ns units: 2 s).
constexpr uint64_t JumpTolerance = 20000000;

int64_t floorDivide(int64_t value, int64_t divisor)
{
    const int64_t quotient = value / divisor;
    return quotient * divisor > value ? quotient - 1 : quotient;
}

uint64_t hundredNanoseconds(StampedRowAssembler::Clock::duration duration)
{
    const auto count = std::chrono::duration_cast<std::chrono::nanoseconds>(duration).count() / 100;
    return count > 0 ? uint64_t(count) : 0;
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

bool StampedRowAssembler::jumped(LinkReport::Variable variable, uint64_t stamp,
                                 Clock::time_point arrived) const
{
    if (m_seen[variable] && stamp <= m_lastStamp[variable])
        return true;
    return stamp > m_newestStamp
           && stamp - m_newestStamp > hundredNanoseconds(arrived - m_newestArrival) + JumpTolerance;
}

void StampedRowAssembler::startGrid(uint64_t stamp, Clock::time_point arrived, QVector<Sample> *rows)
{
    if (m_started) {
        flush(rows);
        // The gap as it passed here, less the row the new stamp takes.
        const int64_t gap = int64_t(hundredNanoseconds(arrived - m_newestArrival) / m_cycle) - 1;
        for (int64_t i = 0; i < gap; ++i) {
            Sample empty;
            empty.slot = m_nextRow++;
            rows->append(empty);
        }
    }
    m_started = true;
    m_origin = stamp;
    m_originRow = m_nextRow;
    m_newestStamp = stamp;
    m_newestArrival = arrived;
    std::fill(std::begin(m_seen), std::end(m_seen), false);
}

void StampedRowAssembler::add(LinkReport::Variable variable, uint64_t stamp, int16_t raw,
                              Clock::time_point arrived, QVector<Sample> *rows)
{
    if (!m_started || jumped(variable, stamp, arrived))
        startGrid(stamp, arrived, rows);
    // Stamps of another variable may lie a little before the origin.
    const int64_t offset = int64_t(stamp - m_origin);
    const int64_t row = m_originRow + floorDivide(offset + int64_t(m_cycle / 2), int64_t(m_cycle));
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
    if (stamp > m_newestStamp) {
        m_newestStamp = stamp;
        m_newestArrival = arrived;
    }
    if (!m_begun)
        begin();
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
    while (!m_open.empty()) {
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
    while (!m_open.empty()) {
        rows->append(m_open.front());
        m_open.pop_front();
        ++m_nextRow;
    }
}
