// SettledAxes must leave the axes exactly as QwtPlot::updateAxes() would:
// after each update() a plain updateAxes() changes nothing, and update()
// itself calls it only when something could move.

#include "settledaxes.h"

#include <QtTest>

#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_grid.h>
#include <qwt_scale_engine.h>
#include <qwt_scale_widget.h>

#include <functional>
#include <memory>

namespace {

// Every axis's divisions and label room, for comparing axes as a whole.
QString axesState(QwtPlot *plot)
{
    QString state;
    // This covers axes that are not enabled too, so xTop is part of the comparison although no
    // test switches it on.
    for (int axis = 0; axis < QwtPlot::axisCnt; ++axis) {
        const QwtScaleDiv division = plot->axisScaleDiv(axis);
        state += QStringLiteral("axis %1: %2..%3 major").arg(axis).arg(division.lowerBound()).arg(division.upperBound());
        // The bounds alone would not do: 0..30 in steps of 7.5 has the same ends as 0..30 with the
        // default step. QString::number keeps six significant digits, so smaller differences do
        // not show.
        for (double tick : division.ticks(QwtScaleDiv::MajorTick))
            state += QLatin1Char(' ') + QString::number(tick);
        // Minor ticks count only by their number. The border distances catch changes that leave
        // the divisions alone, such as a larger font.
        const QwtScaleWidget *scale = plot->axisWidget(axis);
        state += QStringLiteral(" minor %1, room %2/%3\n")
                     .arg(division.ticks(QwtScaleDiv::MinorTick).size())
                     .arg(scale->startBorderDist())
                     .arg(scale->endBorderDist());
    }
    return state;
}

// Points on a straight line from (0,0) to (xTo,yTo), both ends included: ramp(5, 400, 10) steps by
// 100 in x and 2.5 in y. n must be at least 2, because the spacing divides by n - 1.
QVector<QPointF> ramp(int n, double xTo, double yTo)
{
    QVector<QPointF> points;
    for (int i = 0; i < n; ++i)
        points.append(QPointF(xTo * i / (n - 1), yTo * i / (n - 1)));
    return points;
}

// A plot with two automatic axes and a fixed right one. The items are plain pointers because the
// plot deletes what is attached to it; settled is declared after the plot and so is destroyed
// before it.
struct Fixture
{
    Fixture()
    {
        // Off, so that only update() brings the axes up to date here.
        plot.setAutoReplot(false);
        plot.setAxisAutoScale(QwtPlot::xBottom, true);
        plot.setAxisAutoScale(QwtPlot::yLeft, true);
        plot.setAxisScale(QwtPlot::yRight, 0, 30);
        plot.enableAxis(QwtPlot::yRight);
        grid->attach(&plot);
        points = ramp(200, 93, 47);
        curve->setSamples(points);
        curve->attach(&plot);
        // This curve shares the automatic x axis, so x must still reach 50 when the main curve
        // shrinks or disappears.
        fixed->setAxes(QwtPlot::xBottom, QwtPlot::yRight);
        fixed->setSamples(ramp(10, 50, 20));
        fixed->attach(&plot);
    }

    void add(double x, double y)
    {
        points.append(QPointF(x, y));
        curve->setSamples(points);
    }

    QwtPlot plot;
    QwtPlotGrid *grid = new QwtPlotGrid;
    QwtPlotCurve *curve = new QwtPlotCurve;
    QwtPlotCurve *fixed = new QwtPlotCurve;
    QVector<QPointF> points;
    SettledAxes settled;
};

using Change = std::function<void(Fixture &)>;

}

// QtTest passes the column's values through QVariant, which needs the type declared, and the macro
// has to stand outside any namespace.
Q_DECLARE_METATYPE(Change)

class TestSettledAxes : public QObject
{
    Q_OBJECT

private slots:
    void asUpdateAxesWouldLeaveThem_data();
    void asUpdateAxesWouldLeaveThem();
    void stepsWhileSamplesLeaveTheRange();
};

