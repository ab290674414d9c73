#ifndef PLOTWORKERS_H
#define PLOTWORKERS_H

#include <functional>
#include <vector>

// A few threads that share the plot's heavy full redraws: reducing millions
// of samples to the canvas's pixel columns reads a lot of memory, and
// several cores wait for it in parallel. The caller runs one task itself
// and returns when all are done; the tasks only read the curves' samples
// and write their own outputs.
class PlotWorkers
{
public:
    using Task = std::function<void()>;

    // How many tasks are worth running at once here (1: do it all yourself).
    static int parallelism();
    // For tests: this many, whatever the machine has (0: as the machine has).
    static void overrideParallelism(int tasks);

    static void run(const std::vector<Task> &tasks);
};

#endif
