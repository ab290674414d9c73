#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include "ads.h"
#include "benchconstants.h"
#include "benchsimfixture.h"
#include "force_kalibration.h"
#include "modalanswerer.h"
#include "scopedworkdir.h"

class TestAds : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void resolvesHandlesAndReadsTwoBytes();
    void conversions_data();
    void conversions();
    void failedReadRepeatsPreviousResult();
    void missingHandlesAreRequestedAgain();
    void zeroPointsAnsweredYes();
    void zeroPointsAnsweredNo();
    void zeroPointsNotTakenFromStaleReadings();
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
    AdsPortClose();
    m_fixture.reset();
    m_dir.reset();
}

void TestAds::resolvesHandlesAndReadsTwoBytes()
{
    m_simulator->pinRaw(Bench::ForceSymbol, 1234);
    ads link(0);
    QCOMPARE(link.ads_error, 0);
    QCOMPARE(link.address_status, 0);
    QVERIFY(link.ads_port != 0);
    QCOMPARE(link.ams_address.port, uint16_t(851));
    QVERIFY(link.force_handle != 0);
    QVERIFY(link.force_ext_handle != 0);
    QVERIFY(link.stretch_handle != 0);
    QVERIFY(link.isLinkUp());
    QVERIFY(link.linkStatusText().contains(QStringLiteral("127.0.0.1.1.1:851 connected")));
    QCOMPARE(m_simulator->counters().lastHandleName, std::string("MAIN.Stretch_"));

    // The built-in force is resolved by its lower-case name.
    link.force_ext_raw = 0x5A5A;
    link.stretch_raw = 0x5A5A;
    link.getRealForce();
    QCOMPARE(link.force_raw, int16_t(1234));
    QCOMPARE(m_simulator->counters().lastReadLength, 2u);
    QCOMPARE(link.force_ext_raw, int16_t(0x5A5A));
    QCOMPARE(link.stretch_raw, int16_t(0x5A5A));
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

    QTEST(link.getRealForce(), "force");
    QTEST(link.getRealForceExt(), "forceExt");
    QTEST(link.getRealStretch(), "stretch");
}

void TestAds::failedReadRepeatsPreviousResult()
{
    m_simulator->pinRaw(Bench::ForceSymbol, -200);
    ads link(0);
    link.kulmakerroin = 0.5;
    link.internal_kerroin = 0.5;
    QCOMPARE(link.getRealForce(), 50.0);

    QSignalSpy stateChanges(&link, SIGNAL(linkStateChanged()));
    m_simulator->pinRaw(Bench::ForceSymbol, 400);
    m_simulator->setForcedError(0x700);
    QCOMPARE(link.getRealForce(), 50.0);
    QCOMPARE(link.getRealForce(), 50.0);
    QCOMPARE(link.ads_error, 0x700);
    QCOMPARE(stateChanges.count(), 1);
    QVERIFY(!link.isLinkUp());
    QVERIFY(link.linkStatusText().contains(QStringLiteral("MAIN.Force_ (ADS error 0x700)")));

    m_simulator->setForcedError(0);
    QCOMPARE(link.getRealForce(), -100.0);
    QVERIFY(link.isLinkUp());
    QCOMPARE(stateChanges.count(), 2);
}

void TestAds::missingHandlesAreRequestedAgain()
{
    // The PLC is not there when the program starts.
    const uint16_t port = m_simulator->port();
    m_simulator->stop();

    ads link(0);
    QCOMPARE(link.force_handle, 0u);
    QVERIFY(!link.isLinkUp());
    QVERIFY(link.linkStatusText().startsWith(QStringLiteral("PLC not reachable: no answer from the ADS router")));
    link.kulmakerroin = 1.0;
    link.internal_kerroin = 1.0;
    QCOMPARE(link.getRealForce(), 0.0);

    BenchSimulator::Options options;
    options.port = port;
    options.realTime = false;
    BenchSimulator restarted(options);
    QVERIFY(restarted.start());
    restarted.pinRaw(Bench::ForceSymbol, -321);

    QTRY_COMPARE_WITH_TIMEOUT(link.getRealForce(), 321.0, 4000);
    QVERIFY(link.force_handle != 0);
    QVERIFY(link.stretch_handle != 0);
    QVERIFY(link.force_ext_handle != 0);
    QVERIFY(link.linkStatusText().endsWith(QStringLiteral("127.0.0.1.1.1:851 connected")));
}

