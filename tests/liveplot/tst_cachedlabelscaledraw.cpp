// CachedLabelScaleDraw against Qwt's own scale draw: two plots set up like
// the window's must lay out and draw their axes alike, pixel for pixel,
// over a run of pans and zooms that brings values back and new ones in.

#include "cachedlabelscaledraw.h"

#include <QImage>
#include <QtTest>

#include <qwt_legend.h>
#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_grid.h>
#include <qwt_scale_widget.h>

#include <memory>

namespace {

// Builds the same plot in both cases; the scale draws are the only difference, so a difference in
// the pictures can be put down to them. The caller owns the plot, which in turn deletes its scale
// draws, curve, grid and legend.
std::unique_ptr<QwtPlot> windowPlot(bool cached)
{
    std::unique_ptr<QwtPlot> plot(new QwtPlot);
    // Each axis gets an instance of its own, made with that axis widget's font, because label
    // sizes depend on the font they are measured in.
    if (cached)
        for (int axis : {QwtPlot::yLeft, QwtPlot::xBottom, QwtPlot::yRight})
            plot->setAxisScaleDraw(axis,
                                   new CachedLabelScaleDraw(plot->axisWidget(axis)->font()));
    // A fixed size keeps the window manager from giving the two plots different room.
    plot->setFixedSize(800, 680);
    plot->enableAxis(QwtPlot::yRight, true);
    auto *curve = new QwtPlotCurve(QStringLiteral("Force"));
    curve->attach(plot.get());
    auto *grid = new QwtPlotGrid;
    grid->setPen(QPen(Qt::black, 0, Qt::DotLine));
    grid->attach(plot.get());
    plot->insertLegend(new QwtLegend, QwtPlot::RightLegend);
    plot->setAxisTitle(QwtPlot::xBottom, QStringLiteral("Time[s]"));
    plot->setAxisTitle(QwtPlot::yLeft, QStringLiteral("Force[N]"));
    plot->setAxisTitle(QwtPlot::yRight, QStringLiteral("Stretch[mm]"));
    plot->show();
    return plot;
}

}

class TestCachedLabelScaleDraw : public QObject
{
    Q_OBJECT

private slots:
    void axesAsQwtDrawsThem_data();
    void axesAsQwtDrawsThem();
    void labelsKeptByValue();
};

void TestCachedLabelScaleDraw::axesAsQwtDrawsThem_data()
{
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    QTest::addColumn<double>("step");   // each pan moves the range by this
    QTest::addColumn<double>("zoom");   // and scales it by this

    QTest::newRow("pans over zero") << -3.0 << 97.0 << 2.0 << 1.0;
    QTest::newRow("eight hours, panned") << 0.0 << 28800.0 << 576.0 << 1.0;
    // With step 0 the centre stays at -2550 and only the width changes, to 0.9 of itself per
    // round.
    QTest::newRow("zooming in on negative force") << -5000.0 << -100.0 << 0.0 << 0.9;
    QTest::newRow("tiny values zoomed out") << 0.0001 << 0.0009 << 0.00002 << 1.1;
    // The first round moves 90 .. 110 to 490 .. 510 and then doubles the width, giving 480 .. 520.
    // By the sixth the range is 1860 .. 3140, so the labels need more digits and the axes more
    // room.
    QTest::newRow("labels getting longer") << 90.0 << 110.0 << 400.0 << 2.0;
}

void TestCachedLabelScaleDraw::axesAsQwtDrawsThem()
{
    QFETCH(double, from);
    QFETCH(double, to);
    QFETCH(double, step);
    QFETCH(double, zoom);

    const std::unique_ptr<QwtPlot> qwt = windowPlot(false);
    const std::unique_ptr<QwtPlot> ours = windowPlot(true);
    QVERIFY(QTest::qWaitForWindowExposed(qwt.get()));
    QVERIFY(QTest::qWaitForWindowExposed(ours.get()));
    double x1 = from;
    double x2 = to;
    // Forth and back: the way back meets the labels of the way forth.
    for (int i = 0; i < 12; ++i) {
        // Six rounds forward, six back. The way back moves first and then divides by zoom, so
        // apart from rounding round 6 shows the range of round 4 again, and round 11 ends at the
        // starting range.
        const int direction = i < 6 ? 1 : -1;
        x1 += direction * step;
        x2 += direction * step;
        const double centre = (x1 + x2) / 2;
        const double half = (x2 - x1) / 2 * (direction > 0 ? zoom : 1 / zoom);
        x1 = centre - half;
        x2 = centre + half;
        for (QwtPlot *plot : {qwt.get(), ours.get()}) {
            plot->setAxisScale(QwtPlot::xBottom, x1, x2);
            // The other axes get ranges of their own from the same numbers: 480 .. 520 gives 1440
            // .. 1560 on the left and -520 .. -480 on the right, so labels of both signs are
            // covered.
            plot->setAxisScale(QwtPlot::yLeft, x1 * 3, x2 * 3);
            plot->setAxisScale(QwtPlot::yRight, -x2, -x1);
            plot->replot();
            QCoreApplication::sendPostedEvents(); // the layout the new labels ask for
        }
        // Geometry comes before pixels, so a wrong label size shows up as a layout difference and
        // not just as unequal pictures.
        QCOMPARE(ours->canvas()->geometry(), qwt->canvas()->geometry());
        for (int axis : {QwtPlot::yLeft, QwtPlot::xBottom, QwtPlot::yRight}) {
            QCOMPARE(ours->axisWidget(axis)->geometry(), qwt->axisWidget(axis)->geometry());
            const QImage expected = qwt->axisWidget(axis)->grab().toImage();
            const QImage actual = ours->axisWidget(axis)->grab().toImage();
            QVERIFY2(actual == expected, qPrintable(QStringLiteral("pan %1, axis %2, %3 .. %4")
                                                        .arg(i).arg(axis).arg(x1).arg(x2)));
        }
    }
}

void TestCachedLabelScaleDraw::labelsKeptByValue()
{
    const QFont font;
    CachedLabelScaleDraw cached(font);
    const QwtScaleDraw plain;
    // All values go through the same object, so each one meets the labels kept before it. -0.0
    // compares equal to 0.0 and follows it directly, yet its label must still read as Qwt's own.
    for (double value : {0.0, -0.0, 12.5, -1e-7, 28800.0, 1e6 + 0.02}) {
        const QwtText first = cached.label(value);
        QCOMPARE(first.text(), plain.label(value).text());
        // Again from the cache, measured already, as Qwt measures its labels.
        QwtText measured = plain.label(value);
        measured.setRenderFlags(0);
        // MinimumLayout measures the text without its margins, so a size taken without this
        // attribute would not be comparable.
        measured.setLayoutAttribute(QwtText::MinimumLayout);
        QCOMPARE(cached.label(value).text(), first.text());
        QCOMPARE(cached.label(value).textSize(font), measured.textSize(font));
    }
}

// Plots are widgets, so unlike a test without a window this one needs a full QApplication and a
// platform to show them on.
QTEST_MAIN(TestCachedLabelScaleDraw)
#include "tst_cachedlabelscaledraw.moc"
