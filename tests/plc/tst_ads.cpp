#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <memory>

#include "ads.h"
#include "benchconstants.h"
#include "benchsimfixture.h"
#include "linkdialoghost.h"
#include "scopedworkdir.h"
#include "scriptedprompts.h"

namespace {

// Records until at least `count` slots are in, then stops.
QVector<Sample> record(ads &link, int count)
{
    QVector<Sample> samples;
    link.startReading();
    QElapsedTimer waited;
    waited.start();
    while (samples.size() < count && waited.elapsed() < 10000) {
        QTest::qWait(5);
        samples += link.takeSamples();
    }
    link.stopReading();
    // The slots read after the last take, however late a loaded machine made it.
    samples += link.takeSamples();
    return samples;
}

bool linkReady(ads &link)
{
    return QTest::qWaitFor([&link] { return link.isLinkUp() && link.stretch_handle != 0; }, 5000);
}

// Keeps the calibration averages the link hands its dialog host.
struct AverageLog : LinkDialogHost
{
    void openSensorTest() override {}
    void runSensorTest() override {}
    void openForceCalibration() override {}
    void runForceCalibration() override {}
    void takeCalibrationAverage(int punnus, double average) override
    {
        taken << QStringLiteral("%1: %2").arg(punnus).arg(average);
    }

    QStringList taken;
};

}

class TestAds : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void resolvesHandlesOnItsThread();
    void slotsReadTwoBytesEach();
    void conversions_data();
    void conversions();
    void sumReadGivesTheRowsOfSingleReads_data();
    void sumReadGivesTheRowsOfSingleReads();
    void failedReadIsMissingNotRepeated();
    void missingHandlesAreRequestedAgain();
    void externalReadOnlyWhenWanted();
    void stopDuringBlockedReadKeepsPace();
    void zeroPointsAnsweredYes();
    void zeroPointsAnsweredNo();
    void zeroPointsNotTakenFromStaleReadings();
    void zeroPointsEachFromItsOwnRead();
    void zeroPointsAnsweredWhileRecordingStalls();
    void sensorTestData_data();
    void sensorTestData();
    void calibrationSampleAveragesTenReads();

private:
    std::unique_ptr<ScopedWorkDir> m_dir;
    std::unique_ptr<BenchSimFixture> m_fixture;
    BenchSimulator *m_simulator = nullptr;
};

void TestAds::init()
{
    m_dir.reset(new ScopedWorkDir);
    BenchSimulator::Options options;
    options.realTime = false;
    m_fixture.reset(new BenchSimFixture(options));
    QVERIFY(m_fixture->isReady());
    m_simulator = &m_fixture->simulator();
}

void TestAds::cleanup()
{
    m_fixture.reset();
    m_dir.reset();
}

void TestAds::resolvesHandlesOnItsThread()
{
    ads link(0);
    QVERIFY(linkReady(link));
    QCOMPARE(link.ads_error, 0);
    QCOMPARE(link.address_status, 0);
    QVERIFY(link.ads_port != 0);
    QCOMPARE(link.ams_address.port, uint16_t(851));
    QVERIFY(link.force_handle != 0);
    QVERIFY(link.force_ext_handle != 0);
    QVERIFY(link.stretch_handle != 0);
    QVERIFY(link.linkStatusText().contains(QStringLiteral("127.0.0.1.1.1:851 connected")));
    QCOMPARE(m_simulator->counters().lastHandleName, std::string("MAIN.Stretch_"));
    // Nothing is read before the recording starts.
    QCOMPARE(m_simulator->counters().requestsByCommand[2], 0u);
}

