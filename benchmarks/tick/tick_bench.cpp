// Times the live plot at eight hours of recording (1 440 000 rows), three
// curves, offscreen, with the real window, the real reader thread and the
// bench simulator over loopback.
//
// For each x quantity (time, then stretch with 48 overlapping tests) the
// recording is filled to just under eight hours, then at least 3000 real
// ticks run at the reader's 20 ms pace while it grows to eight hours. The
// operator pans, zooms and switches autozoom back on, and the force jumps
// now and then so the autoscaled axis steps. Beside the program's tick, in
// the same process and in the same 20 ms slots, two baselines show the same
// rows on plots set up the same way with plain QwtPlotCurves:
//   - "direct": Qwt's own incremental drawing, QwtPlotDirectPainter adding
//     each new segment to the canvas, a full replot whenever a scale moves;
//   - "plain": a full replot of every sample, every 25th tick (it takes long).
// A tick is a "redraw" when an operator action came before it or a scale
// changed during it; all other ticks are "normal". An action is painted by
// the event loop ahead of the tick, as an input event would be, and its
// time counts with the tick's.
//
// Then, for reference, a pan's full redraw of the window with no rows (what
// Qwt and Qt cost by themselves), the recording CPU (all threads but the
// simulator's) over 30 s of timer-driven recording at eight hours, and the
// heap held per row.
//
// Its last line:
// summary samples=1440000 tick_median_ms=… tick_worst_ms=… redraw_time_median_ms=…
//   redraw_time_worst_ms=… redraw_stretch_median_ms=… redraw_stretch_worst_ms=… bytes_per_sample=…

#include "mainwindow.h"

#include "ads.h"
#include "benchsession.h"
#include "benchconstants.h"
#include "benchsimfixture.h"
#include "columnreader.h"
#include "dataexport.h"
#include "livecurve.h"
#include "deterministicnoise.h"
#include "plotworkers.h"
#include "scopedworkdir.h"
#include "settings.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMap>
#include <QPushButton>
#include <QSet>
#include <QThread>
#include <QTimer>

#include <qwt_legend.h>
#include <qwt_plot.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_directpainter.h>
#include <qwt_plot_grid.h>
#include <qwt_scale_map.h>
#include <qwt_series_data.h>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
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

constexpr int EightHours = 1440000;
constexpr int WarmUpTicks = 20;
constexpr int PlainEvery = 25;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

struct BenchOptions
{
    int ticks = 3000;
    int cpuSeconds = 30;
    int rows = EightHours; // the recording the ticks run on
    int cycleMs = 0;       // the PLC's cycle in notify mode; 0: polling every 20 ms
    bool cpuOnly = false; // for profiling the timer-driven recording
    QByteArray pansOnly;  // "time", "stretch" or "empty": pans alone, for profiling
    int pans = 1000;      // how many, then
};

// Deterministic noise in [-0.5, 0.5].
class Noise : public DeterministicNoise
{
public:
    Noise() : DeterministicNoise(12345) {}
};

