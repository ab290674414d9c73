// Times the acquisition tick against the bench simulator over loopback with
// long recordings: the program's tick (live curves) against the plain way
// (fresh copies handed to every curve, every point redrawn). Offscreen, all
// three curves attached, autozoom on, the plot repainted after every tick.
// The live way is timed twice: as recorded (the autoscaled axes step only
// now and then) and with the x axis rescaled on every tick, as while the
// operator pans, where every tick redraws the whole recording.

#include "mainwindow.h"

#include "ads.h"
#include "benchsimfixture.h"
#include "dataexport.h"
#include "livecurve.h"
#include "scopedworkdir.h"
#include "settings.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLCDNumber>
#include <QTextStream>

#include <qwt_plot.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

constexpr int MeasuredTicks = 300;
constexpr int WarmUpTicks = 3;

// A recording of n ticks shaped like repeated tensile tests with noise.
void prefill(MainWindow &w, int n)
{
    w.force.clear();
    w.stretch.clear();
    w.force_ext.clear();
    w.time.clear();
    w.tension.clear();
    w.force.reserve(n + 4096);
    w.stretch.reserve(n + 4096);
    w.force_ext.reserve(n + 4096);
    w.time.reserve(n + 4096);
    w.tension.reserve(n + 4096);
    unsigned noise = 12345;
    auto jitter = [&noise]() {
        noise = noise * 1103515245u + 12345u;
        return double((noise >> 16) & 0xff) / 255.0 - 0.5;
    };
    for (int i = 0; i < n; ++i) {
        const double cycle = std::fmod(i * 0.02, 600.0); // one test per ten minutes
        const double stretch = cycle * 0.05 + 0.01 * jitter();
        const double force = 2000.0 * std::tanh(stretch / 3.0) * (cycle < 500 ? 1.0 : 0.02)
                             + 3.0 * jitter();
        w.force.append(force);
        w.stretch.append(stretch);
        w.force_ext.append(force * 0.98 + 2.0 * jitter());
        w.time.append(i * 0.02);
        w.tension.append(std::numeric_limits<double>::quiet_NaN());
    }
    w.sample_time = n * 0.02;
    // The curves follow the vectors only while they grow; refilled ones are
    // new series, as after the clear button.
    w.force_curve->clearSamples();
    w.force_ext_curve->clearSamples();
    w.stretch_curve->clearSamples();
}

// The tick as first specified: full copies to every curve.
void plainTick(MainWindow &w, QLCDNumber *currentForce, QLCDNumber *maxForce,
               QLCDNumber *currentStretch)
{
    const double f = w.ads_object->getRealForce();
    if (f > w.maxforce)
        w.maxforce = f;
    currentForce->display(f);
    maxForce->display(w.maxforce);
    w.force.append(f);
    w.tension.append(std::numeric_limits<double>::quiet_NaN());
    const double s = w.ads_object->getRealStretch();
    w.stretch.append(s);
    currentStretch->display(s);
    w.time.append(w.sample_time);
    w.sample_time += 0.02;
    w.force_ext.append(w.ads_object->getRealForceExt());
    const QVector<double> &x = w.timeonx ? w.time : w.stretch;
    w.force_curve->setSamples(x, w.force);
    w.force_ext_curve->setSamples(x, w.force_ext);
    if (w.timeonx)
        w.stretch_curve->setSamples(w.time, w.stretch);
    w.plot->setAxisAutoScale(QwtPlot::yLeft, true);
    w.plot->setAxisAutoScale(QwtPlot::xBottom, true);
}

struct Figures
{
    double medianMs;
    double worstMs;
};

// The x range a little wider or narrower on alternate ticks.
void rescaleTick(MainWindow &w, int tick)
{
    w.drawgraph();
    const double right = w.force_curve->boundingRect().right();
    w.plot->setAxisScale(QwtPlot::xBottom, 0, right * (tick % 2 ? 1.05 : 1.1));
}

