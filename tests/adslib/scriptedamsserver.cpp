/*
 * Answers AMS/TCP clients on a loopback port with whatever a handler scripts for each request.
 * start() opens the listening socket and an eventfd, then starts the thread; run() accepts
 * connections one after the other, and serve() reassembles frames from the stream and hands AMS
 * requests to the handler. Both loops poll the eventfd beside their socket, which is how the
 * destructor gets the thread to end before it closes the descriptors.
 */
#include "scriptedamsserver.h"

#include "amsstreamreassembler.h"

#include <chrono>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

ScriptedAmsServer::ScriptedAmsServer(Handler handler) : m_handler(std::move(handler)) {}

ScriptedAmsServer::~ScriptedAmsServer()
{
    // Not joinable when start() failed or was not called; then there are just descriptors to
    // close.
    if (m_thread.joinable()) {
        // Set before the wake-up, because flood() looks at this flag and does not poll the
        // eventfd.
        m_stopping = true;
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t woken = write(m_stopFd, &one, sizeof one);
        // Joined before the descriptors are closed, since the thread still polls them.
        m_thread.join();
    }
    if (m_listenFd >= 0)
        close(m_listenFd);
    if (m_stopFd >= 0)
        close(m_stopFd);
}

bool ScriptedAmsServer::start()
{
    m_listenFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    m_stopFd = eventfd(0, EFD_CLOEXEC);
    if (m_listenFd < 0 || m_stopFd < 0)
        return false;
    // The port stays 0, so the kernel picks a free one and getsockname() tells which.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(m_listenFd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || listen(m_listenFd, 8) != 0
        || getsockname(m_listenFd, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return false;
    m_port = ntohs(address.sin_port);
    m_thread = std::thread(&ScriptedAmsServer::run, this);
    return true;
}

ScriptedAmsServer::Bytes ScriptedAmsServer::replyTo(const Ams::AmsFrame &request, const Bytes &data,
                                                    uint32_t errorCode)
{
    return Ams::encodeResponseFrame(request.header, errorCode, data);
}

void ScriptedAmsServer::run()
{
    while (!m_stopping) {
        // The eventfd is never read, so one write keeps it readable: it ends the poll() in serve()
        // and then the one here.
        pollfd fds[2] = {{m_listenFd, POLLIN, 0}, {m_stopFd, POLLIN, 0}};
        if (poll(fds, 2, -1) <= 0 || (fds[1].revents & POLLIN))
            return;
        const int connection = accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        ++m_accepted;
        const int on = 1;
        // Without this, small chunks could be held back and merged on their way to the client.
        setsockopt(connection, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        serve(connection);
        close(connection);
    }
}

void ScriptedAmsServer::serve(int connection)
{
    // One per connection, so a partial frame left by one client does not run into the next.
    AmsStreamReassembler reassembler;
    for (;;) {
        pollfd fds[2] = {{connection, POLLIN, 0}, {m_stopFd, POLLIN, 0}};
        if (poll(fds, 2, -1) <= 0 || (fds[1].revents & POLLIN))
            return;
        uint8_t chunk[4096];
        const ssize_t n = recv(connection, chunk, sizeof chunk, 0);
        if (n <= 0)
            return;
        reassembler.append(chunk, std::size_t(n));
        Ams::AmsFrame frame;
        while (reassembler.nextFrame(&frame)) {
            if (frame.tcpCommand == Ams::TcpCommand::PortConnect) {
                if (!sendAll(connection, Ams::encodePortConnectReply({{{127, 0, 0, 1, 1, 1}}, 30001})))
                    return;
                continue;
            }
            if (frame.tcpCommand != Ams::TcpCommand::AmsTraffic)
                continue;
            const Reply reply = m_handler(frame);
            if (!flood(connection, reply))
                return;
            for (std::size_t i = 0; i < reply.chunks.size(); ++i) {
                // A short pause between chunks makes them separate reads at the client.
                if (i > 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(3));
                if (!sendAll(connection, reply.chunks[i]))
                    return;
            }
            if (reply.closeAfter)
                return;
        }
    }
}

bool ScriptedAmsServer::flood(int fd, const Reply &reply)
{
    // An empty flood would make the loop below spin without sending anything.
    if (reply.flood.empty())
        return true;
    const auto end = std::chrono::steady_clock::now() + reply.floodFor;
    while (std::chrono::steady_clock::now() < end && !m_stopping)
        if (!sendAll(fd, reply.flood))
            return false;
    return true;
}

bool ScriptedAmsServer::sendAll(int fd, const Bytes &bytes)
{
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // send() may take only part of the bytes. MSG_NOSIGNAL turns a closed peer into an error
        // instead of a SIGPIPE, which would end the test process.
        const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += std::size_t(n);
    }
    return true;
}