void TestAds::slotsReadTwoBytesEach()
{
    m_simulator->pinRaw(Bench::ForceSymbol, 1234);
    m_simulator->pinRaw(Bench::StretchSymbol, -7);
    ads link(0);
    QVERIFY(linkReady(link));
    const QVector<Sample> samples = record(link, 5);
    QVERIFY(samples.size() >= 5);
    int readInTime = 0;
    for (int i = 0; i < samples.size(); ++i) {
        // Numbered from slot 0, without gaps.
        QCOMPARE(samples[i].slot, qint64(i));
        QCOMPARE(samples[i].forceExt.state, Sample::State::NotRead);
        // A loaded machine may start a slot's read late or not at all; it
        // never fails, and what it reads in time is the PLC's value.
        QVERIFY(samples[i].force.state != Sample::State::Failed);
        QCOMPARE(samples[i].stretch.state, samples[i].force.state);
        if (!samples[i].force.ok())
            continue;
        ++readInTime;
        QCOMPARE(samples[i].force.raw, int16_t(1234));
        QCOMPARE(samples[i].stretch.raw, int16_t(-7));
    }
    QVERIFY(readInTime > 0);
    // One sum read per slot: two results and two 2-byte values.
    QCOMPARE(m_simulator->counters().requestsByCommand[2], 0u);
    QVERIFY(m_simulator->counters().sumReads >= uint32_t(samples.size()));
    QCOMPARE(m_simulator->counters().lastReadWriteReadLength, 2 * 4 + 2 * 2u);
    // The raw members hold the last values read, the external one untouched.
    QCOMPARE(link.force_raw, int16_t(1234));
    QCOMPARE(link.stretch_raw, int16_t(-7));
    QCOMPARE(link.force_ext_raw, int16_t(0));
}

void TestAds::conversions_data()
{
    QTest::addColumn<double>("kohdistus");
    QTest::addColumn<double>("kulma");
    QTest::addColumn<double>("internal");
    QTest::addColumn<double>("external");
    QTest::addColumn<double>("extZero");
    QTest::addColumn<double>("stretchZero");
    QTest::addColumn<int>("forceRaw");
    QTest::addColumn<int>("extRaw");
    QTest::addColumn<int>("stretchRaw");
    QTest::addColumn<double>("force");
    QTest::addColumn<double>("forceExt");
    QTest::addColumn<double>("stretch");

    QTest::newRow("signed raw -1") << 0.0 << 1.0 << 1.0 << 1.0 << 0.0 << 0.0 << -1 << -1 << -1 << 1.0 << -1.0 << -1 / 116.38;
    QTest::newRow("zero slope factor") << 7.5 << 0.0 << 3.0 << 0.0 << 0.0 << 0.0 << 20000 << 5 << 0 << 7.5 << 0.0 << 0.0;
    QTest::newRow("zero multiplier") << 7.5 << 2.0 << 0.0 << 1.0 << 0.0 << 0.0 << -32768 << 0 << 0 << 7.5 << 0.0 << 0.0;
    QTest::newRow("stretch at zero point") << 0.0 << 0.0 << 0.0 << 1.0 << 0.0 << 1000.0 << 0 << 0 << 1000 << 0.0 << 0.0 << 0.0;
    QTest::newRow("stretch 100 mm") << 0.0 << 0.0 << 0.0 << 1.0 << 0.0 << 1000.0 << 0 << 0 << 12638 << 0.0 << 0.0 << 100.0;
    QTest::newRow("stretch -50 mm") << 0.0 << 0.0 << 0.0 << 1.0 << 0.0 << 1000.0 << 0 << 0 << -4819 << 0.0 << 0.0 << -50.0;
    QTest::newRow("external at zero point") << 0.0 << 0.0 << 0.0 << 0.25 << 817.0 << 0.0 << 0 << -817 << 0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("shipped calibration") << 12.5 << 0.5 << 0.5 << 0.25 << 817.0 << 1000.0 << -3950 << 3183 << 3909
                                         << 1000.0 << 1000.0 << 2909 / 116.38;
    QTest::newRow("extreme raw values") << 0.0 << 1.0 << 1.0 << 1.0 << 0.0 << 0.0 << 32767 << -32768 << 32767
                                        << -32767.0 << -32768.0 << 32767 / 116.38;
}