template <typename Tick>
Figures measure(MainWindow &w, Tick tick)
{
    std::vector<double> times;
    times.reserve(MeasuredTicks);
    for (int i = 0; i < WarmUpTicks + MeasuredTicks; ++i) {
        QElapsedTimer clock;
        clock.start();
        tick(i);
        w.plot->replot();
        QCoreApplication::processEvents();
        const double ms = clock.nsecsElapsed() / 1e6;
        if (i >= WarmUpTicks)
            times.push_back(ms);
    }
    std::sort(times.begin(), times.end());
    return Figures{times[times.size() / 2], times.back()};
}

}

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    ScopedWorkDir dir;
    QFile settingsFile(dir.filePath("settings.ini"));
    if (!settingsFile.open(QIODevice::WriteOnly))
        return 1;
    settingsFile.write(SampleSettings);
    settingsFile.close();
    BenchSimFixture fixture;
    if (!fixture.isReady()) {
        std::fprintf(stderr, "bench simulator did not start\n");
        return 1;
    }

    // Optional arguments: "--live-only" (for profiling), "--stretch-on-x"
    // (force against stretch, where the repeated tests overlap on the x axis)
    // and recording sizes to run instead of the standard four.
    std::vector<int> sizes;
    bool liveOnly = false;
    bool stretchOnX = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--live-only") == 0)
            liveOnly = true;
        else if (std::strcmp(argv[i], "--stretch-on-x") == 0)
            stretchOnX = true;
        else
            sizes.push_back(std::atoi(argv[i]));
    }
    if (sizes.empty())
        sizes = {1000, 100000, 500000, 1440000};

    MainWindow w;
    w.resize(1280, 720);
    w.show();
    w.findChild<QCheckBox *>("checkBox")->setChecked(true);
    // The stretch curve is only fed while time is on the x axis.
    w.findChild<QCheckBox *>("checkBox_2")->setChecked(true);
    w.findChild<QCheckBox *>("cB_stretch_curve")->setChecked(true);
    w.findChild<QCheckBox *>("checkBox_2")->setChecked(!stretchOnX);
    w.plot->setAutoReplot(true); // as while the graph runs
    QCoreApplication::processEvents();
    auto *currentForce = w.findChild<QLCDNumber *>("lcd_current_force");
    auto *maxForce = w.findChild<QLCDNumber *>("lcd_max_force");
    auto *currentStretch = w.findChild<QLCDNumber *>("lcd_current_stretch");

    std::printf("tick time, ms (%d ticks each; three curves, autozoom, offscreen repaint; x = %s)\n",
                MeasuredTicks, stretchOnX ? "stretch" : "time");
    std::printf("%10s  %12s %12s  %12s %12s  %12s %12s  %14s %14s\n", "samples", "plain median",
                "plain worst", "live median", "live worst", "median ratio", "worst ratio",
                "rescale median", "rescale worst");
    for (int size : sizes) {
        Figures plain{0, 0};
        if (!liveOnly) {
            prefill(w, size);
            plain = measure(w, [&](int) { plainTick(w, currentForce, maxForce, currentStretch); });
        }
        prefill(w, size);
        const Figures live = measure(w, [&](int) { w.drawgraph(); });
        prefill(w, size);
        const Figures rescaled = measure(w, [&](int tick) { rescaleTick(w, tick); });
        std::printf("%10d  %12.3f %12.3f  %12.3f %12.3f  %11.1fx %11.1fx  %14.3f %14.3f\n", size,
                    plain.medianMs, plain.worstMs, live.medianMs, live.worstMs,
                    plain.medianMs / live.medianMs, plain.worstMs / live.worstMs,
                    rescaled.medianMs, rescaled.worstMs);
        std::fflush(stdout);
    }

    delete w.ads_object;
    delete w.settings_object;
    delete w.exporter;
    return 0;
}
