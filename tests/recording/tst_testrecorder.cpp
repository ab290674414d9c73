/*
 * Feeds rows to a TestRecorder in a work directory and checks what the archive then holds. The
 * first row opens a test, finishTest() closes it, and destroying the recorder closes one that is
 * still open. Storing goes on behind these calls, so the tests wait for a signal or poll before
 * they compare. What is stored is read back through connections other than the recorder's. Tests
 * about a bad archive replace the recorder from init(), since the files must be there when it is
 * constructed.
 */
#include "testrecorder.h"

#include "archivetestdata.h"
#include "auditentry.h"
#include "methodseriesstore.h"
#include "scopedworkdir.h"
#include "signaturestore.h"
#include "testarchive.h"

#include <QFile>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

#include <memory>

namespace {

// No two constants are equal, so a pair swapped on its way through the archive shows up in the
// comparison.
CalibrationConstants calibration()
{
    CalibrationConstants c;
    c.internal_kerroin = -1;
    c.external_kerroin = 1.5;
    c.kulmakerroin = 1;
    c.kohdistus_arvo = 2;
    c.force_sensor_zeropoint = 3;
    c.stretch_sensor_zeropoint = 4;
    c.force_ext_sensor_zeropoint = 5;
    return c;
}

// The digits at the end of the id are what the recorder counts up for the next test, and the
// rectangular shape gives setDiameter() something to change.
Specimen specimen()
{
    Specimen s;
    s.id = QStringLiteral("S-0042");
    s.material = QStringLiteral("S355");
    s.operatorName = QStringLiteral("Aino");
    s.shape = Specimen::Shape::Rectangular;
    s.a0 = 2;
    s.b0 = 10;
    s.gaugeLength = 50;
    return s;
}

}

class TestTestRecorder : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void rowsReachTheArchiveWhileRecording();
    void finishedTestHoldsEverything();
    void calibrationChangeNotedBeforeItsRow();
    void nextTestCarriesTheSpecimenWithTheIdCountedUp();
    void recordingWithoutRowsLeavesNoTest();
    void tensionDiameterMakesTheSpecimenRound();
    void archiveIniThatIsNotValidFallsBackToTheFile();
    void refusedArchiveSaysWhy();
    void releasedSeriesTakesNoTestAndSaysWhy();

private:
    void feed(int first, int count);
    QVector<TestInfo> tests();
    TestRows rowsOf(qint64 id, TestInfo *info);

    // The recorder writes into the directory until it is destroyed, so it is declared last and
    // reset first.
    std::unique_ptr<ScopedWorkDir> m_dir;
    std::unique_ptr<TestRecorder> m_recorder;
};

// Everything a test is stored with is set here, before the first row opens one.
void TestTestRecorder::init()
{
    m_dir.reset(new ScopedWorkDir);
    m_recorder.reset(new TestRecorder(m_dir->path()));
    m_recorder->setBench(QStringLiteral("127.0.0.1.1.1"));
    m_recorder->setProgramVersion(QStringLiteral("0.0.6"));
    m_recorder->setCalibration(calibration());
    m_recorder->setSpecimen(specimen());
}

// Destroying the recorder may still finish a test and write it, so the directory has to outlast
// it.
void TestTestRecorder::cleanup()
{
    m_recorder.reset();
    m_dir.reset();
}

// Rows first .. first + count - 1 of ArchiveTestData::rows().
void TestTestRecorder::feed(int first, int count)
{
    // Built from row 0 each time, so that calls join up: feed(30, 20) builds 50 rows and hands
    // over rows 30 to 49, going on where feed(0, 30) stopped.
    const TestRows rows = ArchiveTestData::rows(first + count);
    for (int i = first; i < first + count; ++i)
        m_recorder->appendRow(rows.force.at(i), rows.stretch.at(i), rows.forceExt.at(i));
}

QVector<TestInfo> TestTestRecorder::tests()
{
    return ArchiveTestData::list(m_dir->path());
}

TestRows TestTestRecorder::rowsOf(qint64 id, TestInfo *info)
{
    return ArchiveTestData::read(m_dir->path(), id, info);
}

