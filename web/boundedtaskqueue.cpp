/*
 * Runs jobs on a fixed set of workers and hands those beyond a limit to one extra thread, so
 * enqueue() never waits for a free worker. Both queues, the busy count and the shutdown flag share
 * one mutex. A job can ask isOverflowThread() which side it runs on, for instance to give a short
 * answer.
 */
#include "boundedtaskqueue.h"

#include <utility>

namespace {
thread_local bool overflowThread = false;
}

BoundedTaskQueue::BoundedTaskQueue(int workers, int waiting, std::function<void()> beforeShutdown)
    : m_workers(workers), m_waiting(waiting), m_beforeShutdown(std::move(beforeShutdown))
{
    for (int i = 0; i < workers; ++i)
        m_threads.emplace_back([this] { work(m_jobs, m_wakeWorker, false); });
    m_threads.emplace_back([this] { work(m_overflow, m_wakeOverflow, true); });
}

BoundedTaskQueue::~BoundedTaskQueue()
{
    shutdown();
}

bool BoundedTaskQueue::isOverflowThread()
{
    return overflowThread;
}

// With 2 workers and 3 waiting places, five jobs may be running or queued; a sixth goes to the
// overflow thread.
void BoundedTaskQueue::enqueue(std::function<void()> fn)
{
    bool full = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Counted with the jobs taken, so a worker not yet woken still counts.
        full = m_busy + int(m_jobs.size()) >= m_workers + m_waiting;
        (full ? m_overflow : m_jobs).push_back(std::move(fn));
    }
    (full ? m_wakeOverflow : m_wakeWorker).notify_one();
}

void BoundedTaskQueue::shutdown()
{
    // exchange() empties the hook as it is taken, so it runs once even though the destructor calls
    // shutdown() again.
    if (m_beforeShutdown)
        std::exchange(m_beforeShutdown, {})();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // At least the overflow thread exists until the joins are done, so an empty list means an
        // earlier call has finished.
        if (m_shutdown && m_threads.empty())
            return;
        m_shutdown = true;
    }
    m_wakeWorker.notify_all();
    m_wakeOverflow.notify_all();
    for (std::thread &t : m_threads)
        t.join();
    m_threads.clear();
}

void BoundedTaskQueue::work(std::deque<std::function<void()>> &jobs, std::condition_variable &wake, bool overflow)
{
    overflowThread = overflow;
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            wake.wait(lock, [&] { return m_shutdown || !jobs.empty(); });
            // Connections already accepted are still answered.
            if (jobs.empty())
                return;
            // Taking the job and counting it happen under one lock; otherwise enqueue() could miss
            // it in both numbers.
            job = std::move(jobs.front());
            jobs.pop_front();
            if (!overflow)
                ++m_busy;
        }
        // Run without the lock, so other threads can queue and take jobs meanwhile.
        job();
        if (!overflow) {
            std::lock_guard<std::mutex> lock(m_mutex);
            --m_busy;
        }
    }
}
