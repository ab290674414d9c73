// LivePlotRefresher on a plot set up like the window's: new rows drawn onto
// the kept canvas picture must give exactly the picture of a full replot,
// and anything but new rows must replot.

#include "livecurve.h"
#include "liveplotcanvas.h"
#include "liveplotrefresher.h"
#include "samplecolumn.h"
#include "ticktimecolumn.h"

#include <QImage>
#include <QScopeGuard>
#include <QtTest>

#include <qwt_legend.h>
#include <qwt_plot.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_grid.h>
#include <qwt_plot_marker.h>
#include <qwt_scale_widget.h>
#include <qwt_symbol.h>
#include <qwt_text.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();

enum class Shape { Rising, NaNGaps, BackAndForth };
enum class View { Autoscaled, PannedAway, ZoomedIn };

struct Recording
{
    SampleColumn force;
    SampleColumn forceExt;
    SampleColumn stretch;
    TickTimeColumn time{0.02};
    Shape shape = Shape::Rising;

    void addRows(int n)
    {
        for (int i = 0; i < n; ++i) {
            const int row = time.size();
            const double phase = std::fmod(row, 4000.0) / 4000.0;
            double s = shape == Shape::BackAndForth ? (phase < 0.5 ? phase : 1 - phase) * 20
                                                    : 5 + 4 * std::sin(row * 0.002);
            double f = 800 + 600 * std::sin(row * 0.0031) + 40 * std::sin(row * 1.7);
            if (shape == Shape::NaNGaps && row % 300 < 20)
                f = s = NaN;
            force.append(f);
            forceExt.append(row % 500 < 250 ? f * 0.9 : NaN);
            stretch.append(s);
            time.appendRow();
        }
    }
};

// The window's plot: size, autoscale, grid, legend, rounded light-blue frame.
class TestPlot
{
public:
    TestPlot(Recording &recording, bool timeOnX, QwtPlotCanvas *ownCanvas = nullptr)
        : m_recording(recording), m_timeOnX(timeOnX)
    {
        plot.reset(new QwtPlot);
        if (ownCanvas)
            plot->setCanvas(ownCanvas);
        plot->setFixedSize(800, 680);
        for (int axis : {QwtPlot::yLeft, QwtPlot::xBottom, QwtPlot::yRight})
            plot->setAxisAutoScale(axis, true);
        plot->enableAxis(QwtPlot::yRight, timeOnX);
        plot->setAutoReplot(true);
        force = addCurve("Force", Qt::blue, QwtPlot::yLeft);
        forceExt = addCurve("ForceExt", Qt::red, QwtPlot::yLeft);
        stretch = addCurve("Stretch", Qt::darkGreen, QwtPlot::yRight);
        auto *grid = new QwtPlotGrid;
        grid->setPen(QPen(Qt::black, 0, Qt::DotLine));
        grid->attach(plot.get());
        force->attach(plot.get());
        forceExt->attach(plot.get());
        if (timeOnX)
            stretch->attach(plot.get());
        plot->insertLegend(new QwtLegend, QwtPlot::RightLegend);
        canvas()->setLineWidth(1);
        canvas()->setFrameStyle(QFrame::Box | QFrame::Plain);
        canvas()->setBorderRadius(15);
        QPalette palette(Qt::white);
        palette.setColor(QPalette::WindowText, QColor(133, 190, 232));
        canvas()->setPalette(palette);
        refresher.reset(new LivePlotRefresher(plot.get()));
        plot->show();
    }

    QwtPlotCanvas *canvas() const { return qobject_cast<QwtPlotCanvas *>(plot->canvas()); }

    // What a tick does: the curves follow the columns, then the refresh.
    void tick()
    {
        const ColumnReader x = m_timeOnX ? ColumnReader(&m_recording.time)
                                         : ColumnReader(&m_recording.stretch);
        force->follow(x, &m_recording.force);
        forceExt->follow(x, &m_recording.forceExt);
        if (m_timeOnX)
            stretch->follow(&m_recording.time, &m_recording.stretch);
        refresher->refresh();
        QCoreApplication::processEvents();
    }

