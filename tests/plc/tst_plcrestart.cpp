#include <QtTest>

#include <memory>

#include "adsresult.h"
#include "benchconstants.h"
#include "benchsimfixture.h"
#include "plcreader.h"
#include "scopedworkdir.h"

namespace {

bool complete(const Sample &row)
{
    return row.force.ok() && row.stretch.ok();
}

bool refusedAsNotReady(const Sample &row)
{
    return uint32_t(row.force.result) == AdsResult::NotReady || uint32_t(row.stretch.result) == AdsResult::NotReady;
}

}

// A PLC restarted behind the reader's open connection and a PLC clock set,
// through the reader and the simulator over TCP, in both sampling modes.
class TestPlcRestart : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void restartBehindTheConnection_data();
    void restartBehindTheConnection();
    void clockSetKeepsTheRowsInOrder_data();
    void clockSetKeepsTheRowsInOrder();

private:
    void startReader(bool notify, int cycleMs);
    // Takes rows until `done` holds, at most 20 s.
    template <typename Done>
    bool takeUntil(Done done);
    bool lastRowsComplete(int count) const;

    std::unique_ptr<ScopedWorkDir> m_dir;
    std::unique_ptr<BenchSimFixture> m_fixture;
    std::unique_ptr<PlcReader> m_reader;
    QVector<Sample> m_rows;
};

void TestPlcRestart::init()
{
    m_dir = std::make_unique<ScopedWorkDir>();
    BenchSimulator::Options options;
    options.realTime = false;
    m_fixture = std::make_unique<BenchSimFixture>(options);
    QVERIFY(m_fixture->isReady());
    m_fixture->simulator().pinRaw(Bench::ForceSymbol, 700);
    m_fixture->simulator().pinRaw(Bench::StretchSymbol, -30);
    m_rows.clear();
}

void TestPlcRestart::cleanup()
{
    m_reader.reset();
    m_fixture.reset();
    m_dir.reset();
}

void TestPlcRestart::startReader(bool notify, int cycleMs)
{
    const QString sampling = notify ? QStringLiteral("[sampling]\nmode=notify\ncycle_ms=%1\n").arg(cycleMs)
                                    : QStringLiteral("[sampling]\nmode=poll\n");
    QVERIFY(m_fixture->writeAdsIni(sampling));
    m_reader = std::make_unique<PlcReader>();
    m_reader->start();
    QCOMPARE(m_reader->rowPeriod(), std::chrono::milliseconds(cycleMs));
}

template <typename Done>
bool TestPlcRestart::takeUntil(Done done)
{
    return QTest::qWaitFor([&] {
        m_rows += m_reader->takeSamples();
        return done();
    }, 20000);
}

bool TestPlcRestart::lastRowsComplete(int count) const
{
    return m_rows.size() >= count && std::all_of(m_rows.end() - count, m_rows.end(), complete);
}

void TestPlcRestart::restartBehindTheConnection_data()
{
    QTest::addColumn<bool>("notify");
    QTest::addColumn<int>("cycleMs");
    QTest::addColumn<int>("stoppedMs");
    // Handles invalid at once: a sum read meets 0x710 and resolves again.
    QTest::newRow("poll, handles forgotten") << false << 20 << 0;
    QTest::newRow("poll, stopped 300 ms") << false << 20 << 300;
    // The notifications vanish with the handles.
    QTest::newRow("notify 5 ms, handles forgotten") << true << 5 << 0;
    // Longer than the reader waits before it adds them again: refused at first.
    QTest::newRow("notify 1 ms, stopped 1.5 s") << true << 1 << 1500;
}

void TestPlcRestart::restartBehindTheConnection()
{
    QFETCH(bool, notify);
    QFETCH(int, cycleMs);
    QFETCH(int, stoppedMs);
    startReader(notify, cycleMs);
    BenchSimulator &simulator = m_fixture->simulator();
    m_reader->startRecording();
    QVERIFY(takeUntil([&] { return m_rows.size() >= 200 / cycleMs; }));
    const int atRestart = m_rows.size();
    const uint32_t handleRequests = simulator.counters().handleRequests;
    QElapsedTimer outage;
    outage.start();
    simulator.restartBehindConnections(std::chrono::milliseconds(stoppedMs));
    // Going on: the handles resolved again, the notifications added again,
    // and rows read in full since.
    QVERIFY(takeUntil([&] {
        const BenchSimulator::Counters counters = simulator.counters();
        return outage.elapsed() > stoppedMs && counters.handleRequests >= handleRequests + 2
               && (!notify || counters.notificationsAdded == 4) && m_rows.size() > atRestart + 40
               && lastRowsComplete(40);
    }));
    const qint64 outageMs = outage.elapsed();
    m_reader->stopRecording();
    m_rows += m_reader->takeSamples();

    const BenchSimulator::Counters counters = simulator.counters();
    QCOMPARE(counters.connectionsAccepted, 1u);
    QCOMPARE(counters.handleRequests, handleRequests + 2);
    int firstLost = -1;
    int lastLost = -1;
    int halfRead = 0;
    for (int k = 0; k < m_rows.size(); ++k) {
        const Sample &row = m_rows[k];
        QCOMPARE(row.slot, qint64(k));
        // Only the stop is a failure; a stale handle never reaches the rows.
        for (const Sample::Value *value : {&row.force, &row.stretch})
            QVERIFY2(value->result == 0 || uint32_t(value->result) == AdsResult::NotReady,
                     qPrintable(QString("row %1: ADS error %2").arg(k).arg(value->result, 0, 16)));
        // Polling may be late on a loaded machine; the notifications never are.
        const bool lost = notify ? !complete(row) : refusedAsNotReady(row);
        if (lost) {
            halfRead += complete(row) || row.force.ok() || row.stretch.ok() ? 1 : 0;
            firstLost = firstLost < 0 ? k : firstLost;
            lastLost = k;
        }
    }
    // One run of lost rows, from the restart on; the notifications are
    // added one after the other, so its last row or two may be half read.
    const int lost = firstLost < 0 ? 0 : lastLost - firstLost + 1;
    const int minLost = notify ? std::max(1, stoppedMs / cycleMs) : std::max(0, stoppedMs / cycleMs - 1);
    QVERIFY2(lost >= minLost && lost <= int(outageMs / cycleMs) + 1,
             qPrintable(QString("%1 rows lost of %2, %3 ms").arg(lost).arg(m_rows.size()).arg(outageMs)));
    if (lost > 0) {
        QVERIFY(firstLost >= atRestart);
        QVERIFY(halfRead <= 2);
        for (int k = firstLost; k <= lastLost; ++k)
            QVERIFY2(!complete(m_rows[k]), qPrintable(QString("row %1").arg(k)));
    }
    if (notify) {
        for (int k = 0; k < atRestart; ++k)
            QVERIFY(complete(m_rows[k]));
        QTRY_COMPARE(simulator.counters().notificationsDeleted, 2u);
    }
}

