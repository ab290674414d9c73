#include "mainwindow.h"

#include "ads.h"
#include "benchconstants.h"
#include "benchsimfixture.h"
#include "dataexport.h"
#include "livecurve.h"
#include "modalanswerer.h"
#include "scopedworkdir.h"
#include "settings.h"
#include "windowsuite.h"

#include <QAction>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

// One exported row, split into its fields (the first row without MaxForce).
using Row = QList<QByteArray>;

}

// Recordings through the real window while the simulated PLC misbehaves:
// every row stands for one 20 ms slot, a value not read in its slot is an
// empty field, never an older value.
class TestRecording : public WindowSuite
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void stallLeavesEmptyFieldsWhileTimeKeepsPace_data();
    void stallLeavesEmptyFieldsWhileTimeKeepsPace();
    void truncatedReplyCostsOnlyItsOwnRows();
    void restartWithNewHandlesKeepsColumnsApart();
    void plcComingUpLateRecordsNothingUnread();
    void externalSensorSwitchedOnMidRun();
    void statusBarNamesTheFault_data();
    void statusBarNamesTheFault();

private:
    QPushButton *startButton() { return m_window->findChild<QPushButton *>("pB_startGraph"); }
    QString status() { return m_window->findChild<QLabel *>("linkStatus")->text(); }
    bool lastForceIs(double value) const;
    // Exports with time on the x axis and the stretch curve (Force,
    // [ExtForce,] Stretch, Time); rows without the title line.
    QList<Row> exportRows();

    std::unique_ptr<ModalAnswerer> m_answerer;
};

void TestRecording::init()
{
    QVERIFY(setUpBench(100, 1164, 77));
    // A short time-out keeps the stalled spans of these tests short.
    QVERIFY(m_fixture->writeAdsIni("[client]\ntimeout_ms=100\n"));
    openWindow();
    m_answerer.reset(new ModalAnswerer);
    m_window->findChild<QCheckBox *>("checkBox_2")->setChecked(true);
    m_window->findChild<QCheckBox *>("cB_stretch_curve")->setChecked(true);
}

void TestRecording::cleanup()
{
    m_answerer.reset();
    tearDown();
}


bool TestRecording::lastForceIs(double value) const
{
    return !m_window->force.isEmpty() && m_window->force.last() == value;
}

QList<Row> TestRecording::exportRows()
{
    const QString path = m_dir->filePath("rows.txt");
    QFile::remove(path);
    m_answerer->enqueue(ModalAnswerer::acceptFile(path));
    m_window->findChild<QAction *>("actionExport_data")->trigger();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> lines = file.readAll().split('\n');
    lines.removeLast(); // after the last CR LF
    lines.removeFirst(); // titles
    QList<Row> rows;
    for (QByteArray line : lines) {
        line.chop(1); // CR
        Row fields = line.split(';');
        if (rows.isEmpty())
            fields.removeLast(); // MaxForce
        rows << fields;
    }
    return rows;
}

void TestRecording::stallLeavesEmptyFieldsWhileTimeKeepsPace_data()
{
    QTest::addColumn<bool>("midFrame");
    QTest::newRow("between replies") << false;
    QTest::newRow("in the middle of a reply") << true;
}

void TestRecording::stallLeavesEmptyFieldsWhileTimeKeepsPace()
{
    QFETCH(bool, midFrame);
    QElapsedTimer wall;
    startButton()->click();
    wall.start();
    QTRY_VERIFY(m_window->force.size() >= 10 && lastForceIs(100));

    // The PLC stops answering mid-recording; it answers again later with new values.
    simulator().setStallAfter(0, midFrame);
    pin(Bench::ForceSymbol, 300);
    const int stalledFrom = m_window->force.size();
    QTRY_VERIFY(m_window->force.size() >= stalledFrom + 40);
    simulator().clearStall();
    QTRY_VERIFY_WITH_TIMEOUT(lastForceIs(300), 5000);
    const int recovered = m_window->force.size();
    QTRY_VERIFY(m_window->force.size() >= recovered + 10);
    startButton()->click();
    const qint64 elapsedMs = wall.elapsed();

    const QList<Row> rows = exportRows();
    QCOMPARE(rows.size(), m_window->force.size());
    // The rows keep pace with the clock through the stall.
    QVERIFY2(std::abs(rows.size() * 20 - elapsedMs) <= 100,
             qPrintable(QString("%1 rows in %2 ms").arg(rows.size()).arg(elapsedMs)));

    enum Phase { Before, Stalled, After } phase = Before;
    int emptyRun = 0;
    int longestEmptyRun = 0;
    for (int i = 0; i < rows.size(); ++i) {
        const Row &row = rows[i];
        QCOMPARE(row.size(), 3); // Force, Stretch, Time
        QVERIFY2(std::abs(row[2].toDouble() - 0.02 * i) < 1e-9, row[2].constData());
        // Each value is there or missing on its own (a slot can end between
        // two reads), never one from an older slot.
        QVERIFY(row[1].isEmpty() || row[1] == "10.0017");
        if (row[0].isEmpty()) {
            if (phase == Before && i >= stalledFrom - 1)
                phase = Stalled;
            longestEmptyRun = std::max(longestEmptyRun, ++emptyRun);
            continue;
        }
        emptyRun = 0;
        if (row[0] == "300")
            phase = After;
        QCOMPARE(row[0], QByteArray(phase == After ? "300" : "100"));
    }
    QCOMPARE(phase, After);
    // At least the 40 rows counted while the replies were dropped, less the
    // last request's time-out.
    QVERIFY2(longestEmptyRun >= 35, qPrintable(QString::number(longestEmptyRun)));
}