void TestAds::conversions()
{
    QFETCH(double, kohdistus);
    QFETCH(double, kulma);
    QFETCH(double, internal);
    QFETCH(double, external);
    QFETCH(double, extZero);
    QFETCH(double, stretchZero);
    QFETCH(int, forceRaw);
    QFETCH(int, extRaw);
    QFETCH(int, stretchRaw);

    m_simulator->pinRaw(Bench::ForceSymbol, int16_t(forceRaw));
    m_simulator->pinRaw(Bench::ForceExtSymbol, int16_t(extRaw));
    m_simulator->pinRaw(Bench::StretchSymbol, int16_t(stretchRaw));

    ads link(0);
    link.kohdistus_arvo = kohdistus;
    link.kulmakerroin = kulma;
    link.internal_kerroin = internal;
    link.external_kerroin = external;
    link.force_ext_sensor_zeropoint = extZero;
    link.stretch_sensor_zeropoint = stretchZero;
    QVERIFY(linkReady(link));
    link.setExternalWanted(true);
    const QVector<Sample> samples = record(link, 1);
    QVERIFY(!samples.isEmpty());
    QVERIFY(samples.first().forceExt.ok());

    QTEST(link.forceFromRaw(samples.first().force.raw), "force");
    QTEST(link.forceExtFromRaw(samples.first().forceExt.raw), "forceExt");
    QTEST(link.stretchFromRaw(samples.first().stretch.raw), "stretch");
    // The getters convert the last value read.
    QTEST(link.getRealForce(), "force");
    QTEST(link.getRealForceExt(), "forceExt");
    QTEST(link.getRealStretch(), "stretch");
}

void TestAds::sumReadGivesTheRowsOfSingleReads_data()
{
    QTest::addColumn<bool>("sumRead"); // false: the PLC answers 0x701
    QTest::addColumn<uint32_t>("stretchError");

    QTest::newRow("sum read") << true << 0u;
    QTest::newRow("single reads after 0x701") << false << 0u;
    QTest::newRow("sum read, stretch refused") << true << 0x704u;
    QTest::newRow("single reads, stretch refused") << false << 0x704u;
}

void TestAds::sumReadGivesTheRowsOfSingleReads()
{
    QFETCH(bool, sumRead);
    QFETCH(uint32_t, stretchError);
    m_simulator->setSumReadSupported(sumRead);
    m_simulator->setSymbolReadError(Bench::StretchSymbol, stretchError);
    m_simulator->pinRaw(Bench::ForceSymbol, 321);
    m_simulator->pinRaw(Bench::ForceExtSymbol, -55);
    m_simulator->pinRaw(Bench::StretchSymbol, 4000);
    ads link(0);
    link.setExternalWanted(true);
    QVERIFY(QTest::qWaitFor([&link] { return link.stretch_handle != 0; }, 5000));
    m_simulator->resetCounters();
    const QVector<Sample> samples = record(link, 5);
    QVERIFY(samples.size() >= 5);
    for (const Sample &sample : samples) {
        QVERIFY(sample.force.ok());
        QCOMPARE(sample.force.raw, int16_t(321));
        QVERIFY(sample.forceExt.ok());
        QCOMPARE(sample.forceExt.raw, int16_t(-55));
        // A refused sub-read empties its own field only.
        if (stretchError) {
            QCOMPARE(sample.stretch.state, Sample::State::Failed);
            QCOMPARE(uint32_t(sample.stretch.result), stretchError);
        } else {
            QVERIFY(sample.stretch.ok());
            QCOMPARE(sample.stretch.raw, int16_t(4000));
        }
    }
    const BenchSimulator::Counters counters = m_simulator->counters();
    const uint32_t rows = uint32_t(samples.size());
    if (sumRead) {
        QVERIFY(counters.sumReads >= rows && counters.sumReads <= rows + 1);
        QCOMPARE(counters.requestsByCommand[2], 0u);
    } else {
        // The 0x701 is asked once; from then on three reads a slot.
        QCOMPARE(counters.sumReads, 0u);
        QVERIFY(counters.requestsByCommand[9] <= 1u);
        QVERIFY(counters.requestsByCommand[2] >= 3 * rows && counters.requestsByCommand[2] <= 3 * rows + 3);
    }
}