    // The inside of the canvas's kept picture, which every repaint of the
    // canvas shows. (Qwt's own frame is left out: its antialiased corner
    // pixels darken a little with each full paint.)
    QImage shown() const
    {
        const QPixmap *picture = canvas()->backingStore();
        return picture ? picture->toImage().copy(canvas()->contentsRect()) : QImage();
    }

    QImage replotted() const
    {
        plot->replot();
        plot->canvas()->repaint();
        return shown();
    }

    std::unique_ptr<QwtPlot> plot;
    std::unique_ptr<LivePlotRefresher> refresher;
    LiveCurve *force;
    LiveCurve *forceExt;
    LiveCurve *stretch;

private:
    LiveCurve *addCurve(const char *title, Qt::GlobalColor colour, int yAxis)
    {
        auto *curve = new LiveCurve(title);
        curve->setAxes(QwtPlot::xBottom, yAxis);
        curve->setPen(QPen(colour, 0));
        return curve;
    }

    Recording &m_recording;
    bool m_timeOnX;
};

int differingPixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return -1;
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) {
                ++differing;
                if (qEnvironmentVariableIsSet("SHOW_DIFF"))
                    qWarning("diff at %d,%d: %08x vs %08x", x, y, a.pixel(x, y), b.pixel(x, y));
            }
    return differing;
}

}

Q_DECLARE_METATYPE(Shape)
Q_DECLARE_METATYPE(View)

class TestLivePlotRefresher : public QObject
{
    Q_OBJECT

private slots:
    void newRowsWithoutReplot_data();
    void newRowsWithoutReplot();
    void otherChangesReplot();
    void nothingWhileAutoReplotIsOff();
    void scalesFollowRowsLeavingTheRange();
    void fullRedrawsArePainted();
};

void TestLivePlotRefresher::newRowsWithoutReplot_data()
{
    QTest::addColumn<Shape>("shape");
    QTest::addColumn<bool>("timeOnX");
    QTest::addColumn<View>("view");

    QTest::newRow("time on x, autoscaled") << Shape::Rising << true << View::Autoscaled;
    QTest::newRow("time on x, missing rows") << Shape::NaNGaps << true << View::Autoscaled;
    QTest::newRow("time on x, new rows beyond the panned view")
        << Shape::Rising << true << View::PannedAway;
    QTest::newRow("stretch on x, back and forth, zoomed in")
        << Shape::BackAndForth << false << View::ZoomedIn;
    QTest::newRow("stretch on x, autoscaled") << Shape::BackAndForth << false << View::Autoscaled;
}

void TestLivePlotRefresher::newRowsWithoutReplot()
{
    QFETCH(Shape, shape);
    QFETCH(bool, timeOnX);
    QFETCH(View, view);

    Recording recording;
    recording.shape = shape;
    // 580 s: the next minute of rows stays inside the autoscaled 0..600 s.
    recording.addRows(29000);
    TestPlot plot(recording, timeOnX);
    QVERIFY(QTest::qWaitForWindowExposed(plot.plot.get()));
    if (view == View::PannedAway)
        plot.plot->setAxisScale(QwtPlot::xBottom, 100, 400);
    if (view == View::ZoomedIn) {
        plot.plot->setAxisScale(QwtPlot::xBottom, 4, 8);
        plot.plot->setAxisScale(QwtPlot::yLeft, 300, 1200);
    }
    // The first tick takes in everything and replots.
    plot.tick();
    QVERIFY(plot.refresher->lastRefreshRedrewAll());

    // A value range the autoscale already covers, so the scales stay.
    int replots = 0;
    for (int t = 0; t < 60; ++t) {
        recording.addRows(t % 10 == 9 ? 7 : 1); // now and then a late tick with several rows
        plot.tick();
        replots += plot.refresher->lastRefreshRedrewAll();
        if (t % 20 == 19) {
            const QImage incremental = plot.shown();
            QCOMPARE(differingPixels(incremental, plot.replotted()), 0);
        }
    }
    QCOMPARE(replots, 0);
}