void TestRecording::truncatedReplyCostsOnlyItsOwnRows()
{
    startButton()->click();
    QTRY_VERIFY(m_window->force.size() >= 10 && lastForceIs(100));
    // One reply comes cut short; the PLC answers every later request in full.
    simulator().setTruncatedReply(1);
    const int cutAt = m_window->force.size();
    QTRY_VERIFY(simulator().counters().truncatedReplies == 1);
    QTRY_VERIFY(m_window->force.size() > cutAt && std::isnan(m_window->force.last()));
    pin(Bench::ForceSymbol, 300);
    QTRY_VERIFY_WITH_TIMEOUT(lastForceIs(300), 5000);
    const int recovered = m_window->force.size();
    QTRY_VERIFY(m_window->force.size() >= recovered + 25);
    startButton()->click();

    // The stream found its step again: no stretch value read as force, no
    // row lost for good after the recovery.
    const QList<Row> rows = exportRows();
    QCOMPARE(rows.size(), m_window->force.size());
    int missingAfter = 0;
    for (int i = 0; i < rows.size(); ++i) {
        const Row &row = rows[i];
        QCOMPARE(row.size(), 3);
        QVERIFY(std::abs(row[2].toDouble() - 0.02 * i) < 1e-9);
        QVERIFY(row[1].isEmpty() || row[1] == "10.0017");
        if (row[0].isEmpty()) {
            missingAfter += i >= recovered ? 1 : 0;
            continue;
        }
        QVERIFY2(row[0] == "100" || row[0] == "300", row[0].constData());
    }
    // A stream out of step would lose them all; a slot the reader was not
    // scheduled for in time on a busy machine may be missing.
    const int rowsAfter = rows.size() - recovered;
    QVERIFY2(missingAfter * 10 <= rowsAfter, qPrintable(QString("%1 of %2").arg(missingAfter).arg(rowsAfter)));
}

void TestRecording::restartWithNewHandlesKeepsColumnsApart()
{
    m_window->findChild<QCheckBox *>("checkBox")->setChecked(true);
    startButton()->click();
    QTRY_VERIFY(m_window->force.size() >= 10 && lastForceIs(100));
    const uint32_t handleRequests = simulator().counters().requestsByCommand[9];

    // A restarted PLC forgets the handles and numbers them anew.
    simulator().restart();
    pin(Bench::ForceSymbol, 300);
    QTRY_VERIFY_WITH_TIMEOUT(lastForceIs(300), 5000);
    const int recovered = m_window->force.size();
    QTRY_VERIFY(m_window->force.size() >= recovered + 10);
    startButton()->click();
    QVERIFY(simulator().counters().requestsByCommand[9] >= handleRequests + 3);

    const QList<Row> rows = exportRows();
    QCOMPARE(rows.size(), m_window->force.size());
    bool restarted = false;
    for (int i = 0; i < rows.size(); ++i) {
        const Row &row = rows[i];
        QCOMPARE(row.size(), 3);
        QVERIFY(std::abs(row[2].toDouble() - 0.02 * i) < 1e-9);
        if (row[0].isEmpty())
            continue;
        // Each column holds its own variable: no handle was used for another.
        restarted = restarted || row[0] == "300";
        QCOMPARE(row[0], QByteArray(restarted ? "300" : "100"));
        QVERIFY(row[1].isEmpty() || row[1] == "10.0017");
    }
    for (int i = 0; i < m_window->force_ext.size(); ++i) {
        const double ext = m_window->force_ext.at(i);
        QVERIFY(std::isnan(ext) || ext == 77.0);
    }
    QCOMPARE(m_window->force_ext.last(), 77.0);
}