void TestAds::failedReadIsMissingNotRepeated()
{
    m_simulator->pinRaw(Bench::ForceSymbol, -200);
    ads link(0);
    link.kulmakerroin = 0.5;
    link.internal_kerroin = 0.5;
    QVERIFY(linkReady(link));
    QVERIFY(record(link, 1).first().force.ok());
    QCOMPARE(link.getRealForce(), 50.0);

    QSignalSpy stateChanges(&link, SIGNAL(linkStateChanged()));
    m_simulator->pinRaw(Bench::ForceSymbol, 400);
    m_simulator->setForcedError(0x700);
    const QVector<Sample> failed = record(link, 3);
    for (const Sample &sample : failed) {
        QCOMPARE(sample.force.state, Sample::State::Failed);
        QCOMPARE(sample.force.result, 0x700);
    }
    // The last good value stays for the read-outs; the status says it is not live.
    QCOMPARE(link.getRealForce(), 50.0);
    QTRY_VERIFY(!link.isLinkUp());
    QCOMPARE(link.ads_error, 0x700);
    QCOMPARE(stateChanges.count(), 1);
    QVERIFY2(link.linkStatusText().contains(QStringLiteral("MAIN.Force_ (ADS error 0x700)")),
             qPrintable(link.linkStatusText()));

    m_simulator->setForcedError(0);
    QVERIFY(record(link, 1).first().force.ok());
    QCOMPARE(link.getRealForce(), -100.0);
    QTRY_VERIFY(link.isLinkUp());
    QCOMPARE(stateChanges.count(), 2);
}

void TestAds::missingHandlesAreRequestedAgain()
{
    // The PLC is not there when the program starts.
    const uint16_t port = m_simulator->port();
    m_simulator->stop();

    ads link(0);
    link.kulmakerroin = 1.0;
    link.internal_kerroin = 1.0;
    QTRY_VERIFY(link.linkStatusText().startsWith(QStringLiteral("PLC not reachable: no answer from the ADS router")));
    QCOMPARE(link.force_handle, 0u);
    QVERIFY(!link.isLinkUp());

    BenchSimulator::Options options;
    options.port = port;
    options.realTime = false;
    BenchSimulator restarted(options);
    QVERIFY(restarted.start());
    restarted.pinRaw(Bench::ForceSymbol, -321);

    QVector<Sample> samples;
    link.startReading();
    QTRY_VERIFY_WITH_TIMEOUT((samples += link.takeSamples(), !samples.isEmpty() && samples.last().force.ok()), 5000);
    link.stopReading();
    QTRY_VERIFY(link.force_handle != 0);
    QVERIFY(link.stretch_handle != 0);
    QVERIFY(link.force_ext_handle != 0);
    for (const Sample &sample : samples) {
        // Never a value that was not read; the first read after the handle
        // arrived uses it.
        QVERIFY(sample.force.state != Sample::State::Ok || sample.force.raw == -321);
        QVERIFY(sample.force.state != Sample::State::Failed || sample.force.result != 0);
    }
    QCOMPARE(link.getRealForce(), 321.0);
    QTRY_VERIFY(link.linkStatusText().endsWith(QStringLiteral("127.0.0.1.1.1:851 connected")));
}

void TestAds::externalReadOnlyWhenWanted()
{
    m_simulator->pinRaw(Bench::ForceExtSymbol, 55);
    ads link(0);
    QVERIFY(linkReady(link));
    link.startReading();
    QVector<Sample> samples;
    QTRY_VERIFY((samples += link.takeSamples(), samples.size() >= 2));
    link.setExternalWanted(true);
    const int switched = samples.size();
    QTRY_VERIFY((samples += link.takeSamples(), samples.size() >= switched + 3));
    link.stopReading();

    int firstExternal = -1;
    for (int i = 0; i < samples.size(); ++i) {
        QCOMPARE(samples[i].slot, qint64(i));
        if (samples[i].forceExt.ok() && firstExternal < 0)
            firstExternal = i;
        // Once switched on, every later slot reads it.
        if (firstExternal >= 0) {
            QVERIFY(samples[i].forceExt.ok());
            QCOMPARE(samples[i].forceExt.raw, int16_t(55));
        } else {
            QCOMPARE(samples[i].forceExt.state, Sample::State::NotRead);
        }
    }
    QVERIFY(firstExternal >= 2);
}

