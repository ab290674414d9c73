#ifndef PLOTWORKERS_H
#define PLOTWORKERS_H

#include <QSemaphore>

#include <functional>
#include <memory>
#include <vector>

class QRunnable;

// A few threads that share the plot's heavy full redraws: reducing millions
// of samples to the canvas's pixel columns reads a lot of memory, and
// several cores wait for it in parallel. The tasks only read the curves'
// samples and write their own outputs.
class PlotWorkers
{
public:
    using Task = std::function<void()>;

    // Tasks handed to the workers now and waited for later, so the caller
    // can do other work meanwhile. Waits for them when it goes.
    class Pending
    {
    public:
        Pending();
        ~Pending();
        Pending(const Pending &) = delete;
        Pending &operator=(const Pending &) = delete;

        // Waits for any earlier tasks first.
        void start(std::vector<Task> tasks);
        // Runs here what no worker has taken yet and waits for the rest.
        void finish();
        bool isRunning() const { return !m_queued.empty(); }

    private:
        std::vector<Task> m_tasks;
        std::vector<std::unique_ptr<QRunnable>> m_queued;
        QSemaphore m_done;
    };

    // How many tasks are worth running at once here (1: do it all yourself).
    static int parallelism();
    // For tests: this many, whatever the machine has (0: as the machine has).
    static void overrideParallelism(int tasks);

    // Runs one task itself and returns when all are done.
    static void run(const std::vector<Task> &tasks);
};

#endif