// Rows shaped like tensile tests of ten minutes each (48 in eight hours,
// overlapping on the stretch axis), with the faults a recording sees: short
// runs of missing rows, and an eighth of the recording (an hour of eight) in
// which the external sensor was off. The shapes follow the rows' time, so at
// 1 ms an hour holds six tests, each of twenty times the rows.
void fillRecording(MainWindow &w, int rows)
{
    w.force.clear();
    w.stretch.clear();
    w.force_ext.clear();
    w.time.clear();
    w.tension.clear();
    w.maxforce = 0;
    const double rowSeconds = w.time.period();
    // 100 ms missing every 400 s.
    const auto gapEvery = std::llround(400 / rowSeconds);
    const auto gapRows = std::max<long long>(1, std::llround(0.1 / rowSeconds));
    const long long externalOffFrom = rows * 300LL / 1440;
    const long long externalOffTo = rows * 480LL / 1440;
    Noise noise;
    std::vector<double> force(static_cast<size_t>(rows));
    std::vector<double> stretch(force.size());
    std::vector<double> external(force.size());
    for (int i = 0; i < rows; ++i) {
        const double cycle = std::fmod(i * rowSeconds, 600.0);
        const double s = cycle * 0.05 + 0.01 * noise.next();
        const double f = 2000.0 * std::tanh(s / 3.0) * (cycle < 500 ? 1.0 : 0.02)
                         + 3.0 * noise.next();
        const bool missing = i % gapEvery < gapRows;
        force[size_t(i)] = missing ? NaN : f;
        stretch[size_t(i)] = missing ? NaN : s;
        const bool externalOff = i >= externalOffFrom && i < externalOffTo;
        external[size_t(i)] = missing || externalOff ? NaN : f * 0.98 + 2.0 * noise.next();
        if (!missing)
            w.maxforce = std::max(w.maxforce, f);
    }
    w.force.append(force.data(), rows);
    w.stretch.append(stretch.data(), rows);
    w.force_ext.append(external.data(), rows);
    w.time.appendRows(rows);
    w.tension.appendRows(0, rows);
    w.sample_time = w.time.next();
    // Refilled columns are a new recording, as after the clear button.
    w.force_curve->clearSamples();
    w.force_ext_curve->clearSamples();
    w.stretch_curve->clearSamples();
}

// The window's rows for a plain curve, without copies, with the bounding
// rectangle kept as rows arrive: the baselines pay for drawing only. A
// missing row repeats the row before (plain curves cannot break a line).
class ColumnSeries : public QwtSeriesData<QPointF>
{
public:
    void bind(const ColumnReader &x, const ColumnReader &y)
    {
        m_x = x;
        m_y = y;
        m_count = 0;
        m_shownRow.clear();
        m_left = m_top = HUGE_VAL;
        m_right = m_bottom = -HUGE_VAL;
    }
    void sync()
    {
        const int n = std::min(m_x.size(), m_y.size());
        for (int i = m_count; i < n; ++i) {
            const double x = m_x.at(i);
            const double y = m_y.at(i);
            if (std::isnan(x) || std::isnan(y)) {
                m_shownRow.push_back(m_shownRow.empty() ? -1 : m_shownRow.back());
                continue;
            }
            m_shownRow.push_back(i);
            m_left = std::min(m_left, x);
            m_right = std::max(m_right, x);
            m_top = std::min(m_top, y);
            m_bottom = std::max(m_bottom, y);
        }
        m_count = n;
    }
    size_t size() const override { return size_t(m_count); }
    QPointF sample(size_t i) const override
    {
        const int row = m_shownRow[i];
        return row < 0 ? QPointF(0, 0) : QPointF(m_x.at(row), m_y.at(row));
    }
    QRectF boundingRect() const override
    {
        if (m_left > m_right)
            return QRectF(1.0, 1.0, -2.0, -2.0);
        return QRectF(QPointF(m_left, m_top), QPointF(m_right, m_bottom));
    }

private:
    ColumnReader m_x;
    ColumnReader m_y;
    int m_count = 0;
    std::vector<int> m_shownRow; // the row drawn for each row: itself, or the last one with values
    double m_left = HUGE_VAL;
    double m_right = -HUGE_VAL;
    double m_top = HUGE_VAL;
    double m_bottom = -HUGE_VAL;
};