void TestLivePlotRefresher::otherChangesReplot()
{
    Recording recording;
    recording.addRows(20000);
    TestPlot plot(recording, true);
    QVERIFY(QTest::qWaitForWindowExposed(plot.plot.get()));
    plot.tick();
    plot.tick();
    QVERIFY(!plot.refresher->lastRefreshRedrewAll());

    struct Change
    {
        const char *what;
        std::function<void()> apply;
    };
    const QVector<Change> changes = {
        {"a force far above the autoscaled range",
         [&] {
             recording.addRows(1);
             recording.force.append(1e5);
             recording.forceExt.append(NaN);
             recording.stretch.append(5);
             recording.time.appendRow();
         }},
        {"a curve detached while the automatic replot was off",
         [&] {
             plot.plot->setAutoReplot(false);
             plot.stretch->detach();
             plot.plot->setAutoReplot(true);
             recording.addRows(1);
         }},
        {"a new pen while the automatic replot was off",
         [&] {
             plot.plot->setAutoReplot(false);
             plot.force->setPen(QPen(Qt::magenta, 0));
             plot.plot->setAutoReplot(true);
             recording.addRows(1);
         }},
    };
    for (const Change &change : changes) {
        change.apply();
        plot.tick();
        QVERIFY2(plot.refresher->lastRefreshRedrewAll(), change.what);
        const QImage shown = plot.shown();
        QVERIFY2(differingPixels(shown, plot.replotted()) == 0, change.what);
        // And the next rows are new rows only again.
        recording.addRows(1);
        plot.tick();
        QVERIFY2(!plot.refresher->lastRefreshRedrewAll(), change.what);
    }

    // An item drawn over the curves (a marker) cannot be patched around:
    // every tick replots while it is there, and the picture stays right.
    plot.plot->setAutoReplot(false);
    auto *marker = new QwtPlotMarker;
    marker->setLineStyle(QwtPlotMarker::Cross);
    marker->setValue(recording.time.last() - 50, 800);
    marker->attach(plot.plot.get());
    plot.plot->setAutoReplot(true);
    for (int t = 0; t < 3; ++t) {
        recording.addRows(1);
        plot.tick();
        QVERIFY(plot.refresher->lastRefreshRedrewAll());
    }
    const QImage shown = plot.shown();
    QCOMPARE(differingPixels(shown, plot.replotted()), 0);
    delete marker;
    recording.addRows(1);
    plot.tick();
    QVERIFY(plot.refresher->lastRefreshRedrewAll());
    recording.addRows(1);
    plot.tick();
    QVERIFY(!plot.refresher->lastRefreshRedrewAll());

    // A mark of a symbol and a label (as the results put on the plot) is
    // patched around while the new pixels stay clear of it.
    auto *mark = new QwtPlotMarker;
    mark->setSymbol(new QwtSymbol(QwtSymbol::Ellipse, QBrush(Qt::red), QPen(Qt::red), QSize(9, 9)));
    mark->setLabel(QwtText(QStringLiteral("Rm 512 MPa")));
    mark->setValue(recording.time.at(100), 800);
    mark->attach(plot.plot.get());
    QCoreApplication::processEvents(); // the replot's paint
    for (int t = 0; t < 5; ++t) {
        recording.addRows(1);
        plot.tick();
        QVERIFY(!plot.refresher->lastRefreshRedrewAll());
    }
    const QImage patched = plot.shown();
    QCOMPARE(differingPixels(patched, plot.replotted()), 0);
    // Next to the newest rows it is drawn again with everything.
    plot.plot->setAutoReplot(false);
    mark->setValue(recording.time.last(), recording.force.last());
    plot.plot->setAutoReplot(true);
    plot.tick();
    QVERIFY(plot.refresher->lastRefreshRedrewAll()); // the mark moved
    const QwtScaleDiv xScale = plot.plot->axisScaleDiv(QwtPlot::xBottom);
    const QwtScaleDiv yScale = plot.plot->axisScaleDiv(QwtPlot::yLeft);
    recording.addRows(200); // four seconds: new pixels, not just the last one again
    plot.tick();
    QVERIFY(plot.refresher->lastRefreshRedrewAll()); // new pixels next to it
    // ... and not because a scale moved.
    QVERIFY(plot.plot->axisScaleDiv(QwtPlot::xBottom) == xScale);
    QVERIFY(plot.plot->axisScaleDiv(QwtPlot::yLeft) == yScale);
}

