#ifndef SIMULATEDPLC_H
#define SIMULATEDPLC_H

#include "amsframe.h"
#include "benchmodel.h"
#include "benchsimulator.h"
#include "notificationtable.h"
#include "pinnedvalues.h"
#include "symbolhandletable.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The PLC runtime on AMS port 851 without sockets: answers one decoded AMS
// request with one reply frame. Not thread-safe; the server guards it.
class SimulatedPlc
{
public:
    static constexpr int SymbolCount = 3;

    explicit SimulatedPlc(const AmsNetId &netId);

    // False when the request takes no reply (it is itself a reply).
    // Notifications are added to and deleted from the connection's table;
    // `tick` is the task cycle under way.
    bool answer(const Ams::AmsFrame &request, double modelSeconds, std::vector<uint8_t> *replyFrame,
                NotificationTable *notifications, int64_t tick);

    // Index of a symbol name, case-insensitive; -1 if the PLC has no such symbol.
    static int symbolIndex(const std::string &name);
    int16_t currentRaw(int symbol, double modelSeconds) const;
    // The raw value in a task cycle, for a notification sampled after it.
    int16_t rawInCycle(int symbol, int64_t tick, double modelSeconds) const;
    // Pins hold from the task cycle `tick` on.
    void pinRaw(int symbol, int16_t raw, int64_t tick);
    void unpinRaw(int symbol, int64_t tick);
    void unpinAll(int64_t tick);

    void setForcedError(uint32_t adsResult);
    void setSymbolReadError(int symbol, uint32_t adsResult);
    // Without, sum reads are answered 0x701, as by devices that have none.
    void setSumReadSupported(bool supported) { m_sumReadSupported = supported; }
    // Handles are forgotten; pinned values stay, they are the test's script.
    // Until `runningAgainAt` (a task cycle) the runtime is in STOP.
    void restart(int64_t runningAgainAt);
    // Counts the restarts: the notifications of an earlier run are gone.
    uint32_t run() const { return m_run; }

    AmsNetId netId() const { return m_netId; }
    BenchSimulator::Counters &counters() { return m_counters; }

private:
    std::vector<uint8_t> readDeviceInfo() const;
    std::vector<uint8_t> read(const std::vector<uint8_t> &data, double modelSeconds);
    std::vector<uint8_t> write(const std::vector<uint8_t> &data, int64_t tick);
    std::vector<uint8_t> readWrite(const std::vector<uint8_t> &data, double modelSeconds);
    std::vector<uint8_t> handleByName(const Ams::ReadWriteRequest &request);
    std::vector<uint8_t> addNotification(const std::vector<uint8_t> &data, NotificationTable *notifications,
                                         int64_t tick);
    std::vector<uint8_t> deleteNotification(const std::vector<uint8_t> &data,
                                            NotificationTable *notifications);
    std::vector<uint8_t> sumRead(const Ams::ReadWriteRequest &request, double modelSeconds);
    int16_t modelRaw(int symbol, double modelSeconds) const;
    // The result and bytes of one read by handle of at least the variable's size.
    Ams::SumReadPart readByHandle(uint32_t handle, uint32_t length, double modelSeconds) const;

    AmsNetId m_netId;
    BenchModel m_model;
    SymbolHandleTable m_handles;
    static_assert(PinnedValues::SymbolCount == SymbolCount, "a pin for every symbol");
    PinnedValues m_pinned;
    uint32_t m_forcedError = 0;
    bool m_sumReadSupported = true;
    uint32_t m_run = 0;
    int64_t m_stoppedUntil = 0; // task cycle
    std::array<uint32_t, SymbolCount> m_symbolReadError{};
    BenchSimulator::Counters m_counters;
};

#endif
