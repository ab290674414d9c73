#include <QtTest>

#include <QDir>

#include <atomic>
#include <csignal>
#include <ctime>
#include <memory>
#include <sstream>

#include <sys/syscall.h>
#include <unistd.h>

#include "adsresult.h"
#include "benchconstants.h"
#include "benchsimfixture.h"
#include "plcreader.h"
#include "scopedworkdir.h"

namespace {

std::atomic<bool> stallOver{false};
std::atomic<int> stallMs{0};

void stallHere(int)
{
    const int ms = stallMs.load();
    timespec left{ms / 1000, long(ms % 1000) * 1000000L};
    while (nanosleep(&left, &left) != 0) {
    }
    stallOver = true;
}

// Stops the reader's thread for `ms`, wherever it is, as a busy machine's
// scheduler may; false when the thread is not found.
bool stallReaderThread(int ms)
{
    struct sigaction action{};
    action.sa_handler = stallHere;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGUSR1, &action, nullptr);
    stallMs = ms;
    stallOver = false;
    for (const QString &task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "plc reader")
            return syscall(SYS_tgkill, getpid(), task.toInt(), SIGUSR1) == 0;
    }
    return false;
}

bool complete(const Sample &row)
{
    return row.force.ok() && row.stretch.ok();
}

}

class TestPlcNotify : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void readsTheSamplingSettings_data();
    void readsTheSamplingSettings();
    void rowsComeAtTheCycle_data();
    void rowsComeAtTheCycle();
    void stalledReaderLosesNoRow();
    void restartedPlcIsSubscribedAgainAndTheOutageIsEmpty();

private:
    void startReader(int cycleMs);
    // Takes rows until `done` holds, at most 10 s.
    template <typename Done>
    bool takeUntil(Done done);

    std::unique_ptr<ScopedWorkDir> m_dir;
    std::unique_ptr<BenchSimFixture> m_fixture;
    std::unique_ptr<PlcReader> m_reader;
    QVector<Sample> m_rows;
};

void TestPlcNotify::init()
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

void TestPlcNotify::cleanup()
{
    m_reader.reset();
    m_fixture.reset();
    m_dir.reset();
}

void TestPlcNotify::startReader(int cycleMs)
{
    QVERIFY(m_fixture->writeAdsIni(QStringLiteral("[sampling]\nmode=notify\ncycle_ms=%1\n").arg(cycleMs)));
    m_reader = std::make_unique<PlcReader>();
    m_reader->start();
    QCOMPARE(m_reader->rowPeriod(), std::chrono::milliseconds(cycleMs));
}

template <typename Done>
bool TestPlcNotify::takeUntil(Done done)
{
    return QTest::qWaitFor([&] {
        m_rows += m_reader->takeSamples();
        return done();
    }, 10000);
}

void TestPlcNotify::readsTheSamplingSettings_data()
{
    QTest::addColumn<QString>("ini");
    QTest::addColumn<bool>("notify");
    QTest::addColumn<int>("rowMs");
    QTest::addColumn<int>("complaints");
    QTest::newRow("none") << "" << false << 20 << 0;
    QTest::newRow("notify, default cycle") << "[sampling]\nmode=notify\n" << true << 20 << 0;
    QTest::newRow("notify at 1 ms") << "[Sampling]\nMode = notify\ncycle_ms = 1\n" << true << 1 << 0;
    QTest::newRow("poll keeps its slot") << "[sampling]\nmode=poll\ncycle_ms=5\n" << false << 20 << 0;
    QTest::newRow("cycle 0") << "[sampling]\nmode=notify\ncycle_ms=0\n" << true << 20 << 1;
    QTest::newRow("cycle 21") << "[sampling]\nmode=notify\ncycle_ms=21\n" << true << 20 << 1;
    QTest::newRow("cycle +5") << "[sampling]\nmode=notify\ncycle_ms=+5\n" << true << 20 << 1;
    QTest::newRow("cycle 5ms") << "[sampling]\nmode=notify\ncycle_ms=5ms\n" << true << 20 << 1;
    QTest::newRow("unknown mode") << "[sampling]\nmode=push\n" << false << 20 << 1;
}

void TestPlcNotify::readsTheSamplingSettings()
{
    QFETCH(QString, ini);
    QFile file(QStringLiteral("ads.ini"));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(ini.toUtf8());
    file.close();
    std::ostringstream diagnostics;
    const SamplingConfig config = SamplingConfig::load("ads.ini", diagnostics);
    QTEST(config.mode == SamplingConfig::Mode::Notify, "notify");
    QTEST(int(config.rowPeriod().count()), "rowMs");
    const std::string complaints = diagnostics.str();
    QTEST(int(std::count(complaints.begin(), complaints.end(), '\n')), "complaints");
}

void TestPlcNotify::rowsComeAtTheCycle_data()
{
    QTest::addColumn<int>("cycleMs");
    QTest::newRow("1 ms") << 1;
    QTest::newRow("20 ms") << 20;
}