void TestLivePlotRefresher::nothingWhileAutoReplotIsOff()
{
    Recording recording;
    recording.addRows(5000);
    TestPlot plot(recording, true);
    QVERIFY(QTest::qWaitForWindowExposed(plot.plot.get()));
    plot.tick();
    const QImage before = plot.shown();
    plot.plot->setAutoReplot(false);
    recording.addRows(3000);
    plot.tick();
    QVERIFY(!plot.refresher->lastRefreshRedrewAll());
    QCOMPARE(differingPixels(plot.shown(), before), 0);
    // The curves have the rows all the same.
    QCOMPARE(plot.force->dataSize(), size_t(8000));
}

void TestLivePlotRefresher::scalesFollowRowsLeavingTheRange()
{
    Recording recording;
    recording.addRows(29900); // 598 s, just inside the autoscaled 0..600 s
    TestPlot plot(recording, true);
    QVERIFY(QTest::qWaitForWindowExposed(plot.plot.get()));
    plot.tick();
    const double upperBefore = plot.plot->axisScaleDiv(QwtPlot::xBottom).upperBound();
    for (int t = 0; t < 30; ++t) {
        recording.addRows(10);
        plot.tick();
        // Whatever the refresh left, Qwt's own update would leave alike.
        const QwtScaleDiv x = plot.plot->axisScaleDiv(QwtPlot::xBottom);
        const QwtScaleDiv y = plot.plot->axisScaleDiv(QwtPlot::yLeft);
        const QwtScaleDiv right = plot.plot->axisScaleDiv(QwtPlot::yRight);
        plot.plot->updateAxes();
        QVERIFY(plot.plot->axisScaleDiv(QwtPlot::xBottom) == x);
        QVERIFY(plot.plot->axisScaleDiv(QwtPlot::yLeft) == y);
        QVERIFY(plot.plot->axisScaleDiv(QwtPlot::yRight) == right);
    }
    QVERIFY(plot.plot->axisScaleDiv(QwtPlot::xBottom).upperBound() > upperBefore);
    const QImage shown = plot.shown();
    QCOMPARE(differingPixels(shown, plot.replotted()), 0);

    // A range set while the automatic replot is off (ticks went on, as the
    // sensor test's logging runs them) is shown by the next tick with it on.
    plot.plot->setAxisScale(QwtPlot::yLeft, 0, 3000);
    plot.tick();
    plot.plot->setAutoReplot(false);
    recording.addRows(1);
    plot.tick();
    plot.plot->setAxisScale(QwtPlot::yLeft, 0, 5000);
    plot.plot->setAutoReplot(true);
    recording.addRows(1);
    plot.tick();
    QCOMPARE(plot.plot->axisScaleDiv(QwtPlot::yLeft).upperBound(), 5000.0);
    QVERIFY(plot.refresher->lastRefreshRedrewAll());
}

namespace {

// The widgets' paints, in their order.
class PaintOrder : public QObject
{
public:
    QVector<QObject *> painted;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted.append(watched);
        return false;
    }
};

