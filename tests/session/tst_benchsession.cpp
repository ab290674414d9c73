/*
 * Drives a bench session against a simulated bench, with a stored calibration in a temporary
 * working directory. Every test gets a fresh directory, simulator and session, built in that order
 * and released in reverse. Raw counts pinned in the simulator, or stored rows, pass through the
 * session, and the tests read the converted columns, the signals and the live results that come
 * out. Calibration constants go from the settings file to the session and to its link, which must
 * hold the same values.
 */
#include "ads.h"
#include "adsclient.h"
#include "benchconstants.h"
#include "benchsession.h"
#include "benchsimfixture.h"
#include "liveresults.h"
#include "scopedworkdir.h"
#include "scriptedprompts.h"
#include "settings.h"
#include "testrecord.h"
#include "testrecorder.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// Stands for a missing reading in the stored rows below.
const double NaN = std::numeric_limits<double>::quiet_NaN();

// force = 10 − raw × 0.5 × 2, stretch = (raw − 100) / 116.38, external = (raw + 4) × 3
const char Calibration[] = "[General]\n"
                           "external_kerroin=3\n"
                           "internal_kerroin=2\n"
                           "kulmakerroin=0.5\n"
                           "kohdistus_arvo=10\n"
                           "force_sensor_zeropoint=7\n"
                           "stretch_sensor_zeropoint=100\n"
                           "force_ext_sensor_zeropoint=4\n";

// The meaning of a and b follows the shape: diameter and unused for round, the two sides for
// rectangular, outer diameter and wall for the tube.
Specimen specimen(Specimen::Shape shape, double a, double b)
{
    Specimen s;
    s.shape = shape;
    if (shape == Specimen::Shape::Round)
        s.d0 = a;
    else if (shape == Specimen::Shape::Rectangular) {
        s.a0 = a;
        s.b0 = b;
    } else {
        s.outerDiameter = a;
        s.wall = b;
    }
    return s;
}

}

// The bench session without a window: the calibration in force, the rows
// it makes of the reader's slots, the specimen's S0 and the clear.
class tst_BenchSession : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init before and cleanup after each test function, and for a data-driven one
    // around each row of its table.
    void init();
    void cleanup();
    void storedConstantsAreInForce();
    void changedConstant_data();
    void changedConstant();
    void optionManagersMultiplierComesWithTheNextSave();
    void rowsFollowTheSlots_data();
    void rowsFollowTheSlots();
    void crossSectionFromTheSpecimen_data();
    void crossSectionFromTheSpecimen();
    void clearEmptiesTheRecording();
    void resultsFollowTheRows();

private:
    std::unique_ptr<ScopedWorkDir> m_dir;
    std::unique_ptr<BenchSimFixture> m_bench;
    std::unique_ptr<BenchSession> m_session;
    // Lives as long as the test object, across all sessions, so init has to empty its list of
    // shown messages.
    ScriptedPrompts m_prompts;
};

void tst_BenchSession::init()
{
    m_dir.reset(new ScopedWorkDir);
    QFile ini(m_dir->filePath(QStringLiteral("settings.ini")));
    // The constants have to be on disk before the session is made, as the tests expect them in
    // force without a further call.
    QVERIFY(ini.open(QIODevice::WriteOnly) && ini.write(Calibration) > 0);
    ini.close();
    BenchSimulator::Options options;
    options.realTime = false;
    m_bench.reset(new BenchSimFixture(options));
    QVERIFY(m_bench->isReady());
    m_session.reset(new BenchSession(m_dir->path(), QStringLiteral("test")));
    m_session->store()->setPrompts(&m_prompts);
    m_prompts.shown.clear();
}

void tst_BenchSession::cleanup()
{
    // The session goes first, while the simulated bench and the directory it works with still
    // exist.
    m_session.reset();
    AdsPortClose();
    m_bench.reset();
    m_dir.reset();
}

