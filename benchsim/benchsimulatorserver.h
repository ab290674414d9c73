#ifndef BENCHSIMULATORSERVER_H
#define BENCHSIMULATORSERVER_H

#include "amsstreamreassembler.h"
#include "benchsimulator.h"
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
// replies, late or not at all when a test asks for it.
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

    void setModelTime(double seconds);
    void setReplyDelay(std::chrono::milliseconds delay);
    void setDropReplies(bool drop);
    // Both return once the server thread has closed every connection.
    void closeConnections();
    void restart();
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
        int fd = -1;
        AmsStreamReassembler input;
        std::deque<PendingReply> replies;
        std::vector<uint8_t> unsent; // head of a reply the socket did not take yet
        bool closing = false;
    };

    void run();
    void acceptClients();
    // False when the connection is to be closed.
    bool readFrom(Connection &connection);
    bool writeTo(Connection &connection);
    void handleFrame(Connection &connection, const Ams::AmsFrame &frame);
    void queueReply(Connection &connection, std::vector<uint8_t> bytes);
    int pollTimeoutMs() const;
    void closeAll();
    void wake();
    double modelSecondsLocked() const;

    BenchSimulator::Options m_options;
    int m_listenFd = -1;
    int m_wakeFd = -1;
    uint16_t m_boundPort = 0;
    std::thread m_thread;
    std::vector<std::unique_ptr<Connection>> m_connections; // server thread only

    mutable std::mutex m_mutex; // guards everything below
    std::condition_variable m_closed;
    SimulatedPlc m_plc;
    Clock::time_point m_startTime;
    double m_modelSeconds = 0.0;
    std::chrono::milliseconds m_replyDelay{0};
    bool m_dropReplies = false;
    bool m_stopRequested = false;
    uint64_t m_closeRequests = 0;
    uint64_t m_closesDone = 0;
    int m_connectionCount = 0;
    uint16_t m_nextClientPort = 30000; // router-assigned AMS ports
};

#endif
