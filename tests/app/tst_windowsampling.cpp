#include "mainwindow.h"

#include "benchconstants.h"
#include "lcdpicture.h"
#include "livecurve.h"
#include "modalanswerer.h"
#include "windowsuite.h"

#include <QAction>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLCDNumber>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <memory>

// The window recording the PLC's notifications at its cycle: at 1 ms a tick
// takes about twenty rows, and the read-outs, the maximum, the plot and the
// export take every one of them.
class TestWindowSampling : public WindowSuite
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void everyRowOfATickCounts_data();
    void everyRowOfATickCounts();

private:
    std::unique_ptr<ModalAnswerer> m_answerer;
};

void TestWindowSampling::init()
{
    QVERIFY(setUpBench(100, 1164, 0));
    m_answerer = std::make_unique<ModalAnswerer>();
}

void TestWindowSampling::cleanup()
{
    m_answerer.reset();
    tearDown();
}

void TestWindowSampling::everyRowOfATickCounts_data()
{
    QTest::addColumn<int>("cycleMs");
    // At 20 ms a tick takes about one row, so a peak is mostly a newest row.
    QTest::addColumn<bool>("peakWithinATick");
    QTest::newRow("1 ms") << 1 << true;
    QTest::newRow("20 ms") << 20 << false;
}

void TestWindowSampling::everyRowOfATickCounts()
{
    QFETCH(int, cycleMs);
    QFETCH(bool, peakWithinATick);
    QVERIFY(m_fixture->writeAdsIni(QStringLiteral("[sampling]\nmode=notify\ncycle_ms=%1\n").arg(cycleMs)));
    openWindow();
    m_window->findChild<QCheckBox *>("checkBox_2")->setChecked(true); // time on x
    // The rows each tick has taken, counted after the window's own slot.
    QVector<int> rowsAtTick;
    connect(m_window->timer, &QTimer::timeout, this, [&] { rowsAtTick << m_window->force.size(); });

    QElapsedTimer recording;
    m_window->findChild<QPushButton *>("pB_startGraph")->click();
    recording.start();
    QTRY_VERIFY(m_window->force.size() >= 300 / cycleMs);
    // Peaks of three cycles, each higher than the one before, until one is
    // not the newest row of the tick that takes it. No tick runs while one
    // lasts: this thread does not return to the events.
    double peakForce = 390;
    bool withinATick = false;
    for (int attempt = 0; attempt < 10 && (attempt == 0 || (peakWithinATick && !withinATick)); ++attempt) {
        peakForce += 10;
        pin(Bench::ForceSymbol, int(peakForce));
        QElapsedTimer peak;
        peak.start();
        while (peak.elapsed() < 3 * cycleMs) {
        }
        pin(Bench::ForceSymbol, 200);
        QTRY_VERIFY(m_window->force.contains(peakForce) && m_window->force.last() == 200.0);
        int lastPeakRow = m_window->force.size() - 1;
        while (m_window->force.at(lastPeakRow) != peakForce)
            --lastPeakRow;
        withinATick = !rowsAtTick.contains(lastPeakRow + 1);
    }
    if (peakWithinATick)
        QVERIFY(withinATick);
    QTRY_VERIFY(m_window->force.size() >= 600 / cycleMs);
    m_window->findChild<QPushButton *>("pB_startGraph")->click();
    const qint64 elapsedMs = recording.elapsed();

    const int rows = m_window->force.size();
    QVERIFY(rows <= elapsedMs / cycleMs + 1);
    int peakRows = 0;
    for (int i = 0; i < rows; ++i) {
        // Row i at i × the PLC's cycle, every one read.
        QVERIFY(qFuzzyCompare(1.0 + m_window->time.at(i), 1.0 + i * cycleMs / 1000.0));
        QVERIFY2(!std::isnan(m_window->force.at(i)) && !std::isnan(m_window->stretch.at(i)),
                 qPrintable(QString("row %1 of %2").arg(i).arg(rows)));
        peakRows += m_window->force.at(i) == peakForce ? 1 : 0;
    }
    QVERIFY2(peakRows >= 2, qPrintable(QString::number(peakRows)));
    // A tick takes every row that came since the one before: about twenty
    // at 1 ms, fewer ticks on a loaded machine only make more rows a tick.
    QVERIFY2(!rowsAtTick.isEmpty() && rows * cycleMs >= 15 * rowsAtTick.size(),
             qPrintable(QString("%1 rows in %2 ticks").arg(rows).arg(rowsAtTick.size())));

    // The maximum is the highest peak's, in the middle of its tick at 1 ms;
    // the read-out the newest row's.
    QCOMPARE(m_window->maxforce, peakForce);
    QVERIFY(lcdShows(m_window->findChild<QLCDNumber *>("lcd_max_force"), QString::number(peakForce, 'f', 2)));
    QVERIFY(lcdShows(m_window->findChild<QLCDNumber *>("lcd_current_force"), "200.00"));
    // The plot has every row at its time.
    QCOMPARE(m_window->force_curve->dataSize(), size_t(rows));
    const int firstPeak = int(std::find(m_window->force.begin(), m_window->force.end(), peakForce) - m_window->force.begin());
    QCOMPARE(m_window->force_curve->sample(firstPeak), QPointF(firstPeak * cycleMs / 1000.0, peakForce));

    // "Export data" in its format, a line a row, the time at the PLC's cycle.
    const QString path = m_dir->filePath(QStringLiteral("rows.txt"));
    m_answerer->enqueue(ModalAnswerer::acceptFile(path));
    m_window->findChild<QAction *>("actionExport_data")->trigger();
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QList<QByteArray> lines = file.readAll().split('\n');
    QCOMPARE(lines.takeFirst(), QByteArray("Force[N];Time[s];MaxForce[N]\r"));
    lines.removeLast(); // after the last CR LF
    QCOMPARE(lines.size(), rows);
    QCOMPARE(lines.first(), QByteArray("100;0;") + QByteArray::number(peakForce) + "\r");
    for (int i = 0; i < rows; ++i)
        QVERIFY2(std::abs(lines[i].split(';').at(1).toDouble() - i * cycleMs / 1000.0) < 1e-9, lines[i].constData());
}

QTEST_MAIN(TestWindowSampling)
#include "tst_windowsampling.moc"
