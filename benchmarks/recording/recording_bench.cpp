// Records through the real window against the bench simulator over loopback
// and prints, per run: rows recorded per wall-clock second, how far the time
// column is from wall time, missing rows, and the window's event-loop
// latency (how late a 10 ms timer fires: p50, p99, max). Offscreen.
//
// Faults: healthy, stalled (no replies at all), late (every reply 250 ms
// late), flood (foreign frames on the connection). Each can run with a
// recording of eight hours already in the window, force against stretch,
// autozoom off and the x axis zoomed every 100 ms, so every zoom redraws the
// whole recording. The "idle" run has the same redraw load without
// recording: the latency floor of the window itself.
//
//   tensimo_recording_bench [--seconds N] [--runs healthy,stalled,...] [--eight-hours only|both|no]

#include "mainwindow.h"

#include "ads.h"
#include "benchsimfixture.h"
#include "dataexport.h"
#include "livecurve.h"
#include "scopedworkdir.h"
#include "settings.h"

#include <QApplication>
#include <QCheckBox>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTimer>

#include <qwt_plot.h>
#include <qwt_scale_div.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

namespace {

const char SampleSettings[] = "[General]\n"
                              "external_kerroin=0.25\n"
                              "internal_kerroin=0.5\n"
                              "kulmakerroin=0.5\n"
                              "kohdistus_arvo=12.5\n"
                              "force_sensor_zeropoint=50\n"
                              "stretch_sensor_zeropoint=1000\n"
                              "force_ext_sensor_zeropoint=817\n";

constexpr int EightHourRows = 8 * 3600 * 50;
constexpr int ProbeIntervalMs = 10;
constexpr int ZoomIntervalMs = 100;
// Time for the connection to settle before the fault and the measurement.
constexpr int WarmUpMs = 1500;

struct Figures
{
    QString run;
    bool eightHours = false;
    bool recording = false;
    // From "Start graph" to "Stop Graph", warm-up included.
    double wallSeconds = 0;
    int rows = 0;
    // Rows without a force value while the fault was on, and why.
    int missing = 0;
    PlcReader::SlotCounts outcome;
    double p50 = 0, p99 = 0, worst = 0;
};

// Eight hours of repeated tensile tests, appended as rows would be.
void prefill(MainWindow &window, int rows)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (int i = 0; i < rows; ++i) {
        const double cycle = std::fmod(i * 0.02, 600.0);
        const double stretch = cycle * 0.05;
        window.force.append(2000.0 * std::tanh(stretch / 3.0) * (cycle < 500 ? 1.0 : 0.02)
                            + std::sin(i * 0.7));
        window.stretch.append(stretch);
        window.force_ext.append(nan);
    }
    window.time.appendRows(rows);
    window.tension.appendRows(0, rows); // no area: NaN
    window.sample_time = rows * 0.02;
    // Drawn as the recording would be, so that the idle run carries the same load.
    window.force_curve->follow(&window.stretch, &window.force);
    window.plot->replot();
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, size_t(p * (values.size() - 1) + 0.5));
    return values[index];
}

void applyFault(BenchSimulator &simulator, const QString &run)
{
    if (run == QLatin1String("stalled"))
        simulator.setDropReplies(true);
    else if (run == QLatin1String("late"))
        simulator.setReplyDelay(std::chrono::milliseconds(250));
    else if (run == QLatin1String("flood"))
        simulator.setForeignFramesPerSecond(20000);
}

Figures measure(const QString &run, bool eightHours, int seconds)
{
    Figures figures;
    figures.run = run;
    figures.eightHours = eightHours;

    ScopedWorkDir dir;
    QFile ini(dir.filePath(QStringLiteral("settings.ini")));
    if (!ini.open(QIODevice::WriteOnly) || ini.write(SampleSettings) < 0)
        return figures;
    ini.close();
    BenchSimFixture bench;
    if (!bench.isReady())
        return figures;

    auto *window = new MainWindow;
    window->resize(1600, 900);
    window->show();
    auto *autozoom = window->findChild<QCheckBox *>(QStringLiteral("cB_autozoom"));
    QPushButton *start = window->findChild<QPushButton *>(QStringLiteral("pB_startGraph"));
    if (eightHours) {
        prefill(*window, EightHourRows);
        autozoom->setChecked(false);
    }
    figures.recording = run != QLatin1String("idle");
    QElapsedTimer wall;
    QEventLoop loop;
    QTimer::singleShot(WarmUpMs, &loop, &QEventLoop::quit);
    const int rowsBefore = window->force.size();
    if (figures.recording)
        start->click();
    wall.start();
    loop.exec();
    applyFault(bench.simulator(), run);
    const int faultFrom = window->force.size();
    const PlcReader::SlotCounts slotsBefore = window->ads_object->slotCounts();

    std::vector<double> lateness;
    lateness.reserve(size_t(seconds) * 1000 / ProbeIntervalMs + 16);
    QElapsedTimer probeClock;
    probeClock.start();
    qint64 lastProbe = 0;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = probeClock.nsecsElapsed();
        lateness.push_back(std::max(0.0, (now - lastProbe) / 1e6 - ProbeIntervalMs));
        lastProbe = now;
    });
    probe.start(ProbeIntervalMs);

    // Zoom in and out about the middle of the data, as the magnifier does.
    QTimer zoom;
    int zoomStep = 0;
    QObject::connect(&zoom, &QTimer::timeout, [&] {
        const QwtScaleDiv x = window->plot->axisScaleDiv(QwtPlot::xBottom);
        const double middle = 0.5 * (x.lowerBound() + x.upperBound());
        const double half = 0.5 * (x.upperBound() - x.lowerBound()) * (zoomStep++ % 2 ? 1.25 : 0.8);
        window->plot->setAxisScale(QwtPlot::xBottom, middle - half, middle + half);
        window->plot->replot();
    });
    if (eightHours)
        zoom.start(ZoomIntervalMs);

    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    lastProbe = probeClock.nsecsElapsed();
    loop.exec();
    zoom.stop();
    probe.stop();
    if (figures.recording)
        start->click();
    figures.wallSeconds = wall.nsecsElapsed() / 1e9;
    const PlcReader::SlotCounts slotsAfter = window->ads_object->slotCounts();
    figures.outcome.late = slotsAfter.late - slotsBefore.late;
    figures.outcome.failed = slotsAfter.failed - slotsBefore.failed;
    figures.outcome.skipped = slotsAfter.skipped - slotsBefore.skipped;
    figures.outcome.lateStart = slotsAfter.lateStart - slotsBefore.lateStart;

    figures.rows = window->force.size() - rowsBefore;
    figures.missing = int(std::count_if(window->force.cbegin() + faultFrom, window->force.cend(),
                                        [](double f) { return std::isnan(f); }));
    figures.p50 = percentile(lateness, 0.50);
    figures.p99 = percentile(lateness, 0.99);
    figures.worst = lateness.empty() ? 0 : *std::max_element(lateness.begin(), lateness.end());

    delete window;
    return figures;
}

