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

void PlotWorkers::run(const std::vector<Task> &tasks)
{
    if (tasks.empty())
        return;
    QSemaphore done;
    std::vector<std::unique_ptr<QRunnable>> queued;
    for (size_t i = 1; i < tasks.size(); ++i) {
        const Task &task = tasks[i];
        queued.emplace_back(QRunnable::create([&task, &done] {
            task();
            done.release();
        }));
        queued.back()->setAutoDelete(false);
        pool().start(queued.back().get());
    }
    tasks.front()();
    // What no worker has taken yet is quicker done here than waited for.
    for (auto it = queued.rbegin(); it != queued.rend(); ++it)
        if (pool().tryTake(it->get()))
            (*it)->run();
    done.acquire(int(queued.size()));
}