void TestRecording::plcComingUpLateRecordsNothingUnread()
{
    // The program and its recording start before the PLC.
    const uint16_t port = simulator().port();
    closeWindow();
    simulator().stop();
    openWindow();
    startButton()->click();
    QTRY_VERIFY(m_window->force.size() >= 25);
    QTRY_VERIFY(status().contains("not reachable"));

    BenchSimulator::Options options;
    options.port = port;
    options.realTime = false;
    BenchSimulator late(options);
    QVERIFY(late.start());
    late.pinRaw(Bench::ForceSymbol, 250);
    late.pinRaw(Bench::StretchSymbol, 1164);
    QTRY_VERIFY_WITH_TIMEOUT(lastForceIs(250), 5000);
    startButton()->click();

    // No row holds a value converted from a raw value that was never read
    // (a raw 0 would read as 0 N and 0 mm here).
    const int rows = m_window->force.size();
    int read = 0;
    for (int i = 0; i < rows; ++i) {
        const double force = m_window->force.at(i);
        QVERIFY2(std::isnan(force) || force == 250.0, qPrintable(QString::number(force)));
        QVERIFY(std::isnan(m_window->stretch.at(i)) == std::isnan(force));
        read += std::isnan(force) ? 0 : 1;
    }
    QVERIFY(std::isnan(m_window->force.first()));
    QVERIFY(read > 0);
    QCOMPARE(m_window->maxforce, 250.0);
    QTRY_VERIFY(status().endsWith(" connected"));
}

void TestRecording::externalSensorSwitchedOnMidRun()
{
    startButton()->click();
    QTRY_VERIFY(m_window->force.size() >= 5);
    // The sensor test reports the sensor connected while the recording runs.
    QVERIFY(QMetaObject::invokeMethod(m_window.get(), "extsensorconnected", Q_ARG(bool, true)));
    QTRY_VERIFY(!m_window->force_ext.isEmpty() && m_window->force_ext.last() == 77.0);
    const int on = m_window->force.size();
    QTRY_VERIFY(m_window->force.size() >= on + 5);
    startButton()->click();

    const QList<Row> rows = exportRows();
    QCOMPARE(rows.size(), m_window->force.size());
    // Force, ExtForce, Stretch, Time: the external column is empty until its
    // readings start, then it belongs to the same slot as the rest of the row.
    int first = -1;
    for (int i = 0; i < rows.size(); ++i) {
        const Row &row = rows[i];
        QCOMPARE(row.size(), 4);
        QVERIFY(std::abs(row[3].toDouble() - 0.02 * i) < 1e-9);
        if (first < 0 && !row[1].isEmpty())
            first = i;
        if (first >= 0 && !row[0].isEmpty())
            QCOMPARE(row[1], QByteArray("77"));
        if (first < 0)
            QVERIFY(row[1].isEmpty());
    }
    QVERIFY(first >= 5);
    QCOMPARE(m_window->force_ext_curve->boundingRect().left(), 0.02 * first);
}

void TestRecording::statusBarNamesTheFault_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("external");
    QTest::addColumn<QString>("expected");

    QTest::newRow("healthy") << "" << false << " connected";
    QTest::newRow("PLC gone, external off") << "gone" << false << "not reachable (ADS error 0x50A)";
    QTest::newRow("PLC gone, external on") << "gone" << true << "not reachable (ADS error 0x50A)";
    QTest::newRow("no answers, external off") << "drop" << false << "not reachable: it answers too late";
    QTest::newRow("no answers, external on") << "drop" << true << "not reachable: it answers too late";
    QTest::newRow("answers after the slot") << "delay" << false << "answers too late: readings";
    QTest::newRow("external unreadable, read") << "external" << true
                                              << "connected, but not readable: MAIN.Force_ext_ (ADS error 0x710)";
    QTest::newRow("external unreadable, not read") << "external" << false << " connected";
}

void TestRecording::statusBarNamesTheFault()
{
    QFETCH(QString, fault);
    QFETCH(bool, external);
    QFETCH(QString, expected);

    if (external)
        m_window->findChild<QCheckBox *>("checkBox")->setChecked(true);
    startButton()->click();
    QTRY_VERIFY(m_window->force.size() >= 5 && lastForceIs(100));
    if (fault == "gone")
        simulator().stop();
    else if (fault == "drop")
        simulator().setDropReplies(true);
    else if (fault == "delay")
        simulator().setReplyDelay(std::chrono::milliseconds(30));
    else if (fault == "external")
        simulator().setSymbolReadError(Bench::ForceExtSymbol, 0x710);
    // Well past the sensor-in-use window of the reader.
    const int faultAt = m_window->force.size();
    QTRY_VERIFY(m_window->force.size() >= faultAt + 75);
    QTRY_VERIFY2(status().contains(expected), qPrintable(status()));
    startButton()->click();
    QCOMPARE(status(), m_window->ads_object->linkStatusText());
}

QTEST_MAIN(TestRecording)
#include "tst_recording.moc"
