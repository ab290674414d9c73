#ifndef CONNECTIONPARK_H
#define CONNECTIONPARK_H

#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <unordered_map>

// Kept-alive connections between their requests. One thread waits on all of
// them at once, so a browser that polls once a second holds no worker while
// it waits and wakes nothing until it asks again; a connection that asks is
// handed back to the workers, one that stays quiet or hangs up is closed.
class ConnectionPark
{
public:
    // Gets a connection whose next request has come, with the requests it may still make.
    using Resume = std::function<void(int socket, int requestsLeft)>;

    ConnectionPark(int capacity, int idleSeconds, Resume resume);
    ~ConnectionPark();
    ConnectionPark(const ConnectionPark &) = delete;
    ConnectionPark &operator=(const ConnectionPark &) = delete;

    // Whether the connection has sent bytes not yet read (a hang-up is none).
    static bool hasBytes(int socket);

    // Whether one more connection would be kept; else the answer says it closes.
    bool hasRoom() const;
    // Takes the connection over: it is resumed, or closed when full, stopped or idle too long.
    void park(int socket, int requestsLeft);
    // Closes every connection kept; those parked later are closed at once. Resume is not called after it returns.
    void stop();

private:
    struct Parked
    {
        std::chrono::steady_clock::time_point closesAt;
        int requestsLeft = 0;
    };

    void run();
    void closeIdle();

    const int m_capacity;
    const std::chrono::seconds m_idle;
    const Resume m_resume;
    int m_epoll = -1;
    int m_wake = -1; // an eventfd that ends the wait when stopping
    mutable std::mutex m_mutex;
    std::unordered_map<int, Parked> m_parked;
    bool m_stopped = false;
    std::thread m_thread;
};

#endif