// Each row holds one change made to settled axes and whether update() must then report that it
// updated them. Rows with true must also alter the text of axesState(), or the test fails.
void TestSettledAxes::asUpdateAxesWouldLeaveThem_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<bool>("updates");

    QTest::newRow("nothing") << Change([](Fixture &) {}) << false;
    // 94 and 48 lie just past the ramp's ends of 93 and 47, but still within the rounded ranges
    // the automatic scaling chose.
    QTest::newRow("new samples inside the ranges")
        << Change([](Fixture &f) { f.add(94, 12); f.add(20, 48); }) << false;
    // Values up to 80 leave the fixed 0..30 alone, and x still ends at 50, inside the main curve's
    // 93.
    QTest::newRow("samples on a fixed axis beyond its range")
        << Change([](Fixture &f) { f.fixed->setSamples(ramp(10, 50, 80)); }) << false;
    QTest::newRow("a sample beyond x") << Change([](Fixture &f) { f.add(131, 20); }) << true;
    QTest::newRow("a sample below y") << Change([](Fixture &f) { f.add(40, -3); }) << true;
    // The main curve now ends at 31, so x narrows only as far as the fixed curve's 50.
    QTest::newRow("fewer samples, a narrower x")
        << Change([](Fixture &f) { f.curve->setSamples(ramp(20, 31, 47)); }) << true;
    QTest::newRow("automatic scaling off")
        << Change([](Fixture &f) { f.plot.setAxisScale(QwtPlot::xBottom, 10, 20); }) << true;
    QTest::newRow("automatic scaling on")
        << Change([](Fixture &f) { f.plot.setAxisAutoScale(QwtPlot::yRight, true); }) << true;
    QTest::newRow("another fixed range") << Change([](Fixture &f) {
        f.plot.setAxisScale(QwtPlot::yRight, 0, 30, 7.5);
    }) << true;
    // Engine settings are changed on the engine itself, without a call to the plot, so update()
    // has to notice them there.
    QTest::newRow("an inverted engine") << Change([](Fixture &f) {
        f.plot.axisScaleEngine(QwtPlot::yLeft)->setAttribute(QwtScaleEngine::Inverted);
    }) << true;
    // The upper margin pushes the data's end from 93 to 133.
    QTest::newRow("engine margins") << Change([](Fixture &f) {
        f.plot.axisScaleEngine(QwtPlot::xBottom)->setMargins(0, 40);
    }) << true;
    QTest::newRow("a reference included") << Change([](Fixture &f) {
        f.plot.axisScaleEngine(QwtPlot::yLeft)->setAttribute(QwtScaleEngine::IncludeReference);
        f.plot.axisScaleEngine(QwtPlot::yLeft)->setReference(-60);
    }) << true;
    // A fresh linear engine alone would give the same scale as before; Floating stops the rounding
    // to whole steps, so the range visibly changes.
    QTest::newRow("a new engine") << Change([](Fixture &f) {
        f.plot.setAxisScaleEngine(QwtPlot::yLeft, new QwtLinearScaleEngine);
        f.plot.axisScaleEngine(QwtPlot::yLeft)->setAttribute(QwtScaleEngine::Floating);
    }) << true;
    QTest::newRow("fewer major steps")
        << Change([](Fixture &f) { f.plot.setAxisMaxMajor(QwtPlot::xBottom, 3); }) << true;
    QTest::newRow("fewer minor steps")
        << Change([](Fixture &f) { f.plot.setAxisMaxMinor(QwtPlot::yLeft, 1); }) << true;
    QTest::newRow("a larger axis font") << Change([](Fixture &f) {
        QFont font = f.plot.axisFont(QwtPlot::xBottom);
        font.setPointSize(font.pointSize() * 3);
        f.plot.setAxisFont(QwtPlot::xBottom, font);
    }) << true;
    // Only the fixed curve is left to scale x, which shrinks towards 50.
    QTest::newRow("the curve hidden") << Change([](Fixture &f) { f.curve->setVisible(false); })
                                      << true;
    QTest::newRow("the curve left out of the autoscale") << Change([](Fixture &f) {
        f.curve->setItemAttribute(QwtPlotItem::AutoScale, false);
    }) << true;
    QTest::newRow("a wider curve attached") << Change([](Fixture &f) {
        auto *wide = new QwtPlotCurve;
        wide->setSamples(ramp(5, 400, 10));
        wide->attach(&f.plot);
    }) << true;
}

void TestSettledAxes::asUpdateAxesWouldLeaveThem()
{
    QFETCH(Change, change);
    QFETCH(bool, updates);

    Fixture fixture;
    QVERIFY(fixture.settled.update(&fixture.plot)); // nothing known yet
    QVERIFY(!fixture.settled.update(&fixture.plot));
    const QString before = axesState(&fixture.plot);

    change(fixture);
    // The state is read before the plain updateAxes() below, which would otherwise hide anything
    // update() had missed.
    QCOMPARE(fixture.settled.update(&fixture.plot), updates);
    const QString settled = axesState(&fixture.plot);
    fixture.plot.updateAxes();
    QCOMPARE(settled, axesState(&fixture.plot));
    if (updates) {
        // Shows that the change really moved something, so that the comparison above is not an
        // empty one.
        QVERIFY(settled != before);
        QVERIFY(!fixture.settled.update(&fixture.plot)); // settled again
    }

    // Nothing has changed since the last update, so only the forgetting can make this one report
    // true.
    fixture.settled.forget();
    QVERIFY(fixture.settled.update(&fixture.plot));
}

void TestSettledAxes::stepsWhileSamplesLeaveTheRange()
{
    // Samples creeping out of the range a little each time, as while
    // recording: each step comes exactly when updateAxes() would make it.
    Fixture fixture;
    fixture.settled.update(&fixture.plot);
    double x = 93;
    int steps = 0;
    int updates = 0;
    for (int i = 0; i < 400; ++i) {
        x += 0.25;
        // y stays between 44 and 50 while x creeps from 93 to 193, so it is x that outgrows its
        // range.
        fixture.add(x, 47 + (i % 7) * 0.5 * (i % 3 == 0 ? -1 : 1));
        const double upperBefore = fixture.plot.axisScaleDiv(QwtPlot::xBottom).upperBound();
        updates += fixture.settled.update(&fixture.plot);
        const QString settled = axesState(&fixture.plot);
        fixture.plot.updateAxes();
        QCOMPARE(settled, axesState(&fixture.plot));
        // Counts moves of the upper x bound, whereas updates counts what update() reported; the
        // first update before the loop is in neither.
        steps += fixture.plot.axisScaleDiv(QwtPlot::xBottom).upperBound() != upperBefore;
    }
    QVERIFY(steps > 0);
    QVERIFY(updates < 400 / 4); // most samples stay inside the range
    QCOMPARE(fixture.plot.axisScaleDiv(QwtPlot::xBottom).upperBound() >= x, true);
}

// QwtPlot is a widget, so the test needs the QApplication this macro creates.
QTEST_MAIN(TestSettledAxes)
#include "tst_settledaxes.moc"