// Whether, when the canvas's paint began, every live curve was already
// being prepared or prepared for the plot's maps then. (Filters run
// newest first, so this sees the paint before the refresher does.)
class LayersAtPaint : public QObject
{
public:
    LayersAtPaint(QwtPlot *plot, QVector<const LiveCurve *> curves)
        : m_plot(plot), m_curves(std::move(curves))
    {
        plot->canvas()->installEventFilter(this);
    }
    int paints = 0;
    int curvesLeftWaiting = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        ++paints;
        const QRectF canvasRect(m_plot->canvas()->contentsRect());
        for (const LiveCurve *curve : m_curves)
            if (!curve->isPreparingLayer()
                && !curve->layerShows(m_plot->canvasMap(curve->xAxis()),
                                      m_plot->canvasMap(curve->yAxis()), canvasRect))
                ++curvesLeftWaiting;
        return false;
    }

private:
    QwtPlot *m_plot;
    QVector<const LiveCurve *> m_curves;
};

}

// A tick's full redraw is painted before refresh() returns, so nothing can
// change the rows before the paint has read them, with the canvas after
// the rest of the window; a replot between ticks is painted by the event
// loop.
void TestLivePlotRefresher::fullRedrawsArePainted()
{
    Recording recording;
    recording.addRows(20000);
    TestPlot plot(recording, true, new LivePlotCanvas);
    QVERIFY(QTest::qWaitForWindowExposed(plot.plot.get()));
    plot.tick();
    plot.tick();
    PaintOrder order;
    QWidget *axis = plot.plot->axisWidget(QwtPlot::yLeft);
    axis->installEventFilter(&order);
    plot.canvas()->installEventFilter(&order);

    // A force above the autoscaled range steps the left axis; its labels
    // keep their width, so the canvas keeps its size.
    const QwtScaleDiv before = plot.plot->axisScaleDiv(QwtPlot::yLeft);
    const QSize canvasSize = plot.canvas()->size();
    recording.addRows(1);
    recording.force.append(1900);
    recording.forceExt.append(NaN);
    recording.stretch.append(5);
    recording.time.appendRow();
    plot.force->follow(&recording.time, &recording.force);
    plot.forceExt->follow(&recording.time, &recording.forceExt);
    plot.stretch->follow(&recording.time, &recording.stretch);
    plot.refresher->refresh();
    QVERIFY(plot.refresher->lastRefreshRedrewAll());
    QVERIFY(plot.plot->axisScaleDiv(QwtPlot::yLeft) != before);
    QCOMPARE(plot.canvas()->size(), canvasSize);
    QVERIFY(!plot.canvas()->backingStore()->isNull());
    QCOMPARE(order.painted, (QVector<QObject *>{axis, plot.canvas()}));
    QCOMPARE(differingPixels(plot.shown(), plot.replotted()), 0);

    // An operator's pan between ticks: the curves are on the workers from
    // the window's update request on, before anything of it is painted;
    // also once the plot has moved into another window.
    QWidget otherWindow;
    otherWindow.resize(900, 750);
    const auto ownedAgain = qScopeGuard([&plot] { plot.plot->setParent(nullptr); });
    for (QWidget *window : {static_cast<QWidget *>(plot.plot.get()), &otherWindow}) {
        if (window == &otherWindow) {
            plot.plot->setParent(&otherWindow);
            plot.plot->show();
            otherWindow.show();
            QVERIFY(QTest::qWaitForWindowExposed(&otherWindow));
            plot.tick();
            QTRY_VERIFY(!plot.canvas()->backingStore()->isNull());
        }
        LayersAtPaint layers(plot.plot.get(), {plot.force, plot.forceExt, plot.stretch});
        const QwtScaleDiv x = plot.plot->axisScaleDiv(QwtPlot::xBottom);
        plot.plot->setAxisScale(QwtPlot::xBottom, x.lowerBound() + 40, x.upperBound() + 40);
        QVERIFY(plot.canvas()->backingStore()->isNull());
        QTRY_VERIFY(!plot.canvas()->backingStore()->isNull());
        QCOMPARE(layers.paints, 1);
        QCOMPARE(layers.curvesLeftWaiting, 0);
        QCOMPARE(differingPixels(plot.shown(), plot.replotted()), 0);
    }
}

QTEST_MAIN(TestLivePlotRefresher)
#include "tst_liveplotrefresher.moc"
