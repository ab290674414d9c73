#ifndef SCRIPTEDAMSSERVER_H
#define SCRIPTEDAMSSERVER_H

#include "amsframe.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

// A raw AMS/TCP server on 127.0.0.1 for replies the bench simulator never
// gives: split, coalesced, over-long or malformed frames. Serves one
// connection at a time from its own thread; answers port-connect as a
// router with NetId 127.0.0.1.1.1.
class ScriptedAmsServer
{
public:
    using Bytes = std::vector<uint8_t>;

    struct Reply
    {
        // Sent back to back, again and again, for floodFor before the chunks;
        // stops early when the client goes away.
        Bytes flood;
        std::chrono::milliseconds floodFor{0};
        std::vector<Bytes> chunks; // each goes out in its own send()
        bool closeAfter = false;   // then drop the connection
    };
    // Called in the server's thread for every AMS request.
    using Handler = std::function<Reply(const Ams::AmsFrame &request)>;

    explicit ScriptedAmsServer(Handler handler);
    ~ScriptedAmsServer();
    ScriptedAmsServer(const ScriptedAmsServer &) = delete;
    ScriptedAmsServer &operator=(const ScriptedAmsServer &) = delete;

    bool start();
    uint16_t port() const { return m_port; }
    int acceptedConnections() const { return m_accepted; }

    // The reply frame to `request` carrying `data`, as the simulator would build it.
    static Bytes replyTo(const Ams::AmsFrame &request, const Bytes &data, uint32_t errorCode = 0);

private:
    void run();
    void serve(int connection);
    // False when the client went away meanwhile.
    bool flood(int fd, const Reply &reply);
    static bool sendAll(int fd, const Bytes &bytes);

    Handler m_handler;
    int m_listenFd = -1;
    int m_stopFd = -1; // eventfd that wakes the thread for stopping
    uint16_t m_port = 0;
    std::atomic<int> m_accepted{0};
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
};

#endif