// A plot set up as the window's (size, axes, grid, legend, rounded canvas)
// with plain QwtPlotCurves over the window's rows.
class ReferencePlot
{
public:
    ReferencePlot(const QString &title, const MainWindow &source, bool timeOnX)
        : m_plot(new QwtPlot), m_timeOnX(timeOnX)
    {
        m_plot->setWindowTitle(title);
        m_plot->setFixedSize(800, 680);
        for (int axis : {QwtPlot::yLeft, QwtPlot::xBottom, QwtPlot::yRight})
            m_plot->setAxisAutoScale(axis, true);
        m_plot->enableAxis(QwtPlot::yRight, timeOnX);
        auto *grid = new QwtPlotGrid;
        grid->setPen(QPen(Qt::black, 0, Qt::DotLine));
        const ColumnReader x = timeOnX ? ColumnReader(&source.time) : ColumnReader(&source.stretch);
        addCurve("Force", Qt::blue, QwtPlot::yLeft, x, &source.force);
        addCurve("ForceExt", Qt::red, QwtPlot::yLeft, x, &source.force_ext);
        if (timeOnX)
            addCurve("Stretch", Qt::darkGreen, QwtPlot::yRight, &source.time, &source.stretch);
        grid->attach(m_plot.get());
        m_plot->insertLegend(new QwtLegend, QwtPlot::RightLegend);
        auto *canvas = qobject_cast<QwtPlotCanvas *>(m_plot->canvas());
        canvas->setLineWidth(1);
        canvas->setFrameStyle(QFrame::Box | QFrame::Plain);
        canvas->setBorderRadius(15);
        QPalette palette(Qt::white);
        palette.setColor(QPalette::WindowText, QColor(133, 190, 232));
        canvas->setPalette(palette);
        m_plot->setAutoReplot(false);
        m_plot->show();
        m_painter.setAttribute(QwtPlotDirectPainter::CopyBackingStore, true);
    }

    QwtPlot *plot() const { return m_plot.get(); }
    void sync()
    {
        for (ColumnSeries *series : m_series)
            series->sync();
    }
    int count() const { return int(m_series.front()->size()); }

    // Every sample drawn again.
    void replot()
    {
        sync();
        m_plot->replot();
        m_maps = maps();
    }

    // Qwt's incremental way: the new segments only, unless a scale moved.
    void drawIncrement()
    {
        const int before = count();
        sync();
        m_plot->updateAxes();
        if (maps() != m_maps) {
            m_plot->replot();
            m_maps = maps();
            return;
        }
        for (QwtPlotCurve *curve : m_curves)
            if (count() > before)
                m_painter.drawSeries(curve, std::max(0, before - 1), count() - 1);
    }

private:
    void addCurve(const char *title, Qt::GlobalColor colour, int yAxis, const ColumnReader &x,
                  const ColumnReader &y)
    {
        auto *curve = new QwtPlotCurve(title);
        curve->setAxes(QwtPlot::xBottom, yAxis);
        curve->setPen(QPen(colour, 0));
        auto *series = new ColumnSeries;
        series->bind(x, y);
        curve->setData(series);
        curve->attach(m_plot.get());
        m_curves.push_back(curve);
        m_series.push_back(series);
    }

    std::vector<double> maps() const
    {
        std::vector<double> values;
        for (int axis = 0; axis < QwtPlot::axisCnt; ++axis) {
            const QwtScaleMap map = m_plot->canvasMap(axis);
            values.insert(values.end(), {map.s1(), map.s2(), map.p1(), map.p2()});
        }
        return values;
    }

    std::unique_ptr<QwtPlot> m_plot;
    bool m_timeOnX;
    std::vector<QwtPlotCurve *> m_curves;
    std::vector<ColumnSeries *> m_series;
    QwtPlotDirectPainter m_painter;
    std::vector<double> m_maps;
};

// What the operator does to a plot, as QwtPlotPanner and QwtPlotMagnifier
// do: the scales change with the automatic replot held, then one replot.
class HeldReplot
{
public:
    explicit HeldReplot(QwtPlot *plot) : m_plot(plot), m_autoReplot(plot->autoReplot())
    {
        plot->setAutoReplot(false);
    }
    ~HeldReplot()
    {
        m_plot->setAutoReplot(m_autoReplot);
        m_plot->replot();
    }

private:
    QwtPlot *m_plot;
    bool m_autoReplot;
};

void pan(QwtPlot *plot, double fraction)
{
    HeldReplot held(plot);
    const QwtInterval x = plot->axisScaleDiv(QwtPlot::xBottom).interval();
    plot->setAxisScale(QwtPlot::xBottom, x.minValue() + fraction * x.width(),
                       x.maxValue() + fraction * x.width());
}

