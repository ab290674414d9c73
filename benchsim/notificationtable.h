#ifndef NOTIFICATIONTABLE_H
#define NOTIFICATIONTABLE_H

#include "amsframe.h"

#include <cstdint>
#include <deque>
#include <limits>
#include <vector>

// The device notifications of one connection: what each samples and how
// often, and the samples taken but not sent yet. Time counts the PLC's 1 ms
// task cycles ("ticks"). Not thread-safe; the server guards it.
class NotificationTable
{
public:
    static constexpr uint32_t TaskCycle = 10000; // 100 ns units
    static constexpr int64_t Never = std::numeric_limits<int64_t>::max();

    // Times in 100 ns units; a cycle below one task cycle takes one, and
    // notifications of equal cycles sample in the same task cycles.
    uint32_t add(int symbol, uint32_t transmissionMode, uint32_t cycleTime, uint32_t maxDelay,
                 int64_t tick);
    bool remove(uint32_t handle);
    bool empty() const { return m_notifications.empty(); }

    // Takes the samples of every cycle up to and including `tick`, stamped
    // with the PLC's clock (FILETIME of tick 0) as it stands now;
    // value(symbol, tick) gives a symbol's raw value in a task cycle.
    template <typename Value>
    void sampleUpTo(int64_t tick, uint64_t fileTimeOfTickZero, Value value);
    // The tick at which the oldest sample, taken or still to take, has
    // waited its max delay.
    int64_t flushTick() const;
    // The samples taken, one stamp per task cycle, oldest first.
    std::vector<Ams::NotificationStamp> takePending();
    // A restarted PLC forgets them all.
    void clear();

private:
    struct Notification
    {
        uint32_t handle;
        int symbol;
        bool onChangeOnly;
        int64_t cycleTicks;
        int64_t maxDelayTicks;
        int64_t nextTick;
        bool sentOnce;
        int16_t last;
    };

    struct Pending
    {
        int64_t tick;
        uint64_t stamp;
        int64_t dueTick;
        uint32_t handle;
        int16_t value;
    };

    std::vector<Notification> m_notifications;
    std::deque<Pending> m_pending; // in tick order
    uint32_t m_nextHandle = 1;
};

template <typename Value>
void NotificationTable::sampleUpTo(int64_t tick, uint64_t fileTimeOfTickZero, Value value)
{
    for (;;) {
        // The earliest cycle due next, so that the pending samples stay in order.
        Notification *next = nullptr;
        for (Notification &n : m_notifications) {
            if (n.nextTick <= tick && (!next || n.nextTick < next->nextTick))
                next = &n;
        }
        if (!next)
            return;
        const int16_t raw = value(next->symbol, next->nextTick);
        if (!next->onChangeOnly || !next->sentOnce || raw != next->last)
            m_pending.push_back({next->nextTick, fileTimeOfTickZero + uint64_t(next->nextTick) * TaskCycle,
                                 next->nextTick + next->maxDelayTicks, next->handle, raw});
        next->sentOnce = true;
        next->last = raw;
        next->nextTick += next->cycleTicks;
    }
}

#endif