void TestTestRecorder::rowsReachTheArchiveWhileRecording()
{
    QSignalSpy started(m_recorder.get(), &TestRecorder::testStarted);
    feed(0, 30);
    // The recorder's own count is there at once, before the archive has taken the test.
    QCOMPARE(m_recorder->rowCount(), 30);
    QVERIFY(started.wait());
    const qint64 id = started.first().at(0).toLongLong();
    QVERIFY(id > 0);
    QCOMPARE(m_recorder->currentTestId(), id);
    // Committed by the writer within a second, with no finish.
    QTRY_COMPARE_WITH_TIMEOUT(tests().value(0).rows, 30, 3000);
    QCOMPARE(tests().value(0).state, TestInfo::State::Recording);
    feed(30, 20);
    QTRY_COMPARE_WITH_TIMEOUT(tests().value(0).rows, 50, 3000);
    // The second batch went into the test already open instead of starting another.
    QCOMPARE(tests().size(), 1);
}

void TestTestRecorder::finishedTestHoldsEverything()
{
    QSignalSpy finished(m_recorder.get(), &TestRecorder::testFinished);
    // One millisecond earlier, as a margin for the comparison with the stored start.
    const QDateTime before = QDateTime::currentDateTimeUtc().addMSecs(-1);
    feed(0, 123);
    m_recorder->finishTest();
    // The recorder is ready for the next test as soon as finishTest() returns, while the old one
    // may still be on its way to the archive. That is why the id below comes from the signal:
    // currentTestId() is already 0.
    QCOMPARE(m_recorder->rowCount(), 0);
    QCOMPARE(m_recorder->currentTestId(), qint64(0));
    QVERIFY(finished.wait());

    TestInfo info;
    const TestRows rows = rowsOf(finished.first().at(0).toLongLong(), &info);
    QCOMPARE(info.state, TestInfo::State::Finished);
    QCOMPARE(info.bench, QString("127.0.0.1.1.1"));
    QCOMPARE(info.programVersion, QString("0.0.6"));
    QVERIFY(info.started >= before);
    QVERIFY(info.ended >= info.started);
    QCOMPARE(info.ended.timeSpec(), Qt::UTC);
    QCOMPARE(info.calibration.entries(), calibration().entries());
    QCOMPARE(info.specimen.id, QString("S-0042"));
    QCOMPARE(info.specimen.shape, Specimen::Shape::Rectangular);
    QCOMPARE(info.specimen.b0, 10.0);
    QCOMPARE(info.rows, 123);
    // The last of 123 rows has index 122, so the expected peak is 10 + 122 = 132.
    QCOMPARE(info.maxForce, 10.0 + 122);
    const QString difference = ArchiveTestData::difference(rows, ArchiveTestData::rows(123));
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void TestTestRecorder::calibrationChangeNotedBeforeItsRow()
{
    QSignalSpy finished(m_recorder.get(), &TestRecorder::testFinished);
    // Before the test: the test starts with it, no change is noted.
    m_recorder->changeCalibration(QStringLiteral("kulmakerroin"), 1.25);
    feed(0, 7);
    // Rows 0 to 6 are in, so the change is noted at row 7, the first one it applies to.
    m_recorder->changeCalibration(QStringLiteral("external_kerroin"), 2.75);
    // An unknown key must leave no trace: the list of changes below holds one entry, not two.
    m_recorder->changeCalibration(QStringLiteral("not_a_constant"), 9);
    feed(7, 3);
    m_recorder->finishTest();
    QVERIFY(finished.wait());

    TestInfo info;
    rowsOf(finished.first().at(0).toLongLong(), &info);
    QCOMPARE(info.calibration.kulmakerroin, 1.25);
    // The test keeps the constant it started with, 1.5; the 2.75 stands only in the list of
    // changes.
    QCOMPARE(info.calibration.external_kerroin, 1.5);
    QCOMPARE(info.calibrationChanges.size(), 1);
    QCOMPARE(info.calibrationChanges.at(0).row, 7);
    QCOMPARE(info.calibrationChanges.at(0).key, QString("external_kerroin"));
    QCOMPARE(info.calibrationChanges.at(0).value, 2.75);
    QVERIFY(info.calibrationChanges.at(0).at.isValid());
}

void TestTestRecorder::nextTestCarriesTheSpecimenWithTheIdCountedUp()
{
    QSignalSpy finished(m_recorder.get(), &TestRecorder::testFinished);
    // Attached after init() has set the specimen, so the two signals counted below are the edit
    // and the counting up at the finish.
    QSignalSpy specimens(m_recorder.get(), &TestRecorder::specimenChanged);
    feed(0, 5);
    // Edited during the test: the test keeps the new values.
    Specimen edited = specimen();
    edited.material = QStringLiteral("AlMg3");
    m_recorder->setSpecimen(edited);
    feed(5, 5);
    m_recorder->finishTest();
    // Already counted up when finishTest() returns, with the leading zeros kept; the edited
    // material carries over as well.
    QCOMPARE(m_recorder->specimen().id, QString("S-0043"));
    QCOMPARE(m_recorder->specimen().material, QString("AlMg3"));
    QCOMPARE(m_recorder->specimen().a0, 2.0);
    QCOMPARE(specimens.size(), 2);
    QCOMPARE(specimens.last().at(0).value<Specimen>().id, QString("S-0043"));

    feed(0, 4);
    m_recorder->finishTest();
    // The signals come through the event loop, so both finished tests are awaited here before the
    // archive is read.
    QTRY_COMPARE(finished.size(), 2);
    QCOMPARE(m_recorder->specimen().id, QString("S-0044"));

    const QVector<TestInfo> all = tests();
    QCOMPARE(all.size(), 2);
    QCOMPARE(all.at(0).specimen.id, QString("S-0042"));
    QCOMPARE(all.at(0).specimen.material, QString("AlMg3"));
    // Five rows before the edit and five after it: changing the specimen does not split the test.
    QCOMPARE(all.at(0).rows, 10);
    QCOMPARE(all.at(1).specimen.id, QString("S-0043"));
    QCOMPARE(all.at(1).rows, 4);
}

void TestTestRecorder::recordingWithoutRowsLeavesNoTest()
{
    // Without a row there is no test to close, so neither call stores anything or uses up an id.
    m_recorder->finishTest();
    m_recorder->finishTest();
    QCOMPARE(m_recorder->specimen().id, QString("S-0042"));
    feed(0, 3);
    m_recorder.reset(); // the end of the program finishes the test
    const QVector<TestInfo> all = tests();
    QCOMPARE(all.size(), 1);
    QCOMPARE(all.at(0).rows, 3);
    QCOMPARE(all.at(0).state, TestInfo::State::Finished);
}

void TestTestRecorder::tensionDiameterMakesTheSpecimenRound()
{
    m_recorder->setDiameter(8.5);
    const Specimen round = m_recorder->specimen();
    QCOMPARE(round.shape, Specimen::Shape::Round);
    QCOMPARE(round.d0, 8.5);
    QCOMPARE(round.id, QString("S-0042"));
    QCOMPARE(round.gaugeLength, 50.0);
    // π × 8.5² / 4 = 56.745017; the rectangle set in init() would give 2 × 10 = 20.
    QVERIFY(qAbs(round.crossSection() - 56.745017) < 1e-5);
}

void TestTestRecorder::archiveIniThatIsNotValidFallsBackToTheFile()
{
    // The configuration is taken up at construction, so the recorder is made anew once archive.ini
    // is there.
    m_recorder.reset();
    QFile ini(m_dir->filePath("archive.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    // Only the port is wrong; one bad value is enough for the whole file to be ignored.
    ini.write("[server]\nhost=127.0.0.1\nport=not-a-port\ndatabase=tests\nuser=bench\n");
    ini.close();
    m_recorder.reset(new TestRecorder(m_dir->path()));
    QSignalSpy shown(m_recorder.get(), &TestRecorder::whereKeptChanged);
    QCOMPARE(m_recorder->config().backend, ArchiveConfig::Backend::SQLite);
    QTRY_VERIFY(m_recorder->whereKept().contains("tests.sqlite"));
    QVERIFY2(m_recorder->whereKept().contains("archive.ini ignored"), qPrintable(m_recorder->whereKept()));
    // What the status bar is told, too.
    QTRY_VERIFY(!shown.isEmpty());
    QCOMPARE(shown.last().first().toString(), m_recorder->whereKept());
    // The fallback must really store: the two rows have to turn up as one test in the local file.
    feed(0, 2);
    m_recorder.reset();
    QCOMPARE(tests().size(), 1);
}

// A file the archive refuses: the status says why, not only that it failed.
void TestTestRecorder::refusedArchiveSaysWhy()
{
    // Closes the archive before its file is altered from outside.
    m_recorder.reset();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("damage"));
        db.setDatabaseName(m_dir->filePath("tests.sqlite"));
        QVERIFY(db.open());
        QSqlQuery q(db);
        // Works whether or not the first recorder had already created the table; the delete then
        // leaves the inserted version as its only row.
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)")));
        QVERIFY(q.exec(QStringLiteral("DELETE FROM schema_version")));
        QVERIFY(q.exec(QStringLiteral("INSERT INTO schema_version VALUES (-1000000)")));
        db.close();
    }
    // Possible only after the block, when the database object and the query no longer hold the
    // connection.
    QSqlDatabase::removeDatabase(QStringLiteral("damage"));
    m_recorder.reset(new TestRecorder(m_dir->path()));
    QTRY_VERIFY2(m_recorder->whereKept().contains("schema_version is damaged"),
                 qPrintable(m_recorder->whereKept()));
    QVERIFY(m_recorder->whereKept().startsWith("Test not kept"));
    QVERIFY(!m_recorder->lossReason().isEmpty());
}

