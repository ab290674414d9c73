#include "benchsimulatorserver.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

namespace {
constexpr std::size_t ReadChunk = 64 * 1024; // bytes per recv()
}

BenchSimulatorServer::BenchSimulatorServer(const BenchSimulator::Options &options)
    : m_options(options), m_plc(options.netId), m_startTime(Clock::now())
{
}

BenchSimulatorServer::~BenchSimulatorServer()
{
    stop();
}

bool BenchSimulatorServer::start()
{
    if (m_thread.joinable())
        return true;

    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(m_options.port);
    if (inet_pton(AF_INET, m_options.bindAddress.c_str(), &address.sin_addr) != 1)
        return false;

    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    socklen_t length = sizeof address;
    if (bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || listen(fd, 16) != 0
        || getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        close(fd);
        return false;
    }
    const int wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeFd < 0) {
        close(fd);
        return false;
    }

    m_listenFd = fd;
    m_wakeFd = wakeFd;
    m_boundPort = ntohs(address.sin_port);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopRequested = false;
        m_startTime = Clock::now();
    }
    m_thread = std::thread(&BenchSimulatorServer::run, this);
    return true;
}

void BenchSimulatorServer::stop()
{
    if (!m_thread.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopRequested = true;
    }
    wake();
    m_thread.join();
    close(m_listenFd);
    close(m_wakeFd);
    m_listenFd = -1;
    m_wakeFd = -1;
}

bool BenchSimulatorServer::isRunning() const
{
    return m_thread.joinable();
}

uint16_t BenchSimulatorServer::port() const
{
    return m_boundPort;
}

void BenchSimulatorServer::setModelTime(double seconds)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_modelSeconds = seconds;
}

void BenchSimulatorServer::setReplyDelay(std::chrono::milliseconds delay)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_replyDelay = delay;
}

void BenchSimulatorServer::setDropReplies(bool drop)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_dropReplies = drop;
}

void BenchSimulatorServer::closeConnections()
{
    if (!m_thread.joinable())
        return;
    std::unique_lock<std::mutex> lock(m_mutex);
    const uint64_t ticket = ++m_closeRequests;
    wake();
    m_closed.wait(lock, [this, ticket] { return m_closesDone >= ticket || m_stopRequested; });
}

void BenchSimulatorServer::restart()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_plc.restart();
    }
    closeConnections();
}

int BenchSimulatorServer::connectionCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_connectionCount;
}

double BenchSimulatorServer::modelSecondsLocked() const
{
    if (!m_options.realTime)
        return m_modelSeconds;
    return std::chrono::duration<double>(Clock::now() - m_startTime).count();
}

void BenchSimulatorServer::wake()
{
    const uint64_t one = 1;
    // Fails only when the counter is full, and then the thread wakes anyway.
    [[maybe_unused]] const ssize_t written = write(m_wakeFd, &one, sizeof one);
}

void BenchSimulatorServer::run()
{
    std::vector<pollfd> fds;
    for (;;) {
        uint64_t closeTicket = 0;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_stopRequested)
                break;
            if (m_closesDone < m_closeRequests)
                closeTicket = m_closeRequests;
        }
        if (closeTicket) {
            closeAll();
            std::lock_guard<std::mutex> lock(m_mutex);
            m_closesDone = closeTicket;
            m_closed.notify_all();
        }

        const Clock::time_point now = Clock::now();
        fds.clear();
        fds.push_back({m_wakeFd, POLLIN, 0});
        fds.push_back({m_listenFd, POLLIN, 0});
        for (const auto &c : m_connections) {
            const bool wantsToSend = !c->unsent.empty()
                                     || (!c->replies.empty() && c->replies.front().due <= now);
            fds.push_back({c->fd, short(POLLIN | (wantsToSend ? POLLOUT : 0)), 0});
        }
        if (poll(fds.data(), fds.size(), pollTimeoutMs()) < 0 && errno != EINTR)
            break;

        if (fds[0].revents & POLLIN) {
            uint64_t count = 0;
            [[maybe_unused]] const ssize_t drained = read(m_wakeFd, &count, sizeof count);
        }
        if (fds[1].revents & POLLIN)
            acceptClients();
        // Connections accepted just now have no poll entry yet.
        for (std::size_t i = 0; i + 2 < fds.size(); ++i) {
            Connection &c = *m_connections[i];
            if ((fds[i + 2].revents & (POLLIN | POLLHUP | POLLERR)) && !readFrom(c))
                c.closing = true;
        }
        for (auto &c : m_connections)
            if (!c->closing && !writeTo(*c))
                c->closing = true;

        for (auto it = m_connections.begin(); it != m_connections.end();) {
            if ((*it)->closing) {
                close((*it)->fd);
                it = m_connections.erase(it);
                std::lock_guard<std::mutex> lock(m_mutex);
                --m_connectionCount;
            } else {
                ++it;
            }
        }
    }
    closeAll();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_closed.notify_all();
}

