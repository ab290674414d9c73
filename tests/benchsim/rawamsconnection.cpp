/*
 * Opens one TCP connection to a port on the loopback address and moves bytes both ways under time
 * limits. Both constructors go through connectTo(), and a descriptor is kept in m_fd only once
 * connected, so a negative m_fd makes the other calls do nothing or return false. receive() takes
 * whole frames from m_input, which readSome() fills, while receiveRaw() reads the socket directly
 * and bypasses that buffer. Both readers and waitForClose() share m_closedByPeer, which is never
 * reset.
 */
#include "rawamsconnection.h"

#include <arpa/inet.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

RawAmsConnection::RawAmsConnection(uint16_t port, int receiveBufferBytes)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    // Before connect(), so the advertised window follows it.
    if (receiveBufferBytes > 0)
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBufferBytes, sizeof receiveBufferBytes);
    connectTo(fd, port);
}

RawAmsConnection::RawAmsConnection(int socketFd, uint16_t port)
{
    if (socketFd >= 0)
        connectTo(socketFd, port);
}

// Owns fd from the call on: it ends up in m_fd, for the destructor to close, or is closed here
// when the connect fails.
void RawAmsConnection::connectTo(int fd, uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        close(fd);
        return;
    }
    // Without this, Nagle's algorithm could hold back small writes and merge pieces that a test
    // sends separately.
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    m_fd = fd;
}

RawAmsConnection::~RawAmsConnection()
{
    if (m_fd >= 0)
        close(m_fd);
}

bool RawAmsConnection::send(const std::vector<uint8_t> &bytes)
{
    std::size_t done = 0;
    while (m_fd >= 0 && done < bytes.size()) {
        // The kernel may take only part of the data, so the loop goes on from `done`. MSG_NOSIGNAL
        // turns a write to a closed connection into an error return instead of a SIGPIPE that
        // would kill the test process.
        const ssize_t sent = ::send(m_fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (sent < 0 && errno != EINTR)
            return false;
        if (sent > 0)
            done += std::size_t(sent);
    }
    return m_fd >= 0;
}

// The descriptor stays open until the destructor, so its number cannot be reused while another
// thread is still inside send().
void RawAmsConnection::shutdown()
{
    if (m_fd >= 0)
        ::shutdown(m_fd, SHUT_RDWR);
}

bool RawAmsConnection::readSome(int timeoutMs)
{
    if (m_fd < 0 || m_closedByPeer)
        return false;
    pollfd p{m_fd, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0)
        return false;
    uint8_t buffer[4096];
    const ssize_t received = recv(m_fd, buffer, sizeof buffer, 0);
    // A receive error counts as the end of the stream, just like an orderly close with 0 bytes.
    if (received <= 0) {
        m_closedByPeer = true;
        return false;
    }
    m_input.append(buffer, std::size_t(received));
    return true;
}

bool RawAmsConnection::receive(Ams::AmsFrame *frame, int timeoutMs)
{
    using Clock = std::chrono::steady_clock;
    // One fixed deadline for the whole frame: a reply trickling in piece by piece does not extend
    // the wait.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!m_input.nextFrame(frame)) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() < 0 || !readSome(int(left.count())))
            return false;
    }
    return true;
}

bool RawAmsConnection::receiveRaw(std::size_t count, std::vector<uint8_t> *bytes, int timeoutMs)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    bytes->clear();
    while (m_fd >= 0 && bytes->size() < count) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd p{m_fd, POLLIN, 0};
        if (left.count() < 0 || poll(&p, 1, int(left.count())) <= 0)
            return false;
        uint8_t buffer[4096];
        // Asks for no more than is still missing, so bytes beyond `count` stay in the socket for
        // the next call.
        const ssize_t received = recv(m_fd, buffer, std::min(sizeof buffer, count - bytes->size()), 0);
        if (received <= 0) {
            m_closedByPeer = true;
            return false;
        }
        bytes->insert(bytes->end(), buffer, buffer + received);
    }
    return bytes->size() == count;
}

bool RawAmsConnection::waitForClose(int timeoutMs)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!m_closedByPeer) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() < 0)
            return false;
        // The result is ignored because false may also mean a time-out; only m_closedByPeer
        // decides. Data arriving before the close is kept in m_input.
        readSome(int(left.count()));
    }
    return true;
}