void TestAds::stopDuringBlockedReadKeepsPace()
{
    ads link(0);
    QVERIFY(linkReady(link));
    QElapsedTimer wall;
    link.startReading();
    wall.start();
    QVector<Sample> samples;
    QTRY_VERIFY((samples += link.takeSamples(), samples.size() >= 5));

    // The next read goes unanswered; the operator stops while it waits.
    m_simulator->setDropReplies(true);
    const uint32_t reads = m_simulator->counters().sumReads;
    QTRY_VERIFY(m_simulator->counters().sumReads > reads);
    // The condition is time itself: several slots pass within the 200 ms time-out.
    const qint64 blockedAt = wall.elapsed();
    QVERIFY(QTest::qWaitFor([&] { return wall.elapsed() >= blockedAt + 120; }));
    link.stopReading();
    const qint64 stoppedAt = wall.elapsed();
    samples += link.takeSamples();

    // Every slot up to the stop is a row, the unserved ones missing.
    QVERIFY2(std::abs(samples.size() * 20 - stoppedAt) <= 40,
             qPrintable(QString("%1 slots in %2 ms").arg(samples.size()).arg(stoppedAt)));
    for (int i = 0; i < samples.size(); ++i)
        QCOMPARE(samples[i].slot, qint64(i));
    QVERIFY(!samples.last().force.ok());
    // The blocked read ends in its time-out; its answer makes no row after the stop.
    QTRY_COMPARE(link.ads_error, int32_t(0x745));
    QVERIFY(link.takeSamples().isEmpty());
}

void TestAds::zeroPointsAnsweredYes()
{
    m_simulator->pinRaw(Bench::StretchSymbol, 5000);
    m_simulator->pinRaw(Bench::ForceExtSymbol, -300);
    ads link(0);
    link.external_kerroin = 2.0;
    QSignalSpy stretchSaved(&link, SIGNAL(sendstretchzeropoints(QString,double)));
    QSignalSpy extSaved(&link, SIGNAL(sendforceextzeropoints(QString,double)));
    QVERIFY(linkReady(link));

    ScriptedPrompts prompts;
    prompts.confirmations << true;
    link.setPrompts(&prompts);
    link.sensoralignment();

    QCOMPARE(prompts.shown, QStringList() << QStringLiteral("Zeropoint setter: Do you really want to set\nnew zeropoint value to current position?"));
    QTRY_COMPARE(extSaved.count(), 1);
    QCOMPARE(stretchSaved.count(), 1);
    QCOMPARE(stretchSaved.at(0).at(0).toString(), QStringLiteral("stretch_sensor_zeropoint"));
    QCOMPARE(stretchSaved.at(0).at(1).toDouble(), 5000.0);
    QCOMPARE(extSaved.at(0).at(0).toString(), QStringLiteral("force_ext_sensor_zeropoint"));
    QCOMPARE(extSaved.at(0).at(1).toDouble(), 300.0);
    QCOMPARE(m_simulator->counters().sumReads, 1u);

    QCOMPARE(link.getRealStretch(), 0.0);
    QCOMPARE(link.getRealForceExt(), 0.0);
    QCOMPARE(link.stretchFromRaw(5000 + 1163), 1163 / 116.38);
    QCOMPARE(link.forceExtFromRaw(-290), 20.0);
    QCOMPARE(prompts.shown.size(), 1);
}