void TestPlcNotify::rowsComeAtTheCycle()
{
    QFETCH(int, cycleMs);
    startReader(cycleMs);
    BenchSimulator &simulator = m_fixture->simulator();
    QElapsedTimer recording;
    recording.start();
    m_reader->startRecording();
    QVERIFY(takeUntil([&] { return recording.elapsed() >= 500; }));
    m_reader->stopRecording();
    const qint64 elapsed = recording.elapsed();
    m_rows += m_reader->takeSamples();

    // One row per PLC cycle, in order, each with both values; the rows end
    // with the last stamp received, up to two batches before the stop.
    const int expected = int(elapsed / cycleMs);
    QVERIFY2(m_rows.size() <= expected + 1 && m_rows.size() >= expected * 4 / 5 - 60 / cycleMs,
             qPrintable(QString("%1 rows in %2 ms").arg(m_rows.size()).arg(elapsed)));
    for (int k = 0; k < m_rows.size(); ++k) {
        QCOMPARE(m_rows[k].slot, qint64(k));
        QVERIFY(complete(m_rows[k]));
        QCOMPARE(m_rows[k].force.raw, int16_t(700));
        QCOMPARE(m_rows[k].stretch.raw, int16_t(-30));
        QCOMPARE(m_rows[k].forceExt.state, Sample::State::NotRead);
    }
    // Added for force and stretch at the cycle, batched over 20 ms, and
    // deleted at the stop.
    QCOMPARE(simulator.counters().notificationsAdded, 2u);
    QCOMPARE(simulator.counters().lastNotificationCycleTime, uint32_t(cycleMs) * 10000);
    QCOMPARE(simulator.counters().lastNotificationMaxDelay, 200000u);
    QTRY_COMPARE(simulator.counters().notificationsDeleted, 2u);
    QCOMPARE(simulator.counters().requestsByCommand[2], 0u);
    QCOMPARE(m_reader->slotCounts().read, qint64(m_rows.size()));
}

void TestPlcNotify::stalledReaderLosesNoRow()
{
    startReader(1);
    m_reader->startRecording();
    QVERIFY(takeUntil([&] { return m_rows.size() >= 200; }));
    QVERIFY(stallReaderThread(1000));
    QTRY_VERIFY_WITH_TIMEOUT(stallOver.load(), 5000);
    const int atStallEnd = m_rows.size();
    QVERIFY(takeUntil([&] { return m_rows.size() >= atStallEnd + 1200; }));
    m_reader->stopRecording();
    m_rows += m_reader->takeSamples();

    // The PLC kept every cycle while this side stood still.
    for (int k = 0; k < m_rows.size(); ++k) {
        QCOMPARE(m_rows[k].slot, qint64(k));
        QVERIFY2(complete(m_rows[k]), qPrintable(QString("row %1 of %2").arg(k).arg(m_rows.size())));
    }
    QCOMPARE(m_fixture->simulator().counters().notificationSamplesDropped, uint64_t(0));
    QCOMPARE(m_reader->slotCounts().skipped, qint64(0));
}

void TestPlcNotify::restartedPlcIsSubscribedAgainAndTheOutageIsEmpty()
{
    startReader(5);
    BenchSimulator &simulator = m_fixture->simulator();
    m_reader->startRecording();
    QVERIFY(takeUntil([&] { return m_rows.size() >= 40; }));
    // The restarted PLC is not ready at first, so the outage lasts a while.
    simulator.setForcedError(AdsResult::NotReady);
    const uint32_t asked = simulator.counters().requestsByCommand[9];
    simulator.restart();
    QElapsedTimer outage;
    outage.start();
    // Refused at least once: the handles are asked for again first.
    QVERIFY(takeUntil([&] { return outage.elapsed() >= 100 && simulator.counters().requestsByCommand[9] > asked; }));
    simulator.setForcedError(0);
    QVERIFY(takeUntil([&] { return simulator.counters().notificationsAdded == 4; }));
    // The outage's empty rows come at once with the first new stamp.
    QVERIFY(takeUntil([&] {
        return !std::all_of(m_rows.begin(), m_rows.end(), complete)
               && std::all_of(m_rows.end() - 40, m_rows.end(), complete);
    }));
    m_reader->stopRecording();
    m_rows += m_reader->takeSamples();

    // Rows before and after, the outage between them empty, all in order.
    // The force is added again before the stretch, so the outage's last
    // row or two may hold a force.
    int firstEmpty = -1;
    int lastEmpty = -1;
    int halfRead = 0;
    for (int k = 0; k < m_rows.size(); ++k) {
        QCOMPARE(m_rows[k].slot, qint64(k));
        if (!complete(m_rows[k])) {
            halfRead += m_rows[k].force.ok() ? 1 : 0;
            firstEmpty = firstEmpty < 0 ? k : firstEmpty;
            lastEmpty = k;
        }
    }
    QVERIFY(halfRead <= 2);
    QVERIFY(firstEmpty >= 40);
    // At least the 100 ms the PLC was not ready, at most the seconds it took.
    QVERIFY2(lastEmpty - firstEmpty + 1 >= 100 / 5 && lastEmpty - firstEmpty + 1 <= 3000 / 5,
             qPrintable(QString("rows %1 to %2 empty").arg(firstEmpty).arg(lastEmpty)));
    for (int k = firstEmpty; k <= lastEmpty; ++k)
        QVERIFY(!complete(m_rows[k]));
    QVERIFY2(m_rows.size() - lastEmpty > 30, qPrintable(QString("rows %1 to %2 empty of %3").arg(firstEmpty).arg(lastEmpty).arg(m_rows.size())));
}

QTEST_GUILESS_MAIN(TestPlcNotify)
#include "tst_plcnotify.moc"