void zoom(QwtPlot *plot, double factor)
{
    HeldReplot held(plot);
    for (int axis : {QwtPlot::yLeft, QwtPlot::xBottom, QwtPlot::yRight}) {
        if (!plot->axisEnabled(axis))
            continue;
        const QwtInterval range = plot->axisScaleDiv(axis).interval();
        const double centre = range.minValue() + range.width() / 2;
        plot->setAxisScale(axis, centre - range.width() * factor / 2,
                           centre + range.width() * factor / 2);
    }
}

void autoscale(QwtPlot *plot)
{
    HeldReplot held(plot);
    plot->setAxisAutoScale(QwtPlot::yLeft, true);
    plot->setAxisAutoScale(QwtPlot::xBottom, true);
}

enum class Action { None, PanRight, Zoom, PanLeft, AutozoomOn, ForceJump };

const char *nameOf(Action action)
{
    switch (action) {
    case Action::None: return "scale step by data";
    case Action::PanRight: return "autozoom off, pan";
    case Action::Zoom: return "zoom";
    case Action::PanLeft: return "pan back";
    case Action::AutozoomOn: return "autozoom on";
    case Action::ForceJump: return "force jump";
    }
    return "";
}

// A cycle of 100 ticks: autozoom off and a pan, a zoom, a pan back, autozoom
// on again; every 500 ticks the force jumps above all before (the
// autoscaled axis steps up).
Action actionAt(int tick)
{
    if (tick % 500 == 250)
        return Action::ForceJump;
    switch (tick % 100) {
    case 10: return Action::PanRight;
    case 30: return Action::Zoom;
    case 50: return Action::PanLeft;
    case 70: return Action::AutozoomOn;
    default: return Action::None;
    }
}

struct Figures
{
    double median = 0;
    double p99 = 0;
    double worst = 0;
    size_t count = 0;
};

Figures figuresOf(std::vector<double> times)
{
    Figures f;
    if (times.empty())
        return f;
    std::sort(times.begin(), times.end());
    f.median = times[times.size() / 2];
    f.p99 = times[std::min(times.size() - 1, times.size() * 99 / 100)];
    f.worst = times.back();
    f.count = times.size();
    return f;
}

void printFigures(const char *what, const Figures &f)
{
    std::printf("  %-34s n=%5zu  median %8.3f  p99 %8.3f  worst %8.3f ms\n", what, f.count,
                f.median, f.p99, f.worst);
}

double msSince(const QElapsedTimer &clock)
{
    return clock.nsecsElapsed() / 1e6;
}

struct AxisState
{
    double values[6];
    bool operator!=(const AxisState &other) const
    {
        return !std::equal(values, values + 6, other.values);
    }
};

AxisState axesOf(QwtPlot *plot)
{
    AxisState state;
    int k = 0;
    for (int axis : {QwtPlot::yLeft, QwtPlot::xBottom, QwtPlot::yRight}) {
        const QwtInterval range = plot->axisScaleDiv(axis).interval();
        state.values[k++] = range.minValue();
        state.values[k++] = range.maxValue();
    }
    return state;
}

struct ModeResult
{
    std::vector<double> oursNormal;
    std::vector<double> oursRedraw;
    std::map<Action, std::vector<double>> oursRedrawBy;
    std::vector<double> directNormal;
    std::vector<double> directRedraw;
    std::vector<double> plain;
    int batchedTicks = 0; // ticks that took in more than one row
    int rowsAtEnd = 0;
};

class PlotBench
{
public:
    PlotBench(MainWindow &w, BenchSimFixture &fixture, const BenchOptions &options)
        : m_w(w), m_fixture(fixture), m_options(options)
    {
    }