// Checks the constants and the conversions they give: raw force 3 becomes 10 − 3 = 7, raw stretch
// 216 becomes 116 counts, just under 1 mm, and raw external force 6 becomes 10 × 3 = 30. The link
// holds the force zero point 7, but it takes no part in the expected force.
void tst_BenchSession::storedConstantsAreInForce()
{
    const CalibrationConstants &c = m_session->calibration();
    QCOMPARE(c.external_kerroin, 3.0);
    QCOMPARE(c.internal_kerroin, 2.0);
    QCOMPARE(c.kulmakerroin, 0.5);
    QCOMPARE(c.kohdistus_arvo, 10.0);
    QCOMPARE(c.force_sensor_zeropoint, 7.0);
    QCOMPARE(c.stretch_sensor_zeropoint, 100.0);
    QCOMPARE(c.force_ext_sensor_zeropoint, 4.0);
    const ads &link = *m_session->link();
    QCOMPARE(link.forceFromRaw(3), 10 - 3 * 0.5 * 2);
    QCOMPARE(link.stretchFromRaw(216), 116 / Bench::StretchCountsPerMm);
    QCOMPARE(link.forceExtFromRaw(6), (6 + 4) * 3.0);
    QCOMPARE(link.force_sensor_zeropoint, 7.0);
    QCOMPARE(m_session->recorder()->rowCount(), 0);
}

// writable tells whether the file can be saved, inForce whether the new value 50 is expected in
// the session afterwards. The two differ only for a zero point that could not be stored.
void tst_BenchSession::changedConstant_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("writable");
    QTest::addColumn<bool>("inForce");
    QTest::newRow("multiplier stored") << "external_kerroin" << true << true;
    QTest::newRow("multiplier not stored") << "external_kerroin" << false << false;
    QTest::newRow("zero point stored") << "stretch_sensor_zeropoint" << true << true;
    // The link took it already and measures with it.
    QTest::newRow("zero point not stored") << "stretch_sensor_zeropoint" << false << true;
}

void tst_BenchSession::changedConstant()
{
    QFETCH(QString, key);
    QFETCH(bool, writable);
    QFETCH(bool, inForce);
    const QString path = m_dir->filePath(QStringLiteral("settings.ini"));
    // A directory in place of the file makes the save fail.
    if (!writable)
        QVERIFY(QFile::remove(path) && QDir().mkdir(path));
    QSignalSpy changed(m_session.get(), &BenchSession::calibrationChanged);

    QCOMPARE(m_session->storeCalibration(key, 50), writable);

    // One signal comes whether or not the save succeeded.
    QCOMPARE(changed.count(), 1);
    const double now = key == "external_kerroin" ? m_session->calibration().external_kerroin
                                                 : m_session->calibration().stretch_sensor_zeropoint;
    const double before = key == "external_kerroin" ? 3 : 100;
    QCOMPARE(now, inForce ? 50.0 : before);
    // One set: what the link converts with.
    const ads &link = *m_session->link();
    QCOMPARE(link.external_kerroin, m_session->calibration().external_kerroin);
    QCOMPARE(link.stretch_sensor_zeropoint, m_session->calibration().stretch_sensor_zeropoint);
    QCOMPARE(m_prompts.shown.size(), writable ? 0 : 1);
    if (writable)
        QCOMPARE(QSettings(path, QSettings::IniFormat).value(key).toDouble(), 50.0);
}

void tst_BenchSession::optionManagersMultiplierComesWithTheNextSave()
{
    // The option manager writes the file alone.
    QVERIFY(m_session->store()->storeValue(QStringLiteral("internal_kerroin"), 4));
    QVERIFY(m_session->store()->storeValue(QStringLiteral("kulmakerroin"), 9));
    QCOMPARE(m_session->calibration().internal_kerroin, 2.0);
    // Saving another key is what brings the multiplier 4 from the file into the session and the
    // link.
    QVERIFY(m_session->storeCalibration(QStringLiteral("force_ext_sensor_zeropoint"), -5));
    QCOMPARE(m_session->calibration().internal_kerroin, 4.0);
    QCOMPARE(m_session->link()->internal_kerroin, 4.0);
    // Only the two multipliers are taken again.
    QCOMPARE(m_session->calibration().kulmakerroin, 0.5);
    QCOMPARE(m_session->calibration().force_ext_sensor_zeropoint, -5.0);
}

