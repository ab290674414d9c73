/*
 * Decides the fate of each request by a running count. onRequest() tests the faults in a fixed
 * order, so a stall outranks closing, closing outranks dropped replies, and a truncation comes
 * last.
 */
#include "serverfaults.h"

ServerFaults::Action ServerFaults::onRequest()
{
    const uint64_t number = ++m_requests;
    if (m_stalled)
        return Action::Silence;
    if (m_stallArmed && number > m_stallAfter) {
        m_stallArmed = false;
        m_stalled = true;
        return m_stallMidFrame ? Action::AnswerCutShort : Action::Silence;
    }
    if (m_closeOnRequest)
        return Action::Close;
    if (m_dropReplies)
        return Action::Silence;
    if (number == m_truncateAt) {
        m_truncateAt = 0;
        return Action::AnswerCutShort;
    }
    return Action::Answer;
}

void ServerFaults::setStallAfter(uint32_t requests, bool midFrame)
{
    m_stalled = false;
    m_stallArmed = true;
    m_stallMidFrame = midFrame;
    // With 5 requests seen, a call with 2 lets 6 and 7 through; 8 begins the stall.
    m_stallAfter = m_requests + requests;
}

void ServerFaults::clearStall()
{
    m_stallArmed = false;
    m_stalled = false;
}

void ServerFaults::setTruncatedReply(uint32_t request)
{
    // Counts from now: 1 means the next request.
    m_truncateAt = request == 0 ? 0 : m_requests + request;
}

void ServerFaults::setRestartEvery(std::chrono::milliseconds interval, Clock::time_point now)
{
    m_restartInterval = interval.count() > 0 ? interval : std::chrono::milliseconds(0);
    m_nextRestart = now + m_restartInterval;
}

bool ServerFaults::takeRestartDue(Clock::time_point now)
{
    // Without this guard a zero interval would keep the loop below from ending.
    if (!restartsScheduled() || now < m_nextRestart)
        return false;
    // Whole intervals from the call, even when the server was busy.
    while (m_nextRestart <= now)
        m_nextRestart += m_restartInterval;
    return true;
}