    ModeResult runMode(bool timeOnX)
    {
        setTimeOnX(timeOnX);
        // The ticks bring the recording to its length.
        fillRecording(m_w, m_options.rows - (m_options.ticks + WarmUpTicks) * rowsPerTick());
        ReferencePlot direct(QStringLiteral("direct"), m_w, timeOnX);
        ReferencePlot plain(QStringLiteral("plain"), m_w, timeOnX);
        QCoreApplication::processEvents();
        autozoom()->setChecked(true);
        direct.replot();
        plain.replot();

        ModeResult result;
        int jumps = 0;
        m_w.session()->startReading();
        m_slotClock.start();
        for (int tick = -WarmUpTicks; tick < m_options.ticks; ++tick) {
            const Action action = tick >= 0 ? actionAt(tick) : Action::None;
            if (action == Action::ForceJump)
                m_fixture.simulator().pinRaw(Bench::ForceSymbol, int16_t(6000 + 2500 * jumps++));

            // The program's tick.
            const AxisState before = axesOf(m_w.plot);
            double oursMs = 0;
            int rows = 0;
            waitForSlot();
            // The operator's action is an input event of its own: the event
            // loop paints it before the next timer tick, as in the program,
            // at any rate. (Handed to the tick with its rows, it would share
            // the tick's paint, which the program's events never do.)
            if (action != Action::None) {
                QElapsedTimer clock;
                clock.start();
                applyToWindow(action);
                paintWhatIsDue();
                oursMs += msSince(clock);
            }
            // A slot whose rows are not in yet is waited for (at the PLC's
            // cycle the batches come at their own pace, often just after
            // the slot).
            for (;;) {
                const int count = m_w.force.size();
                QElapsedTimer clock;
                clock.start();
                m_w.drawgraph();
                QCoreApplication::processEvents();
                oursMs += msSince(clock);
                rows = m_w.force.size() - count;
                if (rows > 0)
                    break;
                QThread::usleep(300); // the reader's slot is not over yet
            }
            if (action == Action::ForceJump)
                m_fixture.simulator().unpinRaw(Bench::ForceSymbol);
            const bool redraw = action != Action::None || axesOf(m_w.plot) != before;

            // Qwt's incremental baseline on the same rows.
            QElapsedTimer directClock;
            directClock.start();
            applyToPlot(direct.plot(), action);
            direct.drawIncrement();
            QCoreApplication::processEvents();
            const double directMs = msSince(directClock);

            if (tick < 0)
                continue;
            (redraw ? result.oursRedraw : result.oursNormal).push_back(oursMs);
            if (redraw)
                result.oursRedrawBy[action].push_back(oursMs);
            (redraw ? result.directRedraw : result.directNormal).push_back(directMs);
            if (rows > 1)
                ++result.batchedTicks;

            if (tick % PlainEvery == 0) {
                QElapsedTimer plainClock;
                plainClock.start();
                applyToPlot(plain.plot(), action);
                plain.replot();
                QCoreApplication::processEvents();
                result.plain.push_back(msSince(plainClock));
            }
        }
        m_w.session()->stopReading();
        m_w.drawgraph();
        result.rowsAtEnd = m_w.force.size();
        return result;
    }

    // CPU of every thread but the simulator's while the timer records, in %
    // of a core, by thread name ("" holds the sum).
    QMap<QString, double> recordingCpuPercent(bool timeOnX, const QSet<int> &simulatorThreads)
    {
        setTimeOnX(timeOnX);
        fillRecording(m_w, m_options.rows - 50 * rowsPerTick() * m_options.cpuSeconds);
        autozoom()->setChecked(true);
        QCoreApplication::processEvents();
        auto *start = m_w.findChild<QPushButton *>(QStringLiteral("pB_startGraph"));
        start->click();
        // The first tick takes in the whole recording; not part of the figure.
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 1000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        const QMap<QString, double> before = cpuSecondsByName(simulatorThreads);
        QElapsedTimer wall;
        wall.start();
        QEventLoop loop;
        QTimer::singleShot(m_options.cpuSeconds * 1000, &loop, &QEventLoop::quit);
        loop.exec();
        QMap<QString, double> percent = cpuSecondsByName(simulatorThreads);
        const double seconds = wall.nsecsElapsed() / 1e9;
        start->click();
        for (auto it = percent.begin(); it != percent.end(); ++it)
            it.value() = 100.0 * (it.value() - before.value(it.key())) / seconds;
        return percent;
    }