// rowSeconds is the expected time between two rows: 0.02 s when polling, else cycle_ms divided by
// 1000.
void tst_BenchSession::rowsFollowTheSlots_data()
{
    QTest::addColumn<QString>("sampling");
    QTest::addColumn<double>("rowSeconds");
    QTest::newRow("polling") << "" << 0.02;
    QTest::newRow("notify, 20 ms") << "[sampling]\nmode=notify\ncycle_ms=20\n" << 0.02;
    QTest::newRow("notify, 1 ms") << "[sampling]\nmode=notify\ncycle_ms=1\n" << 0.001;
}

void tst_BenchSession::rowsFollowTheSlots()
{
    QFETCH(QString, sampling);
    QFETCH(double, rowSeconds);
    if (!sampling.isEmpty()) {
        // The sampling settings are written between two sessions: the old one is released and the
        // port closed before the new one is made.
        m_session.reset();
        AdsPortClose();
        QVERIFY(m_bench->writeAdsIni(sampling));
        m_session.reset(new BenchSession(m_dir->path(), QStringLiteral("test")));
    }
    m_bench->simulator().pinRaw(Bench::ForceSymbol, -45);      // 10 + 45 = 55 N
    // (1263 − 100) / 116.38 gives about 9.99 mm.
    m_bench->simulator().pinRaw(Bench::StretchSymbol, 100 + 1163);
    m_bench->simulator().pinRaw(Bench::ForceExtSymbol, 6);      // not read
    QSignalSpy appended(m_session.get(), &BenchSession::rowsAppended);
    QSignalSpy reading(m_session.get(), &BenchSession::readingChanged);
    m_session->startReading();
    // A second start while reading changes nothing, so the signal count stays at 1.
    m_session->startReading();
    QVERIFY(m_session->isReading());
    QCOMPARE(reading.count(), 1);
    const RecordingColumns &r = m_session->recording();
    // Each retry takes the waiting rows first and then looks at them. The last row has to show 55
    // before the test goes on, and the inner parentheses keep the comma from splitting the macro's
    // argument.
    QTRY_VERIFY((m_session->takeRows(), r.rows() >= 10 && r.force.at(r.rows() - 1) == 55));
    m_session->stopReading();
    QCOMPARE(reading.count(), 2);
    QCOMPARE(reading.at(1).at(0).toBool(), false);
    // Fetches the rows that came in between the last take and the stop.
    m_session->takeRows();

    const int rows = r.rows();
    QCOMPARE(r.stretch.size(), rows);
    QCOMPARE(r.force_ext.size(), rows);
    QCOMPARE(r.time.size(), rows);
    QCOMPARE(r.tension.size(), rows);
    // Row k at k × the slot or the PLC's cycle.
    QCOMPARE(r.sample_time, rows * rowSeconds);
    QCOMPARE(r.time.at(rows - 1), (rows - 1) * rowSeconds);
    QCOMPARE(r.maxforce, 55.0);
    QCOMPARE(r.stretch.at(rows - 1), 1163 / Bench::StretchCountsPerMm);
    QVERIFY(std::isnan(r.force_ext.at(rows - 1)));
    // No specimen dimensions yet: no tension.
    QVERIFY(std::isnan(r.tension.at(rows - 1)));
    QVERIFY(appended.count() >= 1);
    // The counts in the signals must add up to the rows, so none is left out or announced twice.
    int signalled = 0;
    for (const QList<QVariant> &args : appended)
        signalled += args.at(0).toInt();
    QCOMPARE(signalled, rows);
    QCOMPARE(m_session->recorder()->rowCount(), rows);
}

// 2.5 × 8 gives 20, the round piece 25π, about 78.54, and the tube π × (12 − 1) × 1, about 34.56.
// A wall of 3 on both sides needs 6 of an outer diameter of 4, so no cross-section is possible and
// 0 is expected.
void tst_BenchSession::crossSectionFromTheSpecimen_data()
{
    QTest::addColumn<Specimen>("piece");
    QTest::addColumn<double>("s0");
    QTest::newRow("rectangular") << specimen(Specimen::Shape::Rectangular, 2.5, 8) << 20.0;
    QTest::newRow("round as tension mode has it")
        << specimen(Specimen::Shape::Round, 10, 0) << (10 * 0.5) * (3.141592653589793 * (10 * 0.5));
    QTest::newRow("tube") << specimen(Specimen::Shape::Tube, 12, 1) << 3.141592653589793 * 11;
    QTest::newRow("no dimensions") << Specimen() << 0.0;
    QTest::newRow("wall too thick") << specimen(Specimen::Shape::Tube, 4, 3) << 0.0;
}

