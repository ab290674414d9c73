/*
 * Watches idle sockets from one thread with epoll and hands each back through the resume callback
 * once bytes of its next request arrive. park() enters a socket in both the epoll set and m_parked
 * under m_mutex, and run() takes it out of both before it resumes or closes it, so a socket has
 * one owner at a time. Sockets past their deadline are closed by the sweep in run(). stop() closes
 * the rest, wakes the thread through the eventfd and joins it.
 */
#include "connectionpark.h"

#include <cstdint>
#include <vector>

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// How often connections idle too long are looked for.
constexpr int SweepMs = 250;

void closeConnection(int socket)
{
    ::shutdown(socket, SHUT_RDWR);
    ::close(socket);
}

}

ConnectionPark::ConnectionPark(int capacity, int idleSeconds, Resume resume)
    : m_capacity(capacity), m_idle(idleSeconds), m_resume(std::move(resume)),
      m_epoll(::epoll_create1(EPOLL_CLOEXEC)), m_wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    // The eventfd is not in m_parked, so the lookup in run() would pass over it. It is written
    // after m_stopped is set, and run() then returns, so nobody has to read it empty.
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = m_wake;
    // Without them no connection is kept: each is closed after its answer.
    m_stopped = m_epoll < 0 || m_wake < 0 || ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_wake, &event) != 0;
    if (!m_stopped)
        m_thread = std::thread([this] { run(); });
}

ConnectionPark::~ConnectionPark()
{
    // The thread must be joined before the descriptors it waits on are closed.
    stop();
    if (m_epoll >= 0)
        ::close(m_epoll);
    if (m_wake >= 0)
        ::close(m_wake);
}

bool ConnectionPark::hasBytes(int socket)
{
    // MSG_PEEK leaves the byte for whoever reads the request. A hang-up gives 0 and an empty
    // socket -1, so both count as no bytes.
    char byte;
    return ::recv(socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT) > 0;
}

bool ConnectionPark::hasRoom() const
{
    // The answer can be outdated once the lock is released, so park() checks again.
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_stopped && int(m_parked.size()) < m_capacity;
}

void ConnectionPark::park(int socket, int requestsLeft)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_stopped || int(m_parked.size()) >= m_capacity) {
        closeConnection(socket);
        return;
    }
    epoll_event event{};
    event.events = EPOLLIN | EPOLLRDHUP;
    event.data.fd = socket;
    if (::epoll_ctl(m_epoll, EPOLL_CTL_ADD, socket, &event) != 0) {
        closeConnection(socket);
        return;
    }
    m_parked[socket] = {std::chrono::steady_clock::now() + m_idle, requestsLeft};
}

void ConnectionPark::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Set under the lock before the map is emptied: a park() that was waiting for the lock
        // then closes its socket instead of adding it.
        m_stopped = true;
        for (const auto &parked : m_parked) {
            ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, parked.first, nullptr);
            closeConnection(parked.first);
        }
        m_parked.clear();
    }
    if (m_wake >= 0) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_wake, &one, sizeof one);
    }
    // Joined without holding m_mutex, which run() needs to see m_stopped. A second stop(), as from
    // the destructor, finds nothing to join.
    if (m_thread.joinable())
        m_thread.join();
}

void ConnectionPark::run()
{
    epoll_event events[64];
    auto sweep = std::chrono::steady_clock::now();
    for (;;) {
        const int count = ::epoll_wait(m_epoll, events, 64, SweepMs);
        // Gathered under the lock but resumed after it is released, since a callback that parks a
        // connection again would otherwise deadlock on m_mutex.
        std::vector<std::pair<int, int>> asking; // socket, requests left
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_stopped)
                return;
            for (int i = 0; i < count; ++i) {
                const auto parked = m_parked.find(events[i].data.fd);
                if (parked == m_parked.end())
                    continue;
                ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, parked->first, nullptr);
                // A hang-up reads as readable too.
                if ((events[i].events & EPOLLIN) && hasBytes(parked->first))
                    asking.emplace_back(parked->first, parked->second.requestsLeft);
                else
                    closeConnection(parked->first);
                m_parked.erase(parked);
            }
            // Events can end the wait long before SweepMs, so the time since the last sweep
            // decides, not the number of rounds.
            const auto now = std::chrono::steady_clock::now();
            if (now - sweep >= std::chrono::milliseconds(SweepMs)) {
                sweep = now;
                closeIdle();
            }
        }
        for (const auto &connection : asking)
            m_resume(connection.first, connection.second);
    }
}

void ConnectionPark::closeIdle()
{
    const auto now = std::chrono::steady_clock::now();
    for (auto parked = m_parked.begin(); parked != m_parked.end();) {
        if (parked->second.closesAt > now) {
            ++parked;
            continue;
        }
        ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, parked->first, nullptr);
        closeConnection(parked->first);
        parked = m_parked.erase(parked);
    }
}