void TestPlcRestart::clockSetKeepsTheRowsInOrder_data()
{
    QTest::addColumn<int>("cycleMs");
    QTest::addColumn<int>("shiftMs");
    QTest::newRow("1 ms, ahead 10 s") << 1 << 10000;
    QTest::newRow("1 ms, back 10 s") << 1 << -10000;
    // A batch of five cycles: the set falls between two batches.
    QTest::newRow("5 ms, ahead 10 s") << 5 << 10000;
    QTest::newRow("20 ms, ahead an hour") << 20 << 3600000;
    QTest::newRow("20 ms, back 10 s") << 20 << -10000;
}

void TestPlcRestart::clockSetKeepsTheRowsInOrder()
{
    QFETCH(int, cycleMs);
    QFETCH(int, shiftMs);
    startReader(true, cycleMs);
    BenchSimulator &simulator = m_fixture->simulator();
    m_reader->startRecording();
    QVERIFY(takeUntil([&] { return m_rows.size() >= 200 / cycleMs; }));
    // Marks in the stretch, a second and more apart, at PLC cycles known
    // from the simulator's own clock: the rows between them are the cycles
    // that really passed, whatever this side's scheduler did.
    const auto firstRowHolding = [this](int16_t mark) {
        for (int k = 0; k < m_rows.size(); ++k) {
            if (m_rows[k].stretch.ok() && m_rows[k].stretch.raw == mark)
                return k;
        }
        return -1;
    };
    const int64_t before = simulator.pinRaw(Bench::StretchSymbol, 1);
    QVERIFY(takeUntil([&] { return firstRowHolding(1) >= 0; }));
    simulator.shiftClock(std::chrono::milliseconds(shiftMs));
    const int atShift = m_rows.size();
    // Set back, the stamps repeat ones already taken; set ahead, they leave a
    // gap that did not pass here. Either way the rows go on.
    QVERIFY(takeUntil([&] { return m_rows.size() >= atShift + 1000 / cycleMs && lastRowsComplete(40); }));
    const int64_t after = simulator.pinRaw(Bench::StretchSymbol, 2);
    QVERIFY(takeUntil([&] { return firstRowHolding(2) >= 0; }));
    m_reader->stopRecording();
    m_rows += m_reader->takeSamples();

    // A new grid, rows in order, nothing lost: no row for the time the clock
    // skipped nor for the batch in which the new stamps were on their way.
    QCOMPARE(simulator.counters().notificationSamplesDropped, uint64_t(0));
    int empty = 0;
    for (int k = 0; k < m_rows.size(); ++k) {
        QCOMPARE(m_rows[k].slot, qint64(k));
        empty += complete(m_rows[k]) ? 0 : 1;
    }
    QVERIFY2(empty <= 1, qPrintable(QString("%1 empty rows of %2").arg(empty).arg(m_rows.size())));
    // Samples are taken in the cycles on the notification's grid; a mark
    // holds from its cycle, or from the next when that one was sampled.
    const auto firstSampleFrom = [cycleMs](int64_t cycle) { return (cycle + cycleMs - 1) / cycleMs; };
    const int64_t fewest = firstSampleFrom(after) - firstSampleFrom(before + 1);
    const int64_t most = firstSampleFrom(after + 1) - firstSampleFrom(before);
    const int between = firstRowHolding(2) - firstRowHolding(1);
    QVERIFY2(between >= fewest - 1 && between <= most + 1,
             qPrintable(QString("%1 rows between the marks, %2 to %3 cycles").arg(between).arg(fewest).arg(most)));
}

QTEST_GUILESS_MAIN(TestPlcRestart)
#include "tst_plcrestart.moc"
