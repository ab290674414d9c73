#ifndef BENCHSIMULATORSERVER_H
#define BENCHSIMULATORSERVER_H

#include "amsstreamreassembler.h"
#include "benchsimulator.h"
#include "notificationtable.h"
#include "serverfaults.h"
#include "simulatedplc.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// The simulator's TCP side: one thread polls the listening socket and all
// client connections, cuts frames, lets SimulatedPlc answer and sends the
// replies, late, cut short or not at all when a test asks for it.
class BenchSimulatorServer
{
public:
    explicit BenchSimulatorServer(const BenchSimulator::Options &options);
    ~BenchSimulatorServer();

    bool start();
    void stop();
    bool isRunning() const;
    uint16_t port() const;
    AmsNetId netId() const { return m_options.netId; }

    // Runs f on the PLC under the lock shared with the server thread.
    template <typename F>
    auto withPlc(F f)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return f(m_plc, modelSecondsLocked());
    }
    // The same, with the PLC's task cycle under way.
    template <typename F>
    auto withPlcInCycle(F f)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return f(m_plc, tickAt(Clock::now()));
    }
    // Runs f on the fault script under the same lock and wakes the server
    // thread, whose timers may have changed.
    template <typename F>
    void withFaults(F f)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            f(m_faults, Clock::now());
        }
        wake();
    }

    void setModelTime(double seconds);
    // Both return once the server thread has closed every connection.
    void closeConnections();
    void restart();
    void restartBehindConnections(std::chrono::milliseconds stopped);
    void shiftClock(std::chrono::milliseconds by);
    int connectionCount() const;

private:
    using Clock = std::chrono::steady_clock;

    struct PendingReply
    {
        Clock::time_point due;
        std::vector<uint8_t> bytes;
    };

    struct Connection
    {
        Connection(int socket, uint32_t maxFrameLength, Clock::time_point now)
            : fd(socket), input(maxFrameLength), lastReceived(now)
        {
        }
        std::size_t queuedReplies() const { return replies.size() + (unsent.empty() ? 0 : 1); }

        int fd;
        AmsStreamReassembler input;
        std::deque<PendingReply> replies;
        std::vector<uint8_t> unsent; // head of a reply the socket did not take yet
        bool closing = false;
        bool paused = false; // not read while its peer leaves the replies untaken
        Clock::time_point lastReceived;
        AmsAddress peer{};   // source of its last request
        Clock::time_point floodSince{};
        uint64_t floodFrames = 0; // foreign frames due since floodSince, sent or skipped
        NotificationTable notifications;
        uint32_t plcRun = 0; // the PLC's run its notifications were added in
    };

    void run();
    void acceptClients(Clock::time_point now);
    // False when the connection is to be closed.
    bool readFrom(Connection &connection);
    void serveBuffered(Connection &connection);
    bool writeTo(Connection &connection);
    void handleFrame(Connection &connection, const Ams::AmsFrame &frame);
    void answerRequest(Connection &connection, const Ams::AmsFrame &frame);
    // Queues a reply unless the faults silence every reply.
    void queueReply(Connection &connection, std::vector<uint8_t> bytes);
    void queueBytes(Connection &connection, std::vector<uint8_t> bytes);
    // Queues the foreign frames due at `rate` a second since the flood began.
    void floodForeignFrames(Connection &connection, Clock::time_point now, uint32_t rate);
    // Samples every connection's notifications up to now and queues the
    // frames whose max delay has passed.
    void sendNotifications(Clock::time_point now);
    // Caller holds m_mutex. A restarted PLC has forgotten the connection's notifications.
    void dropNotificationsOfEarlierRuns(Connection &connection);
    int64_t tickAt(Clock::time_point time) const;
    Clock::time_point timeOfTick(int64_t tick) const;
    void count(uint32_t BenchSimulator::Counters::*counter);
    int pollTimeoutMs(Clock::time_point now) const;
    void closeAll();
    void wake();
    double modelSecondsLocked() const;

    BenchSimulator::Options m_options;
    int m_listenFd = -1;
    int m_wakeFd = -1;
    uint16_t m_boundPort = 0;
    std::thread m_thread;
    // Server thread only.
    std::vector<std::unique_ptr<Connection>> m_connections;
    Clock::time_point m_acceptPausedUntil{};
    uint32_t m_nextForeignInvokeId = 0xF0000000u;
    uint32_t m_nextNotificationInvokeId = 1;
    uint64_t m_fileTimeAtStart = 0; // the PLC's clock at tick 0, FILETIME

    mutable std::mutex m_mutex; // guards everything below
    std::condition_variable m_closed;
    SimulatedPlc m_plc;
    ServerFaults m_faults;
    Clock::time_point m_startTime;
    double m_modelSeconds = 0.0;
    bool m_stopRequested = false;
    uint64_t m_closeRequests = 0;
    uint64_t m_closesDone = 0;
    int m_connectionCount = 0;
    uint16_t m_nextClientPort = 30000; // router-assigned AMS ports
};

#endif