    // A pan's full redraw of the same window with no rows: what Qwt and Qt
    // cost by themselves (layout, axes, grid, rounded canvas, repaint).
    Figures emptyRedraw(bool timeOnX)
    {
        setTimeOnX(timeOnX);
        fillRecording(m_w, 0);
        autozoom()->setChecked(false);
        m_w.plot->setAxisScale(QwtPlot::xBottom, 0, 100);
        m_w.plot->setAxisScale(QwtPlot::yLeft, 0, 100);
        QCoreApplication::processEvents();
        const Figures figures = timedPans(400);
        autozoom()->setChecked(true);
        return figures;
    }

    // Full redraws by pans alone at eight hours (or with no rows), for
    // profiling the redraw without the ticks around it.
    Figures pansAlone(bool timeOnX, bool empty)
    {
        setTimeOnX(timeOnX);
        fillRecording(m_w, empty ? 0 : m_options.rows);
        autozoom()->setChecked(true);
        // One tick shows the rows, then the scales stay where the operator puts them.
        m_w.session()->startReading();
        const int filled = m_w.force.size();
        while (m_w.force.size() == filled) {
            QThread::usleep(1000);
            m_w.drawgraph();
        }
        m_w.session()->stopReading();
        QCoreApplication::processEvents();
        autozoom()->setChecked(false);
        return timedPans(m_options.pans);
    }

    static QSet<int> threadIds()
    {
        QSet<int> ids;
        const QDir tasks(QStringLiteral("/proc/self/task"));
        for (const QString &name : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            ids.insert(name.toInt());
        return ids;
    }

private:
    // Pans of 2 % to and fro, each timed until its picture is there.
    Figures timedPans(int count)
    {
        std::vector<double> times;
        for (int i = 0; i < count; ++i) {
            QElapsedTimer clock;
            clock.start();
            pan(m_w.plot, i % 2 ? 0.02 : -0.02);
            paintWhatIsDue();
            times.push_back(msSince(clock));
        }
        return figuresOf(times);
    }

    // The events due now, until the canvas has its picture again: a replot
    // asks for the canvas's paint after the other widgets' paint.
    void paintWhatIsDue()
    {
        const auto *canvas = qobject_cast<const QwtPlotCanvas *>(m_w.plot->canvas());
        do
            QCoreApplication::processEvents();
        while (canvas->backingStore()->isNull());
    }

    // Threads that ended meanwhile drop out; the recording keeps its threads.
    static QMap<QString, double> cpuSecondsByName(const QSet<int> &excluded)
    {
        QMap<QString, double> seconds;
        for (int id : threadIds()) {
            if (excluded.contains(id))
                continue;
            QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(id));
            if (!stat.open(QIODevice::ReadOnly))
                continue;
            const QByteArray line = stat.readAll();
            const int open = line.indexOf('(');
            const int close = line.lastIndexOf(')');
            const QString name = QString::fromLatin1(line.mid(open + 1, close - open - 1));
            // Fields after the parenthesised name: state is field 3, utime 14, stime 15.
            const QList<QByteArray> fields = line.mid(close + 2).split(' ');
            if (fields.size() <= 12)
                continue;
            const double used = (fields.at(11).toDouble() + fields.at(12).toDouble())
                                / double(sysconf(_SC_CLK_TCK));
            seconds[name] += used;
            seconds[QString()] += used;
        }
        return seconds;
    }

    QCheckBox *autozoom() { return m_w.findChild<QCheckBox *>(QStringLiteral("cB_autozoom")); }
    int rowsPerTick() const { return m_options.cycleMs > 0 ? 20 / m_options.cycleMs : 1; }

    void setTimeOnX(bool timeOnX)
    {
        m_w.findChild<QCheckBox *>(QStringLiteral("checkBox"))->setChecked(true);
        // The stretch curve is only fed while time is on the x axis.
        m_w.findChild<QCheckBox *>(QStringLiteral("checkBox_2"))->setChecked(true);
        m_w.findChild<QCheckBox *>(QStringLiteral("cB_stretch_curve"))->setChecked(timeOnX);
        m_w.findChild<QCheckBox *>(QStringLiteral("checkBox_2"))->setChecked(timeOnX);
        m_w.plot->setAutoReplot(true); // as while the graph runs
    }

