#ifndef SERVERFAULTS_H
#define SERVERFAULTS_H

#include <chrono>
#include <cstdint>

// The faults the simulator's server is told to show, and what each AMS
// request meets under them. Not thread-safe; the server guards it.
class ServerFaults
{
public:
    using Clock = std::chrono::steady_clock;

    enum class Action {
        Answer,
        AnswerCutShort, // all of the reply but its last two bytes
        Close,          // the connection, instead of an answer
        Silence         // no answer
    };

    // Counts one AMS request and says what happens to it.
    Action onRequest();
    // No reply at all goes out, the router's included.
    bool silent() const { return m_dropReplies || m_stalled; }

    void setReplyDelay(std::chrono::milliseconds delay) { m_replyDelay = delay; }
    std::chrono::milliseconds replyDelay() const { return m_replyDelay; }
    void setDropReplies(bool drop) { m_dropReplies = drop; }
    void setStallAfter(uint32_t requests, bool midFrame);
    void clearStall();
    void setTruncatedReply(uint32_t request);
    void setCloseOnRequest(bool close) { m_closeOnRequest = close; }

    void setRestartEvery(std::chrono::milliseconds interval, Clock::time_point now);
    // True once per elapsed interval.
    bool takeRestartDue(Clock::time_point now);
    bool restartsScheduled() const { return m_restartInterval.count() > 0; }
    Clock::time_point nextRestart() const { return m_nextRestart; }

    void setForeignFramesPerSecond(uint32_t rate) { m_foreignRate = rate; }
    uint32_t foreignFramesPerSecond() const { return m_foreignRate; }

private:
    uint64_t m_requests = 0; // AMS requests seen
    std::chrono::milliseconds m_replyDelay{0};
    bool m_dropReplies = false;
    bool m_stallArmed = false;
    bool m_stallMidFrame = false;
    bool m_stalled = false;
    uint64_t m_stallAfter = 0;  // request count after which the stall begins
    uint64_t m_truncateAt = 0;  // request number whose reply is cut; 0 = none
    bool m_closeOnRequest = false;
    std::chrono::milliseconds m_restartInterval{0};
    Clock::time_point m_nextRestart{};
    uint32_t m_foreignRate = 0;
};

#endif
