#ifndef BOUNDEDTASKQUEUE_H
#define BOUNDEDTASKQUEUE_H

#include <httplib.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// The HTTP library's connections run on a fixed number of workers. When
// every worker is busy and the waiting line is full, a further connection
// goes to a thread of its own that answers 503 at once, so a crowd of slow
// or hostile clients neither holds up those already waiting nor grows the
// line without bound.
class BoundedTaskQueue : public httplib::TaskQueue
{
public:
    // beforeShutdown runs first when it shuts down: what hands it jobs besides the library stops there.
    BoundedTaskQueue(int workers, int waiting, std::function<void()> beforeShutdown = {});
    ~BoundedTaskQueue() override;

    void enqueue(std::function<void()> fn) override;
    void shutdown() override;

    // True on the thread that turns connections away.
    static bool isOverflowThread();

private:
    void work(std::deque<std::function<void()>> &jobs, std::condition_variable &wake, bool overflow);

    std::mutex m_mutex;
    // One each, so a connection wakes one thread of its line, not all of them.
    std::condition_variable m_wakeWorker;
    std::condition_variable m_wakeOverflow;
    std::deque<std::function<void()>> m_jobs;
    std::deque<std::function<void()>> m_overflow;
    std::vector<std::thread> m_threads;
    int m_busy = 0;
    const int m_workers;
    const int m_waiting;
    std::function<void()> m_beforeShutdown;
    bool m_shutdown = false;
};

#endif