void TestAds::zeroPointsAnsweredYes()
{
    m_simulator->pinRaw(Bench::StretchSymbol, 5000);
    m_simulator->pinRaw(Bench::ForceExtSymbol, -300);
    ads link(0);
    link.external_kerroin = 2.0;
    QSignalSpy stretchSaved(&link, SIGNAL(sendstretchzeropoints(QString,double)));
    QSignalSpy extSaved(&link, SIGNAL(sendforceextzeropoints(QString,double)));

    QStringList boxes;
    ModalAnswerer answerer;
    answerer.enqueue(ModalAnswerer::recordAndPress(&boxes, QMessageBox::Yes));
    link.sensoralignment();

    QCOMPARE(boxes, QStringList() << QStringLiteral("Zeropoint setter: Do you really want to set\nnew zeropoint value to current position?"));
    QCOMPARE(stretchSaved.count(), 1);
    QCOMPARE(stretchSaved.at(0).at(0).toString(), QStringLiteral("stretch_sensor_zeropoint"));
    QCOMPARE(stretchSaved.at(0).at(1).toDouble(), 5000.0);
    QCOMPARE(extSaved.count(), 1);
    QCOMPARE(extSaved.at(0).at(0).toString(), QStringLiteral("force_ext_sensor_zeropoint"));
    QCOMPARE(extSaved.at(0).at(1).toDouble(), 300.0);

    QCOMPARE(link.getRealStretch(), 0.0);
    QCOMPARE(link.getRealForceExt(), 0.0);
    m_simulator->pinRaw(Bench::StretchSymbol, 5000 + 1163);
    m_simulator->pinRaw(Bench::ForceExtSymbol, -290);
    QCOMPARE(link.getRealStretch(), 1163 / 116.38);
    QCOMPARE(link.getRealForceExt(), 20.0);
}

void TestAds::zeroPointsAnsweredNo()
{
    m_simulator->pinRaw(Bench::StretchSymbol, 5000);
    ads link(0);
    link.stretch_sensor_zeropoint = 1000;
    link.force_ext_sensor_zeropoint = 817;
    QSignalSpy stretchSaved(&link, SIGNAL(sendstretchzeropoints(QString,double)));
    QSignalSpy extSaved(&link, SIGNAL(sendforceextzeropoints(QString,double)));
    m_simulator->resetCounters();

    ModalAnswerer answerer;
    answerer.enqueue(ModalAnswerer::pressButton(QMessageBox::No));
    link.sensoralignment();

    QCOMPARE(answerer.answered(), 1);
    QCOMPARE(stretchSaved.count(), 0);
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
    m_simulator->setForcedError(0x745);

    QStringList boxes;
    ModalAnswerer answerer;
    answerer.enqueue(ModalAnswerer::pressButton(QMessageBox::Yes));
    answerer.enqueue(ModalAnswerer::recordAndPress(&boxes, QMessageBox::Ok));
    link.sensoralignment();

    QCOMPARE(answerer.answered(), 2);
    QCOMPARE(boxes.size(), 1);
    QVERIFY(boxes.first().contains(QStringLiteral("not set")));
    QVERIFY(boxes.first().contains(QStringLiteral("0x745")));
    QCOMPARE(stretchSaved.count(), 0);
    QCOMPARE(link.stretch_sensor_zeropoint, 1000.0);
    QCOMPARE(link.force_ext_sensor_zeropoint, 817.0);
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
    link.sensor_test_data();

    QCOMPARE(data.count(), 1);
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
    link.forcekalib_dialog = new force_kalibration(0);
    QSignalSpy ready(&link, SIGNAL(force_ext_ready(bool,int)));
    m_simulator->resetCounters();

    link.force_ext_kalib(2);
    QCOMPARE(m_simulator->counters().requestsByCommand[2], 10u);
    QCOMPARE(link.forcekalib_dialog->arvo2, -817.0);
    QCOMPARE(link.forcekalib_dialog->arvo1, 0.0);
    QCOMPARE(ready.count(), 1);
    QCOMPARE(ready.at(0).at(0).toBool(), true);
    QCOMPARE(ready.at(0).at(1).toInt(), 2);

    // Stale readings make no sample.
    m_simulator->setForcedError(0x745);
    link.force_ext_kalib(1);
    QCOMPARE(link.forcekalib_dialog->arvo1, 0.0);
    QCOMPARE(ready.count(), 2);
    QCOMPARE(ready.at(1).at(0).toBool(), false);
    delete link.forcekalib_dialog;
}

QTEST_MAIN(TestAds)
#include "tst_ads.moc"