void TestAds::zeroPointsAnsweredNo()
{
    m_simulator->pinRaw(Bench::StretchSymbol, 5000);
    ads link(0);
    link.stretch_sensor_zeropoint = 1000;
    link.force_ext_sensor_zeropoint = 817;
    QSignalSpy stretchSaved(&link, SIGNAL(sendstretchzeropoints(QString,double)));
    QSignalSpy extSaved(&link, SIGNAL(sendforceextzeropoints(QString,double)));
    QVERIFY(linkReady(link));
    m_simulator->resetCounters();

    ScriptedPrompts prompts;
    prompts.confirmations << false;
    link.setPrompts(&prompts);
    link.sensoralignment();

    QCOMPARE(prompts.shown.size(), 1);
    // Time for a read that must not come.
    QVERIFY(!stretchSaved.wait(200));
    QCOMPARE(extSaved.count(), 0);
    QCOMPARE(link.stretch_sensor_zeropoint, 1000.0);
    QCOMPARE(link.force_ext_sensor_zeropoint, 817.0);
    QCOMPARE(m_simulator->counters().requestsByCommand[2], 0u);
}

void TestAds::zeroPointsNotTakenFromStaleReadings()
{
    ads link(0);
    link.stretch_sensor_zeropoint = 1000;
    link.force_ext_sensor_zeropoint = 817;
    QSignalSpy stretchSaved(&link, SIGNAL(sendstretchzeropoints(QString,double)));
    QSignalSpy extSaved(&link, SIGNAL(sendforceextzeropoints(QString,double)));
    QVERIFY(linkReady(link));
    m_simulator->setForcedError(0x745);

    ScriptedPrompts prompts;
    prompts.confirmations << true;
    link.setPrompts(&prompts);
    link.sensoralignment();

    QTRY_COMPARE(prompts.shown.size(), 2);
    const QStringList boxes = prompts.shown.mid(1);
    QCOMPARE(boxes.size(), 1);
    QVERIFY(boxes.first().contains(QStringLiteral("not set")));
    QVERIFY(boxes.first().contains(QStringLiteral("0x745")));
    QCOMPARE(stretchSaved.count(), 0);
    QCOMPARE(extSaved.count(), 0);
    QCOMPARE(link.stretch_sensor_zeropoint, 1000.0);
    QCOMPARE(link.force_ext_sensor_zeropoint, 817.0);
}

void TestAds::zeroPointsEachFromItsOwnRead()
{
    m_simulator->pinRaw(Bench::StretchSymbol, 5000);
    m_simulator->pinRaw(Bench::ForceExtSymbol, -300);
    m_simulator->setSymbolReadError(Bench::ForceExtSymbol, 0x710);
    ads link(0);
    link.force_ext_sensor_zeropoint = 817;
    QSignalSpy stretchSaved(&link, SIGNAL(sendstretchzeropoints(QString,double)));
    QSignalSpy extSaved(&link, SIGNAL(sendforceextzeropoints(QString,double)));
    QVERIFY(linkReady(link));

    ScriptedPrompts prompts;
    prompts.confirmations << true;
    link.setPrompts(&prompts);
    link.sensoralignment();

    QTRY_COMPARE(prompts.shown.size(), 2);
    const QStringList boxes = prompts.shown.mid(1);
    QCOMPARE(stretchSaved.count(), 1);
    QCOMPARE(stretchSaved.at(0).at(1).toDouble(), 5000.0);
    QCOMPARE(link.stretch_sensor_zeropoint, 5000.0);
    QCOMPARE(extSaved.count(), 0);
    QCOMPARE(link.force_ext_sensor_zeropoint, 817.0);
    QCOMPARE(boxes.size(), 1);
    // The failed one is named, with its reason.
    QVERIFY2(boxes.first().contains(QStringLiteral("MAIN.Force_ext_ was not set")), qPrintable(boxes.first()));
    QVERIFY2(boxes.first().contains(QStringLiteral("0x710")), qPrintable(boxes.first()));
}