    // One tick per reader slot, as the window's 20 ms timer does.
    void waitForSlot()
    {
        while (m_slotClock.nsecsElapsed() < 20000000)
            QThread::usleep(200);
        m_slotClock.restart();
    }

    void applyToWindow(Action action)
    {
        switch (action) {
        case Action::PanRight:
            autozoom()->setChecked(false);
            pan(m_w.plot, 0.02);
            break;
        case Action::Zoom:
            zoom(m_w.plot, 0.9);
            break;
        case Action::PanLeft:
            pan(m_w.plot, -0.02);
            break;
        case Action::AutozoomOn:
            autozoom()->setChecked(true);
            break;
        case Action::None:
        case Action::ForceJump:
            break;
        }
    }

    static void applyToPlot(QwtPlot *plot, Action action)
    {
        switch (action) {
        case Action::PanRight: pan(plot, 0.02); break;
        case Action::Zoom: zoom(plot, 0.9); break;
        case Action::PanLeft: pan(plot, -0.02); break;
        case Action::AutozoomOn: autoscale(plot); break;
        case Action::None:
        case Action::ForceJump: break;
        }
    }

    MainWindow &m_w;
    BenchSimFixture &m_fixture;
    BenchOptions m_options;
    QElapsedTimer m_slotClock;
};

void printCpu(int seconds, const QMap<QString, double> &percent, const char *x)
{
    std::printf("recording CPU over %d s, x = %s (all threads but the "
                "simulator's): %.1f %% of a core;", seconds, x, percent.value(QString()));
    for (auto it = percent.begin(); it != percent.end(); ++it)
        if (!it.key().isEmpty() && it.value() >= 0.05)
            std::printf(" %s %.1f %%", qPrintable(it.key()), it.value());
    std::printf("\n");
    std::fflush(stdout);
}

size_t heapBytes()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