void tst_BenchSession::crossSectionFromTheSpecimen()
{
    QFETCH(Specimen, piece);
    QFETCH(double, s0);
    m_session->setSpecimen(piece);
    QCOMPARE(m_session->crossSection(), s0);
    QCOMPARE(m_session->hasCrossSection(), s0 > 0);
    QCOMPARE(m_session->recorder()->specimen().shape, piece.shape);

    TestRows rows;
    rows.force = {100, 250, NaN};
    rows.stretch = {0, 1, 2};
    rows.forceExt = {NaN, NaN, NaN};
    // The returned maximum passes over the NaN row.
    QCOMPARE(m_session->showStoredRows(rows), std::optional<double>(250));
    const RecordingColumns &r = m_session->recording();
    QCOMPARE(r.maxforce, 250.0);
    for (int i = 0; i < 2; ++i) {
        // With S0 = 20 the tensions are 5 and 12.5; without a cross-section they are NaN rather
        // than the infinity a division by 0 would give.
        if (s0 > 0)
            QCOMPARE(r.tension.at(i), rows.force.at(i) / s0);
        else
            QVERIFY(std::isnan(r.tension.at(i)));
    }
    QVERIFY(std::isnan(r.tension.at(2)));
}

void tst_BenchSession::clearEmptiesTheRecording()
{
    m_session->setDiameter(4);
    QCOMPARE(m_session->specimen().d0, 4.0);
    TestRows rows;
    rows.force = {100, 300};
    rows.stretch = {0, 1};
    rows.forceExt = {NaN, NaN};
    m_session->showStoredRows(rows);
    QSignalSpy cleared(m_session.get(), &BenchSession::recordingCleared);
    m_session->clearRecording();
    QCOMPARE(cleared.count(), 1);
    const RecordingColumns &r = m_session->recording();
    QCOMPARE(r.rows(), 0);
    // Sizes are never negative, so a sum of 0 means each column is empty.
    QCOMPARE(r.stretch.size() + r.force_ext.size() + r.time.size() + r.tension.size(), 0);
    QCOMPARE(r.maxforce, 0.0);
    QCOMPARE(r.sample_time, 0.0);
    // The specimen stays for the next test.
    QCOMPARE(m_session->crossSection(), (4 * 0.5) * (3.141592653589793 * (4 * 0.5)));
}

void tst_BenchSession::resultsFollowTheRows()
{
    m_session->setSpecimen(specimen(Specimen::Shape::Rectangular, 2.5, 8));
    m_bench->simulator().pinRaw(Bench::ForceSymbol, -1990); // 10 + 1990 = 2000 N
    m_bench->simulator().pinRaw(Bench::StretchSymbol, 500);
    LiveResults *live = m_session->liveResults();
    QSignalSpy recordingChanged(m_session.get(), &BenchSession::recordingChanged);
    // Recording is switched on before the reading starts, so the first rows already belong to it.
    m_session->setRecording(true);
    QVERIFY(live->isRecording());
    m_session->startReading();
    const RecordingColumns &r = m_session->recording();
    QTRY_VERIFY((m_session->takeRows(), r.rows() >= 20 && r.force.at(r.rows() - 1) == 2000));
    m_session->stopReading();
    // The rows left after the stop are taken before recording ends, so that the final computation
    // covers them.
    m_session->takeRows();
    m_session->setRecording(false);
    QVERIFY(!live->isRecording());
    QCOMPARE(recordingChanged.size(), 2);
    // The stop's computation has all the rows.
    QTRY_VERIFY(live->hasResults() && live->results().fmN.isDetermined());
    QCOMPARE(live->results().s0, 20.0);
    QCOMPARE(live->results().fmN.value(), 2000.0);
    QCOMPARE(live->specimen().shape, Specimen::Shape::Rectangular);
}

QTEST_MAIN(tst_BenchSession)
#include "tst_benchsession.moc"
