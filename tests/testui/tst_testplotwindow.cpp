/*
 * Checks the points and curves TestPlotWindow makes from the rows of a test. rows() and info()
 * build small tests, which are compared first as the plain output of points() and then as samples
 * of the curves in a window. NaN marks a value that was not read, and the time of a row is its
 * index times 0.02 s.
 */
#include "testplotwindow.h"

#include <QCheckBox>
#include <QtTest>

#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_text.h>

#include <cmath>

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();

TestRows rows(const QVector<double> &force, const QVector<double> &stretch,
              const QVector<double> &forceExt)
{
    TestRows r;
    r.force = force;
    r.stretch = stretch;
    r.forceExt = forceExt;
    return r;
}

TestInfo info(qint64 id, const QString &specimen)
{
    TestInfo i;
    i.id = id;
    i.specimen.id = specimen;
    i.started = QDateTime(QDate(2026, 12, 22), QTime(4, 0), Qt::UTC);
    return i;
}

// The curve must not be null, which forceExtCurve() returns for a test without external force.
QVector<QPointF> samples(const QwtPlotCurve *curve)
{
    QVector<QPointF> result;
    for (size_t i = 0; i < curve->dataSize(); ++i)
        result << curve->sample(int(i));
    return result;
}

}

class TestTestPlotWindow : public QObject
{
    Q_OBJECT

private slots:
    void missingValuesAreLeftOut_data();
    void missingValuesAreLeftOut();
    void timeAxisSwitch();
    void overlayOfAtMostTen();
};

// A row is dropped when either of its two coordinates is missing. Row 2 has no stretch, so it is
// absent in the first case, but against time it gives {0.04, 30}.
void TestTestPlotWindow::missingValuesAreLeftOut_data()
{
    QTest::addColumn<bool>("timeOnX");
    QTest::addColumn<QVector<QPointF>>("force");
    QTest::addColumn<QVector<QPointF>>("forceExt");

    // Row 1 lost its force, row 2 its stretch; the external sensor was read in rows 2 and 3.
    QTest::newRow("against stretch")
        << false << QVector<QPointF>({{0, 10}, {0.3, 40}})
        << QVector<QPointF>({{0.3, 41}});
    QTest::newRow("against time")
        << true << QVector<QPointF>({{0, 10}, {0.04, 30}, {0.06, 40}})
        << QVector<QPointF>({{0.04, 31}, {0.06, 41}});
}

void TestTestPlotWindow::missingValuesAreLeftOut()
{
    QFETCH(bool, timeOnX);
    QFETCH(QVector<QPointF>, force);
    QFETCH(QVector<QPointF>, forceExt);

    const TestRows test = rows({10, NaN, 30, 40}, {0, 0.1, NaN, 0.3}, {NaN, NaN, 31, 41});
    QCOMPARE(TestPlotWindow::points(test, test.force, timeOnX), force);
    QCOMPARE(TestPlotWindow::points(test, test.forceExt, timeOnX), forceExt);
}

void TestTestPlotWindow::timeAxisSwitch()
{
    TestPlotWindow window;
    QVERIFY(window.addTest(info(7, "S-0007"), rows({1, 2, 3}, {0.5, 0.6, 0.7}, {NaN, NaN, NaN})));
    // No external force was read: no curve for it.
    QVERIFY(!window.forceExtCurve(0));
    QCOMPARE(samples(window.forceCurve(0)), QVector<QPointF>({{0.5, 1}, {0.6, 2}, {0.7, 3}}));
    QCOMPARE(window.plot()->axisTitle(QwtPlot::xBottom).text(), QString("Stretch[mm]"));

    window.findChild<QCheckBox *>("cB_timeOnX")->setChecked(true);
    QCOMPARE(window.plot()->axisTitle(QwtPlot::xBottom).text(), QString("Time[s]"));
    // The same three forces now stand at 0, 0.02 and 0.04 s: the switch has to rebuild curves of
    // tests already added, not just those added later.
    QCOMPARE(samples(window.forceCurve(0)), QVector<QPointF>({{0, 1}, {0.02, 2}, {0.04, 3}}));
    QVERIFY(window.windowTitle().contains("S-0007"));
}

void TestTestPlotWindow::overlayOfAtMostTen()
{
    TestPlotWindow window;
    QSet<QRgb> colours;
    for (int i = 0; i < TestPlotWindow::MaxTests; ++i) {
        QVERIFY(window.addTest(info(i + 1, QString("S-%1").arg(i + 1)),
                               rows({double(i)}, {0}, {double(i) + 0.5})));
        colours << window.forceCurve(i)->pen().color().rgb();
        QVERIFY(window.forceExtCurve(i));
        QCOMPARE(window.forceExtCurve(i)->pen().color(), window.forceCurve(i)->pen().color());
    }
    // The set holds equal colours once, so it reaches MaxTests only if no two tests share one.
    // With a force and an external curve per test, the plot then holds twice as many curves.
    QCOMPARE(colours.size(), TestPlotWindow::MaxTests);
    QCOMPARE(window.plot()->itemList(QwtPlotItem::Rtti_PlotCurve).size(),
             2 * TestPlotWindow::MaxTests);
    // Curves are indexed from 0 and the specimens numbered from 1, so curve 3 belongs to S-4.
    QVERIFY(window.forceCurve(3)->title().text().contains("S-4"));

    // One test too many is refused with false, and neither the test count nor the number of curves
    // may change.
    QVERIFY(!window.addTest(info(11, "S-11"), rows({1}, {0}, {NaN})));
    QCOMPARE(window.testCount(), TestPlotWindow::MaxTests);
    QCOMPARE(window.plot()->itemList(QwtPlotItem::Rtti_PlotCurve).size(),
             2 * TestPlotWindow::MaxTests);
}

QTEST_MAIN(TestTestPlotWindow)
#include "tst_testplotwindow.moc"