void printMode(const char *name, const ModeResult &r)
{
    std::printf("x = %s: %zu ticks, %d took in more than one row, %d rows at the end\n", name,
                r.oursNormal.size() + r.oursRedraw.size(), r.batchedTicks, r.rowsAtEnd);
    printFigures("live curves, normal tick", figuresOf(r.oursNormal));
    printFigures("live curves, redraw tick", figuresOf(r.oursRedraw));
    for (const auto &by : r.oursRedrawBy)
        printFigures(qPrintable(QStringLiteral("  of which: %1").arg(QLatin1String(nameOf(by.first)))),
                     figuresOf(by.second));
    printFigures("direct painter, normal tick", figuresOf(r.directNormal));
    printFigures("direct painter, redraw tick", figuresOf(r.directRedraw));
    printFigures("plain full replot (every 25th)", figuresOf(r.plain));
    std::fflush(stdout);
}

}

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    // Optional: "--ticks N" (at least 3000 for the figures of record),
    // "--cpu-seconds N", "--rows N" (a recording of another length than
    // eight hours at 50 Hz, e.g. 3600000 for an hour at 1 kHz), "--cycle-ms N"
    // (the reader in notify mode at that PLC cycle, so a tick takes 20 / N
    // rows), and for profiling "--cpu-only" (the CPU figures alone) and
    // "--pans-only time|stretch|empty" (full redraws alone, 1000 or "--pans N"),
    // "--threads N" (a full redraw's reduction in N pieces, 1: on the GUI thread alone).
    BenchOptions options;
    for (int i = 1; i < argc; ++i) {
        const bool valued = i + 1 < argc;
        if (std::strcmp(argv[i], "--cpu-only") == 0)
            options.cpuOnly = true;
        else if (valued && std::strcmp(argv[i], "--pans-only") == 0)
            options.pansOnly = argv[++i];
        else if (valued && std::strcmp(argv[i], "--pans") == 0)
            options.pans = std::max(1, std::atoi(argv[++i]));
        else if (valued && std::strcmp(argv[i], "--threads") == 0)
            PlotWorkers::overrideParallelism(std::atoi(argv[++i]));
        else if (valued && std::strcmp(argv[i], "--ticks") == 0)
            options.ticks = std::max(100, std::atoi(argv[++i]));
        else if (valued && std::strcmp(argv[i], "--cpu-seconds") == 0)
            options.cpuSeconds = std::max(5, std::atoi(argv[++i]));
        else if (valued && std::strcmp(argv[i], "--rows") == 0)
            options.rows = std::max(100000, std::atoi(argv[++i]));
        else if (valued && std::strcmp(argv[i], "--cycle-ms") == 0)
            options.cycleMs = std::clamp(std::atoi(argv[++i]), 1, 20);
    }

    ScopedWorkDir dir;
    QFile settingsFile(dir.filePath("settings.ini"));
    if (!settingsFile.open(QIODevice::WriteOnly))
        return 1;
    settingsFile.write(SampleSettings);
    settingsFile.close();
    const QSet<int> before = PlotBench::threadIds();
    BenchSimFixture fixture;
    if (!fixture.isReady()) {
        std::fprintf(stderr, "bench simulator did not start\n");
        return 1;
    }
    const QSet<int> simulatorThreads = PlotBench::threadIds() - before;
    if (options.cycleMs > 0
        && !fixture.writeAdsIni(QStringLiteral("[sampling]\nmode=notify\ncycle_ms=%1\n").arg(options.cycleMs))) {
        std::fprintf(stderr, "ads.ini not written\n");
        return 1;
    }

    MainWindow w;
    w.resize(1280, 720);
    w.show();
    PlotBench bench(w, fixture, options);
    std::printf("live plot at %d rows, %s, three curves, offscreen; times per tick including "
                "its repaint\n",
                options.rows, options.cycleMs > 0 ? "rows at the PLC's cycle" : "a row per 20 ms slot");

    QCoreApplication::processEvents();
    if (!options.pansOnly.isEmpty()) {
        const bool empty = options.pansOnly == "empty";
        printFigures(qPrintable(QStringLiteral("pans alone, x = %1").arg(QString::fromLatin1(options.pansOnly))),
                     bench.pansAlone(options.pansOnly != "stretch", empty));
        return 0;
    }
    if (options.cpuOnly) {
        printCpu(options.cpuSeconds, bench.recordingCpuPercent(true, simulatorThreads), "time");
        return 0;
    }
    // Heap held per row: from an empty, painted window to eight hours drawn.
    const size_t heapEmpty = heapBytes();
    const ModeResult byTime = bench.runMode(true);
    const double bytesPerSample = double(heapBytes() - heapEmpty) / byTime.rowsAtEnd;
    printMode("time", byTime);
    const ModeResult byStretch = bench.runMode(false);
    printMode("stretch", byStretch);

    std::printf("for reference, a pan's full redraw with no rows:\n");
    printFigures("x = time, empty plot", bench.emptyRedraw(true));
    printFigures("x = stretch, empty plot", bench.emptyRedraw(false));

    printCpu(options.cpuSeconds, bench.recordingCpuPercent(true, simulatorThreads), "time");
    printCpu(options.cpuSeconds, bench.recordingCpuPercent(false, simulatorThreads), "stretch");
    std::printf("heap per row at %d rows: %.1f B (columns %.1f B)\n", options.rows, bytesPerSample,
                double(w.force.allocatedBytes() + w.stretch.allocatedBytes()
                       + w.force_ext.allocatedBytes())
                    / w.force.size());

    std::vector<double> normal = byTime.oursNormal;
    normal.insert(normal.end(), byStretch.oursNormal.begin(), byStretch.oursNormal.end());
    const Figures tick = figuresOf(normal);
    const Figures redrawTime = figuresOf(byTime.oursRedraw);
    const Figures redrawStretch = figuresOf(byStretch.oursRedraw);
    std::printf("summary samples=%d tick_median_ms=%.3f tick_worst_ms=%.3f "
                "redraw_time_median_ms=%.3f redraw_time_worst_ms=%.3f "
                "redraw_stretch_median_ms=%.3f redraw_stretch_worst_ms=%.3f "
                "bytes_per_sample=%.1f\n",
                options.rows, tick.median, tick.worst, redrawTime.median, redrawTime.worst,
                redrawStretch.median, redrawStretch.worst, bytesPerSample);

    return 0;
}
