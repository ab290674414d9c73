/*
 * Buffers both directions of one socket. read() serves from m_buffer and refills it only when it
 * is empty, sending pending output first. write() collects in m_unsent, which goes out at 64 KiB;
 * anything smaller waits for flush() or the next refill, so whoever finishes an answer has to
 * flush it.
 */
#include "connectionstream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>

namespace {

// Written bytes held back at most, so a large answer goes out as it is written.
constexpr size_t HeldBack = 64 * 1024;

// False on timeout as well as on an error. A plain hang-up passes as ready, so that the following
// recv can report the end. An interrupted poll starts again with the full timeout.
bool ready(int socket, short event, int timeoutMs)
{
    pollfd wanted{socket, event, 0};
    int result;
    do
        result = ::poll(&wanted, 1, timeoutMs);
    while (result < 0 && errno == EINTR);
    return result > 0 && !(wanted.revents & (POLLERR | POLLNVAL));
}

// The numeric flags avoid a name lookup, which could block. On failure ip and port keep the
// caller's values.
void numeric(const sockaddr_storage &address, socklen_t length, std::string &ip, int &port)
{
    char host[NI_MAXHOST];
    char service[NI_MAXSERV];
    if (::getnameinfo(reinterpret_cast<const sockaddr *>(&address), length, host, sizeof host, service,
                      sizeof service, NI_NUMERICHOST | NI_NUMERICSERV) == 0) {
        ip = host;
        port = std::atoi(service);
    }
}

}

ConnectionStream::ConnectionStream(int socket, int readTimeoutSeconds, int writeTimeoutSeconds)
    : m_socket(socket), m_readTimeoutMs(readTimeoutSeconds * 1000), m_writeTimeoutMs(writeTimeoutSeconds * 1000)
{
}

bool ConnectionStream::is_readable() const
{
    // Buffered bytes count first: the socket may stay silent while a whole request already lies in
    // m_buffer.
    return hasBuffered() || ready(m_socket, POLLIN, m_readTimeoutMs);
}

bool ConnectionStream::is_writable() const
{
    return ready(m_socket, POLLOUT, m_writeTimeoutMs);
}

ssize_t ConnectionStream::read(char *ptr, size_t size)
{
    if (!hasBuffered()) {
        // An interim answer (100 Continue) is out before the body is awaited.
        if (!flush() || !is_readable())
            return -1;
        ssize_t n;
        do
            n = ::recv(m_socket, m_buffer.data(), m_buffer.size(), 0);
        while (n < 0 && errno == EINTR);
        // 0 is the peer's orderly close, a negative value an error. The positions stay as they
        // were, so the buffer still counts as empty.
        if (n <= 0)
            return n;
        m_start = 0;
        m_end = size_t(n);
    }
    // May give less than asked: with 300 bytes buffered, a read of 1000 returns 300 and does not
    // wait for more.
    const size_t taken = std::min(size, m_end - m_start);
    std::memcpy(ptr, m_buffer.data() + m_start, taken);
    m_start += taken;
    return ssize_t(taken);
}

ssize_t ConnectionStream::write(const char *ptr, size_t size)
{
    m_unsent.append(ptr, size);
    if (m_unsent.size() >= HeldBack && !flush())
        return -1;
    return ssize_t(size);
}

bool ConnectionStream::flush()
{
    // Counts across partial sends. The write timeout applies to each wait, so a slow peer that
    // keeps taking bytes is not cut off.
    size_t sent = 0;
    while (sent < m_unsent.size()) {
        if (!is_writable())
            return false;
        // Without MSG_NOSIGNAL a peer that has gone would raise SIGPIPE, which by default ends the
        // process.
        const ssize_t n = ::send(m_socket, m_unsent.data() + sent, m_unsent.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += size_t(n);
    }
    m_unsent.clear();
    return true;
}

void ConnectionStream::get_remote_ip_and_port(std::string &ip, int &port) const
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getpeername(m_socket, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        numeric(address, length, ip, port);
}

void ConnectionStream::get_local_ip_and_port(std::string &ip, int &port) const
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getsockname(m_socket, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        numeric(address, length, ip, port);
}
