// tensimo_sampling_bench [seconds] [busy]
//
// Runs three readers at once, each in a process of its own (the ADS client
// is one per process) against its own simulator: polling with one sum read
// per 20 ms slot, notifications at 20 ms and at 1 ms. "busy" starts a busy
// process on every core for the run. Prints, per reader, the rows it should
// have had by the clock, the rows it made, those missing (a value not read), and its
// thread's CPU and wake-ups per second; then E's error on a closed-form curve
// with ±4 counts of noise read at 20 ms and at 1 ms.

#include "benchsimulator.h"
#include "plcreader.h"
#include "resultcalculator.h"
#include "syntheticcurve.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

struct Mode
{
    const char *name;
    const char *sampling; // [sampling] lines
    int periodMs;
};

const Mode Modes[] = {{"poll, sum read, 20 ms", "mode=poll\n", 20},
                      {"notify, 20 ms", "mode=notify\ncycle_ms=20\n", 20},
                      {"notify, 1 ms", "mode=notify\ncycle_ms=1\n", 1}};

// The reader thread's CPU seconds and context switches, from /proc.
struct ThreadUse
{
    double cpuSeconds = 0;
    long voluntary = 0;
    long involuntary = 0;
};

ThreadUse readerUse()
{
    ThreadUse use;
    for (const QString &task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString dir = QStringLiteral("/proc/self/task/") + task;
        QFile comm(dir + QStringLiteral("/comm"));
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != "plc reader")
            continue;
        QFile stat(dir + QStringLiteral("/stat"));
        if (stat.open(QIODevice::ReadOnly)) {
            const QByteArray line = stat.readAll();
            // Fields after the command's closing parenthesis: utime and stime are 14 and 15.
            const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
            if (fields.size() > 12)
                use.cpuSeconds = (fields[11].toDouble() + fields[12].toDouble()) / double(sysconf(_SC_CLK_TCK));
        }
        QFile status(dir + QStringLiteral("/status"));
        if (status.open(QIODevice::ReadOnly)) {
            for (const QByteArray &line : status.readAll().split('\n')) {
                if (line.startsWith("voluntary_ctxt_switches:"))
                    use.voluntary = line.mid(24).trimmed().toLong();
                else if (line.startsWith("nonvoluntary_ctxt_switches:"))
                    use.involuntary = line.mid(27).trimmed().toLong();
            }
        }
    }
    return use;
}

// One reader for `seconds`; prints one line of figures.
int runReader(const Mode &mode, double seconds)
{
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    BenchSimulator simulator;
    if (!simulator.start())
        return 1;
    QFile ini(QStringLiteral("ads.ini"));
    if (!ini.open(QIODevice::WriteOnly))
        return 1;
    ini.write(QStringLiteral("[router]\nhost=127.0.0.1\nport=%1\n[sampling]\n%2")
                  .arg(simulator.port())
                  .arg(QString::fromLatin1(mode.sampling))
                  .toUtf8());
    ini.close();

    PlcReader reader;
    reader.start();
    // The handles are resolved at the start.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const ThreadUse before = readerUse();
    const Clock::time_point start = Clock::now();
    reader.startRecording();
    long rows = 0;
    long incomplete = 0;
    const auto take = [&] {
        for (const Sample &sample : reader.takeSamples()) {
            ++rows;
            incomplete += sample.force.ok() && sample.stretch.ok() ? 0 : 1;
        }
    };
    while (Clock::now() - start < std::chrono::duration<double>(seconds)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        take();
    }
    reader.stopRecording();
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    take();
    const ThreadUse after = readerUse();
    const long expected = long(elapsed * 1000.0 / mode.periodMs);
    // Rows are missing where a value is not; notify mode's rows end with the
    // last batch received, up to two batches before the stop.
    const long missing = incomplete;
    const double cpu = after.cpuSeconds - before.cpuSeconds;
    const long wakeUps = after.voluntary - before.voluntary + after.involuntary - before.involuntary;
    std::printf("%-22s %10ld %10ld %10ld %9.4f %%  %8.3f %%  %8.1f\n", mode.name, expected, rows, missing,
                100.0 * double(missing) / double(std::max(1L, expected)), 100.0 * cpu / elapsed,
                double(wakeUps) / elapsed);
    std::fflush(stdout);
    reader.stop();
    return 0;
}

void printModulusErrors()
{
    std::printf("\nE from a closed-form curve (aluminium, E 70 GPa), sensors with ±4 counts of noise, 10 seeds\n");
    std::printf("%-10s %12s %12s %12s\n", "rows", "mean |err|", "worst |err|", "rows/test");
    for (double rowSeconds : {0.02, 0.001}) {
        double sum = 0;
        double worst = 0;
        int rowCount = 0;
        for (unsigned seed = 1; seed <= 10; ++seed) {
            SyntheticCurve::Loading loading;
            loading.rowSeconds = rowSeconds;
            SyntheticCurve::Sensors sensors;
            sensors.noiseCounts = 4;
            sensors.seed = seed;
            const SyntheticCurve curve(SyntheticCurve::aluminium(), loading, sensors);
            const Specimen specimen = SyntheticCurve::round(4.0, 50.0);
            const TestRows rows = curve.rows(specimen.crossSection(), 50.0);
            rowCount = rows.size();
            const TestResults results = ResultCalculator::compute(rows, specimen);
            const double error = std::abs(results.eGPa.value() / (curve.material().eMPa / 1000.0) - 1.0);
            sum += error;
            worst = std::max(worst, error);
        }
        std::printf("%-10s %11.2f%% %11.2f%% %12d\n", rowSeconds > 0.01 ? "20 ms" : "1 ms", 100.0 * sum / 10,
                    100.0 * worst, rowCount);
    }
}

}

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    if (argc > 3 && std::string(argv[1]) == "--reader")
        return runReader(Modes[std::atoi(argv[2])], std::atof(argv[3]));

    const double seconds = argc > 1 ? std::atof(argv[1]) : 20.0;
    const bool busy = argc > 2 && std::string(argv[2]) == "busy";
    std::vector<pid_t> load;
    if (busy) {
        const long cores = sysconf(_SC_NPROCESSORS_ONLN);
        for (long i = 0; i < cores; ++i) {
            const pid_t pid = fork();
            if (pid == 0) {
                volatile unsigned long spin = 0;
                for (;;)
                    spin = spin + 1;
            }
            load.push_back(pid);
        }
    }
    std::printf("%.0f s per reader, all three at once%s\n", seconds,
                busy ? ", a busy process on every core" : "");
    std::printf("%-22s %10s %10s %10s %11s %10s %9s\n", "reader", "expected", "rows", "missing",
                "missing", "CPU", "wake-ups/s");
    std::fflush(stdout);
    std::vector<pid_t> readers;
    for (int i = 0; i < 3; ++i) {
        const pid_t pid = fork();
        if (pid == 0) {
            const QByteArray index = QByteArray::number(i);
            const QByteArray time = QByteArray::number(seconds);
            execl("/proc/self/exe", argv[0], "--reader", index.constData(), time.constData(), nullptr);
            _exit(127);
        }
        readers.push_back(pid);
    }
    for (pid_t pid : readers)
        waitpid(pid, nullptr, 0);
    for (pid_t pid : load) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    printModulusErrors();
    return 0;
}
