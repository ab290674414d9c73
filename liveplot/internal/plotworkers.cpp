/*
 * Hands tasks to a shared thread pool and lets the waiting caller help. Pending owns tasks and
 * runnables until finish(), and its semaphore counts one release per task run.
 */
#include "plotworkers.h"

#include <QRunnable>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <memory>

namespace {

// More threads than this mostly wait for the same memory.
constexpr int MostThreads = 8;
int parallelismOverride = 0;

QThreadPool &pool()
{
    static QThreadPool workers;
    static const bool configured = [] {
        // One thread fewer than the cores used, as the caller works too: 4 cores give 3 workers,
        // 16 give 7.
        workers.setMaxThreadCount(std::max(1, std::min(MostThreads, QThread::idealThreadCount()) - 1));
        workers.setExpiryTimeout(-1); // kept: starting threads would cost more than the work
        return true;
    }();
    Q_UNUSED(configured)
    return workers;
}

}

int PlotWorkers::parallelism()
{
    return parallelismOverride > 0 ? parallelismOverride : pool().maxThreadCount() + 1;
}

void PlotWorkers::overrideParallelism(int tasks)
{
    parallelismOverride = std::max(0, tasks);
}

PlotWorkers::Pending::Pending() = default;

PlotWorkers::Pending::~Pending()
{
    finish();
}

void PlotWorkers::Pending::start(std::vector<Task> tasks)
{
    finish();
    m_tasks = std::move(tasks);
    // The runnables refer to elements of m_tasks, which must stay unchanged until finish().
    for (const Task &task : m_tasks) {
        m_queued.emplace_back(QRunnable::create([&task, this] {
            task();
            m_done.release();
        }));
        // Pending owns the runnable, so the pool must not delete it.
        m_queued.back()->setAutoDelete(false);
        pool().start(m_queued.back().get());
    }
}

void PlotWorkers::Pending::finish()
{
    // What no worker has taken yet is quicker done here than waited for.
    for (auto it = m_queued.rbegin(); it != m_queued.rend(); ++it)
        if (pool().tryTake(it->get()))
            (*it)->run();
    m_done.acquire(int(m_queued.size()));
    m_queued.clear();
    m_tasks.clear();
}

void PlotWorkers::run(const std::vector<Task> &tasks)
{
    if (tasks.empty())
        return;
    Pending rest;
    rest.start(std::vector<Task>(tasks.begin() + 1, tasks.end()));
    tasks.front()();
    rest.finish();
}
