#ifndef BENCHSIMULATOR_H
#define BENCHSIMULATOR_H

#include "amstypes.h"

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class BenchSimulatorServer;

// The bench's PLC and its router on one AMS/TCP port: answers port-connect,
// serves "MAIN.Force_", "MAIN.Force_ext_" and "MAIN.Stretch_" on AMS port 851
// from a simulated tensile test, by single and sum reads and by device
// notifications sampled in its 1 ms task cycle and stamped with its clock. The server runs in its own thread; every
// public function may be called from any thread.
class BenchSimulator
{
public:
    struct Options
    {
        std::string bindAddress = "127.0.0.1";
        uint16_t port = 0; // 0 = ephemeral, see port()
        AmsNetId netId = {{127, 0, 0, 1, 1, 1}};
        // false: the test's time stands still at setModelTime()'s value.
        bool realTime = true;

        // Resource bounds, so that no peer can make the server grow or spin.
        // A connection whose peer leaves this many replies untaken is not
        // read until they are taken.
        std::size_t maxQueuedReplies = 256;
        // Longest AMS/TCP frame taken (AMS header and ADS data): a handle
        // request for a name of up to 1 KiB. A longer one closes the connection.
        uint32_t maxFrameLength = 32 + 16 + 1024;
        // A connection that sends nothing for this long is closed; 0 = never.
        std::chrono::milliseconds idleTimeout{std::chrono::minutes(10)};
        // Pause of the listening socket when no descriptor is left for a new
        // connection.
        std::chrono::milliseconds acceptBackoff{100};
    };

    // What the server has seen since construction or resetCounters().
    // Requests count even when they go to another NetId or port.
    struct Counters
    {
        std::array<uint32_t, 10> requestsByCommand{}; // index = ADS command id 0..9
        uint32_t unknownCommandRequests = 0;          // command id above 9
        uint32_t portConnects = 0;                    // router frames 0x1000
        uint32_t connectionsAccepted = 0;
        uint32_t lastReadLength = 0;            // length of the last Read (command 2)
        uint32_t lastReadWriteReadLength = 0;   // read length of the last ReadWrite (command 9)
        uint32_t handleRequests = 0;            // 0xF003 requests answered
        std::string lastHandleName;             // bytes of the last 0xF003 name, as received
        uint32_t sumReads = 0;                  // sum reads (0xF080) answered
        uint32_t notificationsAdded = 0;
        uint32_t notificationsDeleted = 0;
        uint32_t lastNotificationCycleTime = 0; // as on the wire, 100 ns units
        uint32_t lastNotificationMaxDelay = 0;
        uint64_t notificationFrames = 0;        // DeviceNotification frames queued
        uint64_t notificationSamples = 0;       // samples in them
        uint64_t notificationSamplesDropped = 0; // taken while stalled, or with no room to queue
        // Faults and bounds at work.
        uint32_t truncatedReplies = 0;  // replies cut short (truncation, stall mid-frame)
        uint32_t closesOnRequest = 0;   // connections closed instead of an answer
        uint32_t scheduledRestarts = 0; // restarts by setRestartEvery()
        uint64_t foreignFrames = 0;     // unasked replies queued by the flood
        uint32_t readPauses = 0;        // a connection left unread: its peer takes no replies
        uint32_t oversizedFrames = 0;   // connections closed for a frame above maxFrameLength
        uint32_t idleCloses = 0;        // connections closed by the idle time-out
        uint32_t acceptFailures = 0;    // accepts refused for lack of descriptors
    };

    BenchSimulator();
    explicit BenchSimulator(Options options);
    ~BenchSimulator();
    BenchSimulator(const BenchSimulator &) = delete;
    BenchSimulator &operator=(const BenchSimulator &) = delete;

    // Binds and starts the server thread; false if the address cannot be bound.
    bool start();
    void stop();
    bool isRunning() const;

    uint16_t port() const; // the bound TCP port, also after an ephemeral bind
    AmsNetId netId() const;

    // A pinned symbol reports the given raw value instead of the model's.
    // An ADS write of 2 bytes by handle pins too. Returns the PLC's 1 ms task
    // cycle from which it holds (a notification sample of that very cycle
    // may have been taken already, then it holds from the next).
    int64_t pinRaw(const std::string &symbol, int16_t raw);
    void unpinRaw(const std::string &symbol);
    void unpinAll();
    // The raw value a read would return now; 0 for an unknown symbol.
    int16_t currentRaw(const std::string &symbol) const;

    // Model time in seconds since the start of the test cycle; only used
    // when Options::realTime is false.
    void setModelTime(double seconds);

    // Faults. Request numbers count AMS requests (not router frames) from
    // the call on, over all connections; the first request is 1.
    // Both apply to every reply, the router's port-connect reply included.
    // Notification frames are held by the delay like replies; while replies
    // are dropped or stalled the PLC sends none, and the samples of that
    // time are lost.
    void setReplyDelay(std::chrono::milliseconds delay);
    void setDropReplies(bool drop);
    // After this many requests nothing is answered any more, the router's
    // replies included, until clearStall(). midFrame: the next reply is
    // sent cut short (all but its last two bytes) before the silence.
    void setStallAfter(uint32_t requests, bool midFrame = false);
    void clearStall();
    // The reply to request number `request` is sent cut short, once; 0 = off.
    void setTruncatedReply(uint32_t request);
    // Every request closes its connection instead of being answered.
    void setCloseOnRequest(bool close);
    // restart() every `interval`, counted from the call; 0 = off.
    void setRestartEvery(std::chrono::milliseconds interval);
    // Every connection also gets this many replies per second whose invoke
    // ids nobody asked for; 0 = off.
    void setForeignFramesPerSecond(uint32_t framesPerSecond);
    // Every AMS request to the PLC is answered with this ADS result and no
    // data; 0 = off. Requests to another NetId or port keep their header error.
    void setForcedError(uint32_t adsResult);
    // Reads of this one symbol fail with the given ADS result; 0 = off.
    // Its handle request still succeeds, as with a sensor the PLC cannot read.
    void setSymbolReadError(const std::string &symbol, uint32_t adsResult);
    // false: sum reads (0xF080) are answered 0x701, as by a device without them.
    void setSumReadSupported(bool supported);

    // Returns once every client connection is closed; new ones are accepted.
    void closeConnections();
    // A restarted PLC: all handles are forgotten, later handles get new
    // numbers, connections are closed. Pinned values stay.
    void restart();
    // A PLC restarted behind the open connections, as by a new configuration:
    // its handles and every notification are gone, later handles get new
    // numbers; for `stopped` its ADS state is STOP and every request but
    // ReadState is answered 0x707 (not ready), then it runs again.
    void restartBehindConnections(std::chrono::milliseconds stopped);
    // The PLC's clock is set ahead, or back when `by` is below 0: the stamps
    // of the samples taken from now on.
    void shiftClock(std::chrono::milliseconds by);

    Counters counters() const;
    void resetCounters();
    int connectionCount() const;

private:
    std::unique_ptr<BenchSimulatorServer> m_server;
};

#endif