void print(const Figures &f)
{
    if (!f.recording) {
        std::printf("%-8s %-5s %8.1f %8s %8s %10s %8s %22s %8.2f %8.2f %8.2f\n", qPrintable(f.run),
                    f.eightHours ? "8 h" : "empty", f.wallSeconds, "-", "-", "-", "-", "-", f.p50,
                    f.p99, f.worst);
        std::fflush(stdout);
        return;
    }
    const double rowsPerSecond = f.rows / f.wallSeconds;
    // The time column spans rows × 20 ms; the recording lasted the wall time.
    const double deviation = (f.rows * 0.02 - f.wallSeconds) / f.wallSeconds * 100.0;
    const QString why = QString::asprintf("%lld/%lld/%lld/%lld", f.outcome.late, f.outcome.failed,
                                          f.outcome.skipped, f.outcome.lateStart);
    std::printf("%-8s %-5s %8.1f %8d %8.2f %+10.3f %8d %22s %8.2f %8.2f %8.2f\n", qPrintable(f.run),
                f.eightHours ? "8 h" : "empty", f.wallSeconds, f.rows, rowsPerSecond, deviation,
                f.missing, qPrintable(why), f.p50, f.p99, f.worst);
    std::fflush(stdout);
}

}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Recording figures against the bench simulator."));
    parser.addHelpOption();
    const QCommandLineOption secondsOption(QStringLiteral("seconds"),
                                           QStringLiteral("Measured seconds per run (default 30)."),
                                           QStringLiteral("N"), QStringLiteral("30"));
    const QCommandLineOption runsOption(
        QStringLiteral("runs"),
        QStringLiteral("Comma-separated runs: idle, healthy, stalled, late, flood (default all)."),
        QStringLiteral("list"), QStringLiteral("idle,healthy,stalled,late,flood"));
    const QCommandLineOption eightOption(
        QStringLiteral("eight-hours"),
        QStringLiteral("With an eight-hour recording and a zoom every 100 ms: only, both or no (default both)."),
        QStringLiteral("mode"), QStringLiteral("both"));
    const QCommandLineOption roundsOption(QStringLiteral("rounds"),
                                          QStringLiteral("Times each run is repeated, interleaved (default 1)."),
                                          QStringLiteral("N"), QStringLiteral("1"));
    parser.addOptions({secondsOption, runsOption, eightOption, roundsOption});
    parser.process(app);

    bool ok = false;
    const int seconds = parser.value(secondsOption).toInt(&ok);
    const int rounds = parser.value(roundsOption).toInt();
    const QString eight = parser.value(eightOption);
    if (!ok || seconds <= 0 || rounds <= 0
        || !QStringList({"only", "both", "no"}).contains(eight)) {
        std::fprintf(stderr, "tensimo_recording_bench: bad option value\n");
        return 2;
    }
    QList<bool> loads;
    if (eight != QLatin1String("only"))
        loads << false;
    if (eight != QLatin1String("no"))
        loads << true;

    std::printf("aim: 50.00 rows/s, time column within 0.1 %% of wall time, p99 < 30 ms,\n"
                "     no missing rows while the PLC answers in time (healthy, flood)\n");
    std::printf("missing slots: late/failed/skipped, and of all slots those whose reads began\n"
                "more than half a slot late (the reader thread not scheduled in time)\n");
    std::printf("%-8s %-5s %8s %8s %8s %10s %8s %22s %8s %8s %8s\n", "run", "data", "wall s", "rows",
                "rows/s", "time-wall%", "missing", "late/fail/skip/lstart", "p50 ms", "p99 ms", "max ms");
    std::fflush(stdout);
    const QStringList runs = parser.value(runsOption).split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (int round = 0; round < rounds; ++round) {
        for (bool load : loads) {
            for (const QString &run : runs)
                print(measure(run, load, seconds));
        }
    }
    return 0;
}