void TestAds::zeroPointsAnsweredWhileRecordingStalls()
{
    ads link(0);
    link.stretch_sensor_zeropoint = 1000;
    QVERIFY(linkReady(link));
    link.startReading();
    QVector<Sample> samples;
    QTRY_VERIFY((samples += link.takeSamples(), !samples.isEmpty()));
    // Every read now waits for its time-out, so every slot is overdue.
    m_simulator->setDropReplies(true);

    ScriptedPrompts prompts;
    prompts.confirmations << true;
    link.setPrompts(&prompts);
    link.sensoralignment();
    QTRY_COMPARE(prompts.shown.size(), 2);
    const QStringList boxes = prompts.shown.mid(1);
    link.stopReading();
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes.first().contains(QStringLiteral("The zero points were not set")), qPrintable(boxes.first()));
    QCOMPARE(link.stretch_sensor_zeropoint, 1000.0);
}

void TestAds::sensorTestData_data()
{
    QTest::addColumn<double>("stretchZero");
    QTest::addColumn<int>("stretchRaw");
    QTest::addColumn<int>("extRaw");
    QTest::addColumn<int>("relativeStretch");
    QTest::addColumn<int>("shiftedExt");

    QTest::newRow("truncated up toward zero") << 10.5 << 8 << -817 << -2 << 0;
    QTest::newRow("truncated down toward zero") << 10.5 << 13 << 0 << 2 << 817;
    QTest::newRow("negative external raw") << 0.0 << -5 << -32768 << -5 << -31951;
}

void TestAds::sensorTestData()
{
    QFETCH(double, stretchZero);
    QFETCH(int, stretchRaw);
    QFETCH(int, extRaw);
    m_simulator->pinRaw(Bench::ForceSymbol, -42);
    m_simulator->pinRaw(Bench::ForceExtSymbol, int16_t(extRaw));
    m_simulator->pinRaw(Bench::StretchSymbol, int16_t(stretchRaw));

    ads link(0);
    link.stretch_sensor_zeropoint = stretchZero;
    QSignalSpy data(&link, SIGNAL(sendsensortestdata(int,int,int)));
    QSignalSpy millimetres(&link, SIGNAL(sendsensorteststretch(double)));
    QVERIFY(linkReady(link));
    m_simulator->resetCounters();
    // A poll that comes while one is under way is answered by that one.
    link.sensor_test_data();
    link.sensor_test_data();

    QVERIFY(data.wait());
    QCOMPARE(data.count(), 1);
    QCOMPARE(m_simulator->counters().sumReads, 1u);
    QCOMPARE(data.at(0).at(0).toInt(), -42);
    QTEST(data.at(0).at(1).toInt(), "shiftedExt");
    QTEST(data.at(0).at(2).toInt(), "relativeStretch");
    QCOMPARE(millimetres.count(), 1);
    QCOMPARE(millimetres.at(0).at(0).toDouble(), (stretchRaw - stretchZero) / 116.38);
}

void TestAds::calibrationSampleAveragesTenReads()
{
    m_simulator->pinRaw(Bench::ForceExtSymbol, -817);
    ads link(0);
    AverageLog averages;
    link.setDialogHost(&averages);
    QSignalSpy ready(&link, SIGNAL(force_ext_ready(bool,int)));
    QVERIFY(linkReady(link));
    m_simulator->resetCounters();

    link.force_ext_kalib(2);
    QVERIFY(ready.wait());
    QCOMPARE(m_simulator->counters().requestsByCommand[2], 10u);
    QCOMPARE(averages.taken, QStringList() << QStringLiteral("2: -817"));
    QCOMPARE(ready.count(), 1);
    QCOMPARE(ready.at(0).at(0).toBool(), true);
    QCOMPARE(ready.at(0).at(1).toInt(), 2);

    // Failed readings make no sample.
    m_simulator->setForcedError(0x745);
    link.force_ext_kalib(1);
    QVERIFY(ready.wait());
    QCOMPARE(averages.taken.size(), 1);
    QCOMPARE(ready.count(), 2);
    QCOMPARE(ready.at(1).at(0).toBool(), false);
    QCOMPARE(ready.at(1).at(1).toInt(), 1);
}

QTEST_MAIN(TestAds)
#include "tst_ads.moc"
