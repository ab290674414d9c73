/*
 * Moves AMS/TCP frames over one non-blocking TCP socket, with poll() doing the waiting. setPeer()
 * must have succeeded before open(), which connects to the stored address and can do so again
 * without another lookup. Received bytes go through readAvailable() into the reassembler, and
 * receive() and await() take whole frames out of it. A failed send or read closes the socket at
 * once, so isOpen() tells whether the connection survived.
 */
#include "amsconnection.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <unistd.h>

AmsConnection::~AmsConnection()
{
    close();
}

bool AmsConnection::setPeer(const char *host, uint16_t port)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo *found = nullptr;
    const std::string service = std::to_string(port);
    if (getaddrinfo(host, service.c_str(), &hints, &found) != 0 || !found)
        return false;
    // Only the first address found is kept. It must be copied before freeaddrinfo() releases the
    // list; sockaddr_storage has room for IPv4 and IPv6 alike.
    std::memcpy(&m_peer, found->ai_addr, found->ai_addrlen);
    m_peerLength = found->ai_addrlen;
    freeaddrinfo(found);
    return true;
}

bool AmsConnection::peerIPv4(uint8_t address[4]) const
{
    if (m_peerLength == 0 || m_peer.ss_family != AF_INET)
        return false;
    const auto *ipv4 = reinterpret_cast<const sockaddr_in *>(&m_peer);
    // s_addr is in network byte order already, so an unchanged copy puts the first octet of the
    // dotted form in address[0].
    std::memcpy(address, &ipv4->sin_addr.s_addr, 4);
    return true;
}

bool AmsConnection::open(int timeoutMs)
{
    close();
    if (m_peerLength == 0)
        return false;
    m_socket = ::socket(m_peer.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_socket < 0)
        return false;
    // Small request/reply frames: Nagle with delayed ACKs would add ~40 ms each.
    const int on = 1;
    setsockopt(m_socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    if (::connect(m_socket, reinterpret_cast<const sockaddr *>(&m_peer), m_peerLength) != 0) {
        // EINPROGRESS is the normal answer of a non-blocking connect; any other error is final.
        if (errno != EINPROGRESS) {
            close();
            return false;
        }
        pollfd waiter{m_socket, POLLOUT, 0};
        int ready;
        do
            ready = ::poll(&waiter, 1, timeoutMs);
        while (ready < 0 && errno == EINTR);
        // Writable only means that the attempt has ended. SO_ERROR holds its outcome, for example
        // ECONNREFUSED, while a poll() result of 0 is the time-out.
        int error = 0;
        socklen_t errorLength = sizeof error;
        if (ready <= 0 || getsockopt(m_socket, SOL_SOCKET, SO_ERROR, &error, &errorLength) != 0
            || error != 0) {
            close();
            return false;
        }
    }
    return true;
}

bool AmsConnection::peerHasClosed() const
{
    if (!isOpen())
        return false;
    // POLLRDHUP is needed because a peer that ended its sending side would otherwise show up as
    // POLLIN, just like waiting data.
    pollfd probe{m_socket, POLLIN | POLLRDHUP, 0};
    return ::poll(&probe, 1, 0) > 0 && (probe.revents & (POLLRDHUP | POLLHUP | POLLERR));
}

void AmsConnection::close()
{
    if (m_socket >= 0)
        ::close(m_socket);
    // The -1 makes a repeated close() harmless. The half-received bytes must go too, or they would
    // be joined to the next connection's stream.
    m_socket = -1;
    m_reassembler.clear();
}

bool AmsConnection::send(const std::vector<uint8_t> &frame, Clock::time_point deadline)
{
    std::size_t sent = 0;
    // send() may take only part of a frame: if 60 of 100 bytes go out, the next round starts at
    // offset 60. Giving up in between has to close the socket, since the peer would take the next
    // frame for the missing 40 bytes.
    while (isOpen() && sent < frame.size()) {
        const ssize_t n = ::send(m_socket, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += std::size_t(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // A full send buffer on a request-sized frame means the peer stopped reading.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            pollfd waiter{m_socket, POLLOUT, 0};
            if (left.count() <= 0 || ::poll(&waiter, 1, int(left.count())) <= 0)
                close();
        } else {
            close();
        }
    }
    return isOpen();
}

AmsConnection::ReceiveStatus AmsConnection::receive(Ams::AmsFrame *frame, Clock::time_point deadline)
{
    for (;;) {
        if (!isOpen())
            return ReceiveStatus::Closed;
        // This comes before the reassembler is asked, so even a complete buffered frame is given
        // up once the deadline has passed.
        if (Clock::now() >= deadline) {
            close();
            return ReceiveStatus::TimedOut;
        }
        if (m_reassembler.nextFrame(frame))
            return ReceiveStatus::Frame;
        if (outOfStep()) {
            close();
            return ReceiveStatus::OutOfStep;
        }
        switch (readAvailable()) {
        case Fill::Data:
            continue;
        case Fill::Closed:
            return ReceiveStatus::Closed;
        case Fill::Empty:
            waitReadable(deadline);
        }
    }
}

AmsConnection::ReceiveStatus AmsConnection::await(Ams::AmsFrame *frame, Clock::time_point deadline)
{
    for (;;) {
        if (!isOpen())
            return ReceiveStatus::Closed;
        if (m_reassembler.nextFrame(frame))
            return ReceiveStatus::Frame;
        if (outOfStep()) {
            close();
            return ReceiveStatus::OutOfStep;
        }
        switch (readAvailable()) {
        case Fill::Data:
            continue;
        case Fill::Closed:
            return ReceiveStatus::Closed;
        case Fill::Empty:
            // The deadline counts only when nothing is left to read, so a call with a deadline in
            // the past still collects what has arrived.
            if (Clock::now() >= deadline)
                return ReceiveStatus::TimedOut;
            waitReadable(deadline);
        }
    }
}

bool AmsConnection::outOfStep() const
{
    // A frame that does not decode, or an absurd length: the next bytes
    // cannot be trusted to start a frame.
    return m_reassembler.failed() || m_reassembler.malformedFrames() > 0;
}

AmsConnection::Fill AmsConnection::readAvailable()
{
    uint8_t chunk[4096];
    const ssize_t n = ::recv(m_socket, chunk, sizeof chunk, 0);
    if (n > 0) {
        m_reassembler.append(chunk, std::size_t(n));
        return Fill::Data;
    }
    // A result of 0 is the peer's end of stream and sets no errno, so it is tested first. EINTR
    // counts as Empty: the caller waits and tries again.
    if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
        close();
        return Fill::Closed;
    }
    return Fill::Empty;
}

// The result of poll() is not needed, as both callers loop and look at the socket and the deadline
// again.
void AmsConnection::waitReadable(Clock::time_point deadline) const
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    pollfd waiter{m_socket, POLLIN, 0};
    // Round up so a sub-millisecond remainder still waits instead of spinning.
    ::poll(&waiter, 1, int(std::max<int64_t>(0, left.count())) + 1);
}
