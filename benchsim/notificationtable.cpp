/*
 * Keeps the books for one connection's notifications: add() fixes the cycle and first sample,
 * sampling fills m_pending, flushTick() tells when the queue must go out and takePending() empties
 * it into stamps.
 */
#include "notificationtable.h"

#include <algorithm>

uint32_t NotificationTable::add(int symbol, uint32_t transmissionMode, uint32_t cycleTime,
                                uint32_t maxDelay, int64_t tick)
{
    // Rounds to the nearest task cycle, at least 1: 24000 gives 2, 25000 gives 3.
    const int64_t cycleTicks = std::max<int64_t>(1, (int64_t(cycleTime) + TaskCycle / 2) / TaskCycle);
    // The next multiple of the cycle after tick, never tick itself: 10 or 12 with cycle 5 gives
    // 15.
    const int64_t firstTick = (tick + cycleTicks) / cycleTicks * cycleTicks;
    const uint32_t handle = m_nextHandle++;
    m_notifications.push_back({handle, symbol, transmissionMode == Ams::TransmissionMode::ServerOnChange,
                               cycleTicks, int64_t(maxDelay) / TaskCycle, firstTick, false, 0});
    return handle;
}

bool NotificationTable::remove(uint32_t handle)
{
    const auto found = std::find_if(m_notifications.begin(), m_notifications.end(),
                                    [handle](const Notification &n) { return n.handle == handle; });
    if (found == m_notifications.end())
        return false;
    m_notifications.erase(found);
    // Samples already taken go too, so no later frame carries a removed handle.
    m_pending.erase(std::remove_if(m_pending.begin(), m_pending.end(),
                                   [handle](const Pending &p) { return p.handle == handle; }),
                    m_pending.end());
    return true;
}

int64_t NotificationTable::flushTick() const
{
    // Stays Never with nothing to wait for.
    int64_t due = Never;
    for (const Pending &p : m_pending)
        due = std::min(due, p.dueTick);
    for (const Notification &n : m_notifications)
        due = std::min(due, n.nextTick + n.maxDelayTicks);
    return due;
}

void NotificationTable::clear()
{
    m_notifications.clear();
    m_pending.clear();
}

std::vector<Ams::NotificationStamp> NotificationTable::takePending()
{
    std::vector<Ams::NotificationStamp> stamps;
    for (const Pending &p : m_pending) {
        // Relies on tick order: equal stamps lie side by side.
        if (stamps.empty() || stamps.back().timestamp != p.stamp)
            stamps.push_back({p.stamp, {}});
        const uint16_t raw = uint16_t(p.value);
        stamps.back().samples.push_back({p.handle, {uint8_t(raw & 0xFF), uint8_t(raw >> 8)}});
    }
    m_pending.clear();
    return stamps;
}