void TestTestRecorder::releasedSeriesTakesNoTestAndSaysWhy()
{
    qint64 seriesId = 0;
    {
        TestArchive archive(QStringLiteral("released series"));
        QVERIFY(archive.open(ArchiveConfig::local(m_dir->path())));
        TestMethod method;
        method.name = QStringLiteral("Wire 300");
        // Saved before the series is created, because method.id is read in the next statement.
        QVERIFY(archive.methodsAndSeries()->saveMethod(&method, false));
        seriesId = archive.methodsAndSeries()->createSeries(QStringLiteral("Heat 9"), method.id);
        Signature signature;
        signature.objectType = QLatin1String(AuditEntry::Series);
        // The signature refers to the series by its name, which must equal the one given to
        // createSeries(), not by seriesId.
        signature.objectId = QStringLiteral("Heat 9");
        signature.account = QStringLiteral("sup");
        signature.meaning = QLatin1String(Signature::Approved);
        // This approval is what makes the series count as released, so that it takes no more
        // tests.
        QVERIFY(SignatureStore(archive.database()).sign(&signature));
    }
    QSignalSpy joined(m_recorder.get(), &TestRecorder::joinedSeries);
    QSignalSpy shown(m_recorder.get(), &TestRecorder::whereKeptChanged);
    // Set before the first row, since the series is joined when the test starts.
    m_recorder->setSeries(seriesId);
    feed(0, 30);
    // The test is kept, outside the series, and the bench says why.
    const auto said = [&shown] {
        // Looks through all texts sent so far, as a later one may already have replaced the
        // refusal in whereKept().
        for (const QList<QVariant> &text : shown)
            if (text.first().toString().contains("The test cannot join its series: The series \"Heat 9\" is released"))
                return true;
        return false;
    };
    QTRY_VERIFY(said());
    // Checked only after the refusal was reported; earlier, a count of 0 could just mean that
    // nothing had been decided.
    QCOMPARE(joined.count(), 0);
    QTRY_COMPARE(tests().value(0).rows, 30);
    TestArchive archive(QStringLiteral("members"));
    QVector<SeriesMember> members;
    // Opening and reading must both succeed, or an empty list would prove nothing.
    QVERIFY(archive.open(ArchiveConfig::local(m_dir->path())) && archive.methodsAndSeries()->members(seriesId, &members));
    QVERIFY(members.isEmpty());
}

QTEST_MAIN(TestTestRecorder)
#include "tst_testrecorder.moc"
