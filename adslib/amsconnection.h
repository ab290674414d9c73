#ifndef AMSCONNECTION_H
#define AMSCONNECTION_H

#include "amsframe.h"
#include "amsstreamreassembler.h"

#include <chrono>
#include <cstdint>
#include <vector>

#include <sys/socket.h>

// One TCP connection to an AMS router, carrying whole AMS/TCP frames.
// Every call is bounded in time; nothing blocks without a deadline.
class AmsConnection
{
public:
    using Clock = std::chrono::steady_clock;

    // TimedOut and OutOfStep close the connection too: after either, the
    // stream may hold the rest of some frame, and no later frame could be
    // trusted to start where the reassembler thinks.
    enum class ReceiveStatus { Frame, TimedOut, Closed, OutOfStep };

    AmsConnection() = default;
    ~AmsConnection();
    AmsConnection(const AmsConnection &) = delete;
    AmsConnection &operator=(const AmsConnection &) = delete;

    // Resolves a host name or numeric address (IPv4 or IPv6) once; false when
    // it cannot be resolved.
    bool setPeer(const char *host, uint16_t port);
    // The peer's IPv4 address as 4 bytes; false for an IPv6 peer or none.
    bool peerIPv4(uint8_t address[4]) const;

    // Non-blocking connect, waiting at most timeoutMs; TCP_NODELAY set.
    bool open(int timeoutMs);
    bool isOpen() const { return m_socket >= 0; }
    // The peer closed or reset the connection (seen without waiting).
    bool peerHasClosed() const;
    void close();

    // Sends one whole frame by the deadline; false (and closed) when the
    // peer is gone or stopped reading.
    bool send(const std::vector<uint8_t> &frame, Clock::time_point deadline);
    // Waits until a whole frame has arrived or the deadline passes. The
    // deadline is checked before every frame and every read, so a peer that
    // keeps sending cannot hold the caller past it.
    ReceiveStatus receive(Ams::AmsFrame *frame, Clock::time_point deadline);
    // Like receive(), for frames the peer sends unasked: frames already
    // here come first, and a deadline that passes leaves the connection open.
    ReceiveStatus await(Ams::AmsFrame *frame, Clock::time_point deadline);

private:
    enum class Fill { Data, Empty, Closed };
    // One non-blocking read into the reassembler.
    Fill readAvailable();
    void waitReadable(Clock::time_point deadline) const;
    bool outOfStep() const;

    int m_socket = -1;
    sockaddr_storage m_peer{};
    socklen_t m_peerLength = 0;
    AmsStreamReassembler m_reassembler;
};

#endif