void BenchSimulatorServer::acceptClients()
{
    for (;;) {
        const int fd = accept4(m_listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return;
        // Small request/reply frames: no Nagle delay.
        const int on = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        auto connection = std::make_unique<Connection>();
        connection->fd = fd;
        m_connections.push_back(std::move(connection));
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_connectionCount;
        ++m_plc.counters().connectionsAccepted;
    }
}

bool BenchSimulatorServer::readFrom(Connection &connection)
{
    uint8_t buffer[ReadChunk];
    const ssize_t received = recv(connection.fd, buffer, sizeof buffer, 0);
    if (received == 0)
        return false;
    if (received < 0)
        return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    connection.input.append(buffer, std::size_t(received));
    Ams::AmsFrame frame;
    while (!connection.closing && connection.input.nextFrame(&frame))
        handleFrame(connection, frame);
    return !connection.input.failed();
}

void BenchSimulatorServer::handleFrame(Connection &connection, const Ams::AmsFrame &frame)
{
    switch (frame.tcpCommand) {
    case Ams::TcpCommand::AmsTraffic: {
        std::vector<uint8_t> reply;
        bool answered = false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            answered = m_plc.answer(frame, modelSecondsLocked(), &reply);
        }
        if (answered)
            queueReply(connection, std::move(reply));
        break;
    }
    case Ams::TcpCommand::PortConnect: {
        uint16_t wanted = 0;
        if (!Ams::decodePortConnectRequest(frame, &wanted))
            break;
        uint16_t assigned = 0;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            assigned = wanted ? wanted : m_nextClientPort++;
            ++m_plc.counters().portConnects;
        }
        queueReply(connection, Ams::encodePortConnectReply({m_options.netId, assigned}));
        break;
    }
    case Ams::TcpCommand::PortClose:
        // A router closes the TCP connection of a closed port.
        connection.closing = true;
        break;
    default:
        // Router notes and other control frames need no answer.
        break;
    }
}

void BenchSimulatorServer::queueReply(Connection &connection, std::vector<uint8_t> bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_dropReplies)
        return;
    connection.replies.push_back({Clock::now() + m_replyDelay, std::move(bytes)});
}

bool BenchSimulatorServer::writeTo(Connection &connection)
{
    const Clock::time_point now = Clock::now();
    for (;;) {
        if (connection.unsent.empty()) {
            if (connection.replies.empty() || connection.replies.front().due > now)
                return true;
            connection.unsent = std::move(connection.replies.front().bytes);
            connection.replies.pop_front();
        }
        const ssize_t sent = send(connection.fd, connection.unsent.data(), connection.unsent.size(),
                                  MSG_NOSIGNAL);
        if (sent < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
        connection.unsent.erase(connection.unsent.begin(), connection.unsent.begin() + sent);
        if (!connection.unsent.empty())
            return true;
    }
}

int BenchSimulatorServer::pollTimeoutMs() const
{
    const Clock::time_point now = Clock::now();
    int timeout = -1;
    for (const auto &c : m_connections) {
        if (!c->unsent.empty() || c->replies.empty())
            continue;
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(c->replies.front().due - now);
        const int ms = int(std::max<int64_t>(0, wait.count()));
        timeout = timeout < 0 ? ms : std::min(timeout, ms);
    }
    return timeout;
}

void BenchSimulatorServer::closeAll()
{
    for (auto &c : m_connections)
        close(c->fd);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_connectionCount -= int(m_connections.size());
    m_connections.clear();
}
