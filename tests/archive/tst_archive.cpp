/*
 * Exercises the test archive, a SQLite file, from both ends: rows, calibration, specimen data and
 * results go in through ArchiveWriter and come back through TestArchive, and the two sides must
 * agree. Most tests first write and then read, with generated rows whose values follow from the
 * row number, so the expected series can be rebuilt without keeping the input. Writing goes either
 * through recordTest, which queues calls to the service's writer and waits for its signals, or
 * through a writer called directly in the test's thread. The schema tests prepare the file by hand
 * with raw SQL and then open it with the archive classes.
 */
#include "archiveconfig.h"
#include "archivedatabase.h"
#include "archiveschema.h"
#include "archiveservice.h"
#include "archivewriter.h"
#include "scopedworkdir.h"
#include "testarchive.h"

#include <QMutex>
#include <QSemaphore>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QThread>
#include <QtTest>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// NaN stands for a missing value in a series. It compares unequal to itself, so such series have
// to be compared with sameValue rather than ==.
const double Missing = std::nan("");

// Values that tell rows apart; every seventh force and every third external
// value is missing.
TestRows sampleRows(int first, int count)
{
    TestRows rows;
    for (int i = first; i < first + count; ++i) {
        // The values depend on the row number alone, so sampleRows(50, 1) equals row 50 of
        // sampleRows(0, 175), and pieces can be checked against one whole series. The two gaps
        // fall at different rows: row 1 lacks only the external value, row 3 only the force
        // (otherwise 11.5), row 10 both.
        rows.force << (i % 7 == 3 ? Missing : 10.0 + i * 0.5);
        rows.stretch << i * 0.01;
        rows.forceExt << (i % 3 == 1 ? Missing : -2.0 - i);
    }
    return rows;
}

// Exact on purpose, without a tolerance: a stored double has to come back as the same number. Two
// NaNs count as equal, a NaN and a number do not.
bool sameValue(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

// First differing row as text, empty when the series agree.
QString differenceOf(const TestRows &got, const TestRows &want)
{
    // The lengths are compared first, since the loop below indexes all three series of both sides
    // by the wanted size.
    if (got.force.size() != want.force.size() || got.stretch.size() != want.stretch.size()
        || got.forceExt.size() != want.forceExt.size())
        return QStringLiteral("sizes %1/%2/%3, want %4")
            .arg(got.force.size())
            .arg(got.stretch.size())
            .arg(got.forceExt.size())
            .arg(want.force.size());
    for (int i = 0; i < want.size(); ++i) {
        if (!sameValue(got.force[i], want.force[i]) || !sameValue(got.stretch[i], want.stretch[i])
            || !sameValue(got.forceExt[i], want.forceExt[i]))
            return QStringLiteral("row %1: %2 %3 %4, want %5 %6 %7")
                .arg(i)
                .arg(got.force[i])
                .arg(got.stretch[i])
                .arg(got.forceExt[i])
                .arg(want.force[i])
                .arg(want.stretch[i])
                .arg(want.forceExt[i]);
    }
    return QString();
}

// The one set of test data that the expectations refer to. Each call builds a new copy, so a test
// can alter its own and still compare with sampleInfo().
TestInfo sampleInfo()
{
    TestInfo info;
    // In UTC and with milliseconds, so that a shift by the local zone or a cut to whole seconds
    // would show in the stored text.
    info.started = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7, 890), Qt::UTC);
    info.bench = QStringLiteral("192.168.1.20.1.1");
    info.programVersion = QStringLiteral("1.2.3");
    info.rowSeconds = 0.001; // a PLC that sends every millisecond
    info.calibration.internal_kerroin = 1.5;
    info.calibration.external_kerroin = 2.5;
    info.calibration.kulmakerroin = 0.125;
    info.calibration.kohdistus_arvo = 30;
    info.calibration.force_sensor_zeropoint = -4;
    info.calibration.stretch_sensor_zeropoint = 120;
    info.calibration.force_ext_sensor_zeropoint = 7;
    info.specimen.id = QStringLiteral("S-0042");
    info.specimen.material = QStringLiteral("S355 steel");
    info.specimen.operatorName = QStringLiteral("Aino");
    info.specimen.shape = Specimen::Shape::Round;
    info.specimen.d0 = 10;
    info.specimen.gaugeLength = 50;
    return info;
}

// Runs a whole test through the writer thread and returns its id.
qint64 recordTest(const ArchiveConfig &config, const TestInfo &info,
                  const QVector<QPair<int, TestRows>> &runs, bool finish = true)
{
    ArchiveService service(config);
    ArchiveWriter *writer = service.writer();
    // The spies are connected before the first call is queued, otherwise a quick writer could emit
    // a signal that nobody records.
    QSignalSpy started(writer, &ArchiveWriter::testStarted);
    QSignalSpy finished(writer, &ArchiveWriter::testFinished);
    QMetaObject::invokeMethod(writer, "startTest", Q_ARG(TestInfo, info));
    // Calls queued from one thread to one object run in the order they were made, so the runs
    // reach the writer in sequence, after startTest and before finishTest.
    for (const auto &run : runs)
        QMetaObject::invokeMethod(writer, "appendRows", Q_ARG(int, run.first),
                                  Q_ARG(TestRows, run.second));
    if (finish)
        QMetaObject::invokeMethod(writer, "finishTest",
                                  Q_ARG(QDateTime, info.started.addSecs(60)));
    else
        QMetaObject::invokeMethod(writer, "commitNow");
    // wait() returns true only for a signal that comes after it is called. One that is already in
    // the spy must be looked for first, or the wait would run its full five seconds and report a
    // failure. Zero means failure, which callers rule out with id > 0.
    if (started.isEmpty() && !started.wait(5000))
        return 0;
    if (finish && finished.isEmpty() && !finished.wait(5000))
        return 0;
    // The id is the first argument of testStarted.
    return started.first().at(0).toLongLong();
}

}

// QtTest runs init() before each test function, and once more for each data row of listFilters.
// The tests therefore share nothing but the member holding the work directory, and can run alone
// or in another order.
class TestArchiveSuite : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void recordedTestReadsBackWithMissingValuesAndGaps();
    void calibrationChangesAndSpecimenUpdate();
    void rowsGivenAgainAreLeftOut();
    void listFilters_data();
    void listFilters();
    void unclosedTestIsOfferedUntilMarkedRecovered();
    void resultsAreStoredPerTest();
    void migrationFromEmptyFile();
    void newFileOpenedByManyAtOnce();
    void migrationFromPreviousVersionKeepsRows();
    void newerSchemaIsRefused();

private:
    // Replaced in init(), which also deletes the directory object of the test before. Tests count
    // on finding no earlier archive here, for instance where exactly one unclosed test is
    // expected.
    QScopedPointer<ScopedWorkDir> m_workDir;
};

void TestArchiveSuite::init()
{
    m_workDir.reset(new ScopedWorkDir);
    // A failed check in init() makes QtTest skip the test function, so no test goes on without its
    // directory.
    QVERIFY(m_workDir->isValid());
}

void TestArchiveSuite::recordedTestReadsBackWithMissingValuesAndGaps()
{
    const ArchiveConfig config = ArchiveConfig::local(m_workDir->path());
    // Rows 0–119 in three pieces, then a run after a gap of 30 rows.
    const qint64 id = recordTest(config, sampleInfo(),
                                 {{0, sampleRows(0, 50)},
                                  {50, sampleRows(50, 1)},
                                  {51, sampleRows(51, 69)},
                                  {150, sampleRows(150, 25)}});
    QVERIFY(id > 0);

    TestArchive archive(QStringLiteral("reader"));
    QVERIFY2(archive.open(config), qPrintable(archive.errorString()));
    TestInfo info;
    TestRows rows;
    QVERIFY2(archive.loadTest(id, &info, &rows), qPrintable(archive.errorString()));

    // Rows 0 to 174 in one go, since the last run starts at 150 and has 25 rows. Blanking 120 to
    // 149 then gives the gap, which must read back as missing values and not close up.
    TestRows want = sampleRows(0, 175);
    for (int i = 120; i < 150; ++i) {
        want.force[i] = Missing;
        want.stretch[i] = Missing;
        want.forceExt[i] = Missing;
    }
    QCOMPARE(differenceOf(rows, want), QString());
    // The count takes in the gap: 175 rows, though only 145 were handed over.
    QCOMPARE(info.rows, 175);
    double max = 0;
    for (double f : want.force)
        if (!std::isnan(f))
            max = qMax(max, f);
    // The maximum here is that of the last row: 174 % 7 is 6, so its force is present, and 10 +
    // 174 × 0.5 = 97.
    QCOMPARE(info.maxForce, max);
    QCOMPARE(info.state, TestInfo::State::Finished);
    QCOMPARE(info.started, sampleInfo().started);
    QCOMPARE(info.ended, sampleInfo().started.addSecs(60));
    // QDateTime's == compares the moment and not the time zone, so the UTC spec needs a check of
    // its own.
    QCOMPARE(info.ended.timeSpec(), Qt::UTC);
    QCOMPARE(info.bench, sampleInfo().bench);
    QCOMPARE(info.programVersion, sampleInfo().programVersion);
    // The rows keep their period, and their times with it.
    QCOMPARE(info.rowSeconds, 0.001);
    // Row 150 is at 150 × 0.001 s, so the gap before it takes up time as well.
    QCOMPARE(rows.timeOf(150), 0.15);
    QVERIFY(!info.uuid.isEmpty());
    QCOMPARE(info.calibration.entries(), sampleInfo().calibration.entries());
    QCOMPARE(info.specimen.id, QStringLiteral("S-0042"));
    QCOMPARE(info.specimen.d0, 10.0);
    // sampleInfo() leaves a0 unset; it must come back as missing and not as 0.
    QVERIFY(std::isnan(info.specimen.a0));

    // The stored times are UTC ISO 8601 text.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
    // A plain connection to the same file shows what is really stored, without the archive classes
    // converting it on the way.
    db.setDatabaseName(config.localFile);
    QVERIFY(db.open());
    {
        // The query lives in a block of its own, because Qt wants no query left on a connection
        // when it is removed below.
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("SELECT started, ended FROM tests")) && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("2026-03-04T05:06:07.890Z"));
        QCOMPARE(q.value(1).toString(), QStringLiteral("2026-03-04T05:07:07.890Z"));
        // SQLite keeps the WAL mode in the file itself, which is why this separate connection can
        // see what the writer set.
        QVERIFY(q.exec(QStringLiteral("PRAGMA journal_mode")) && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("wal"));
        // Finished, the test is repacked into one block per run of rows.
        QVERIFY(q.exec(QStringLiteral("SELECT first_row, row_count FROM row_blocks ORDER BY first_row")));
        // The first three pieces join into one block, 50 + 1 + 69 = 120 rows from row 0. The gap
        // has no block, and the second run keeps its own start at 150.
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 0);
        QCOMPARE(q.value(1).toInt(), 120);
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 150);
        QCOMPARE(q.value(1).toInt(), 25);
        QVERIFY(!q.next());
    }
    db.close();
    // Drops the last handle on the connection, as removeDatabase() warns about a connection that
    // is still in use.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
}

void TestArchiveSuite::calibrationChangesAndSpecimenUpdate()
{
    const ArchiveConfig config = ArchiveConfig::local(m_workDir->path());
    // Called directly in this thread, the writer does its work before each call returns. That is
    // why the spy can be read at once, with no wait.
    ArchiveWriter writer(config);
    QSignalSpy started(&writer, &ArchiveWriter::testStarted);
    writer.open();
    writer.startTest(sampleInfo());
    QCOMPARE(started.size(), 1);
    writer.appendRows(0, sampleRows(0, 10));
    const QDateTime at(QDate(2026, 3, 4), QTime(5, 7, 0), Qt::UTC);
    // A change carries the row it belongs to, its time, the constant's key and the new value. Row
    // 10 is the next row to come, after rows 0 to 9.
    writer.noteCalibrationChange({10, at, QStringLiteral("external_kerroin"), 3.25});
    writer.noteCalibrationChange({12, at.addSecs(1), QStringLiteral("stretch_sensor_zeropoint"), 99});
    Specimen changed = sampleInfo().specimen;
    changed.shape = Specimen::Shape::Tube;
    changed.outerDiameter = 20;
    changed.wall = 2;
    changed.notes = QStringLiteral("weld in the middle");
    // The specimen is replaced while the test is being recorded, and the new one must be what the
    // test reads back with. The rows on either side of the change stay one series of 15.
    writer.setSpecimen(changed);
    writer.appendRows(10, sampleRows(10, 5));
    writer.finishTest(at.addSecs(5));

    TestArchive archive(QStringLiteral("reader"));
    QVERIFY(archive.openLocal(config));
    TestInfo info;
    TestRows rows;
    QVERIFY(archive.loadTest(started.first().at(0).toLongLong(), &info, &rows));
    QCOMPARE(rows.size(), 15);
    QCOMPARE(info.calibrationChanges.size(), 2);
    QCOMPARE(info.calibrationChanges[0].row, 10);
    QCOMPARE(info.calibrationChanges[0].at, at);
    QCOMPARE(info.calibrationChanges[0].key, QStringLiteral("external_kerroin"));
    QCOMPARE(info.calibrationChanges[0].value, 3.25);
    QCOMPARE(info.calibrationChanges[1].key, QStringLiteral("stretch_sensor_zeropoint"));
    // The constants at the start stay as they were.
    QCOMPARE(info.calibration.external_kerroin, 2.5);
    QCOMPARE(info.specimen.shape, Specimen::Shape::Tube);
    QCOMPARE(info.specimen.outerDiameter, 20.0);
    QCOMPARE(info.specimen.wall, 2.0);
    QCOMPARE(info.specimen.notes, QStringLiteral("weld in the middle"));
    QCOMPARE(info.specimen.d0, 10.0); // given, though the tube does not use it
}

void TestArchiveSuite::rowsGivenAgainAreLeftOut()
{
    const ArchiveConfig config = ArchiveConfig::local(m_workDir->path());
    ArchiveWriter writer(config);
    QSignalSpy started(&writer, &ArchiveWriter::testStarted);
    QSignalSpy failures(&writer, &ArchiveWriter::failed);
    writer.open();
    writer.startTest(sampleInfo());
    writer.appendRows(0, sampleRows(0, 10));
    // Puts rows 0 to 9 into the file, so that the overlap at row 8 meets stored rows and the one
    // at row 12 meets rows still held by the writer.
    writer.commitNow();
    // Values unlike those already there, so an overwrite would show: row 8 has force 14, while the
    // first of these has 60.
    TestRows other = sampleRows(100, 5);
    writer.appendRows(8, other);  // overlaps committed rows
    // Rows 10 to 14 follow on directly from row 9. The refused run covered 8 to 12, and its new
    // rows 10 to 12 must not have been taken either, or this call would overlap them.
    writer.appendRows(10, sampleRows(10, 5));
    writer.appendRows(12, other); // overlaps collected rows
    writer.finishTest(QDateTime::currentDateTimeUtc());
    QCOMPARE(failures.size(), 2);
    // The space after the number keeps "row 8 " from matching a message about row 80.
    QVERIFY2(failures.at(0).first().toString().contains(QStringLiteral("row 8 ")),
             qPrintable(failures.at(0).first().toString()));
    QVERIFY2(failures.at(1).first().toString().contains(QStringLiteral("row 12 ")),
             qPrintable(failures.at(1).first().toString()));

    TestArchive archive(QStringLiteral("reader"));
    QVERIFY(archive.openLocal(config));
    TestInfo info;
    TestRows rows;
    QVERIFY(archive.loadTest(started.first().at(0).toLongLong(), &info, &rows));
    QCOMPARE(differenceOf(rows, sampleRows(0, 15)), QString());
}

void TestArchiveSuite::listFilters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("from");
    // A null date leaves that end of the range open. Given dates are inclusive at both ends, as
    // the "one day" row shows with the same date twice.
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QStringList>("ids");

    // Tests: A-1 steel 1 March, A-2 "50%_mix" 2 March, B-1 aluminium 3 March (newest first).
    QTest::newRow("all") << QString() << QDate() << QDate() << QStringList{"B-1", "A-2", "A-1"};
    QTest::newRow("text any case") << "STEEL" << QDate() << QDate() << QStringList{"A-1"};
    QTest::newRow("text in operator") << "eero" << QDate() << QDate() << QStringList{"B-1"};
    // Both % and _ are wildcards in SQL's LIKE. Taken as such they would match all three tests,
    // where only A-2 has the characters in its material.
    QTest::newRow("percent is literal") << "%" << QDate() << QDate() << QStringList{"A-2"};
    QTest::newRow("underscore is literal") << "_" << QDate() << QDate() << QStringList{"A-2"};
    QTest::newRow("quote is text") << "o'brien" << QDate() << QDate() << QStringList{};
    QTest::newRow("from") << QString() << QDate(2026, 3, 2) << QDate()
                          << QStringList{"B-1", "A-2"};
    QTest::newRow("to") << QString() << QDate() << QDate(2026, 3, 2) << QStringList{"A-2", "A-1"};
    QTest::newRow("one day") << QString() << QDate(2026, 3, 2) << QDate(2026, 3, 2)
                             << QStringList{"A-2"};
    // The text alone matches A-1 and A-2; the day then leaves A-1, so both conditions have to
    // hold.
    QTest::newRow("text and day") << "a-" << QDate(2026, 3, 1) << QDate(2026, 3, 1)
                                  << QStringList{"A-1"};
}

void TestArchiveSuite::listFilters()
{
    QFETCH(QString, text);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QStringList, ids);

    const ArchiveConfig config = ArchiveConfig::local(m_workDir->path());
    {
        // The block ends the writer before the archive is opened for reading.
        ArchiveWriter writer(config);
        writer.open();
        const struct { const char *id, *material, *who; int day; } tests[] = {
            {"A-1", "Steel", "Aino", 1}, {"A-2", "50%_mix", "Aino", 2}, {"B-1", "Aluminium", "Eero", 3}};
        for (const auto &t : tests) {
            TestInfo info = sampleInfo();
            info.specimen.id = QString::fromLatin1(t.id);
            info.specimen.material = QString::fromLatin1(t.material);
            info.specimen.operatorName = QString::fromLatin1(t.who);
            // Late in the day: the day filter must not cut by local time.
            info.started = QDateTime(QDate(2026, 3, t.day), QTime(23, 30), Qt::UTC);
            writer.startTest(info);
            writer.appendRows(0, sampleRows(0, 3));
            writer.finishTest(info.started.addSecs(10));
        }
    }
    TestArchive archive(QStringLiteral("reader"));
    QVERIFY(archive.open(config));
    QStringList got;
    for (const TestInfo &info : archive.listTests({text, from, to}))
        got << info.specimen.id;
    // The "quote is text" row expects no ids, so the empty error string is what tells "nothing
    // found" from a query that failed.
    QCOMPARE(archive.errorString(), QString());
    QCOMPARE(got, ids);
}

void TestArchiveSuite::unclosedTestIsOfferedUntilMarkedRecovered()
{
    const ArchiveConfig config = ArchiveConfig::local(m_workDir->path());
    qint64 open = 0;
    {
        ArchiveWriter writer(config);
        QSignalSpy started(&writer, &ArchiveWriter::testStarted);
        writer.open();
        writer.startTest(sampleInfo());
        // A test that was finished properly, here without rows, must not be offered below.
        writer.finishTest(QDateTime::currentDateTimeUtc());
        writer.startTest(sampleInfo());
        writer.appendRows(0, sampleRows(0, 40));
        // Without this commit the 40 rows might still be only in the writer's memory when it is
        // destroyed.
        writer.commitNow();
        // The last signal, since two tests were started and the second is the open one.
        open = started.last().at(0).toLongLong();
        // Destroyed without close: as after a crash.
    }
    TestArchive archive(QStringLiteral("reader"));
    QVERIFY(archive.openLocal(config));
    QVector<TestInfo> unclosed = archive.unclosedTests();
    QCOMPARE(unclosed.size(), 1);
    QCOMPARE(unclosed.first().id, open);
    QCOMPARE(unclosed.first().rows, 40);
    QVERIFY(!unclosed.first().ended.isValid());

    QVERIFY(archive.markRecovered(open));
    QVERIFY(archive.unclosedTests().isEmpty());
    TestInfo info;
    QVERIFY(archive.loadInfo(open, &info));
    QCOMPARE(info.state, TestInfo::State::Recovered);
    // An id that no test has must give false and an error text, not a silent success.
    QVERIFY(!archive.markRecovered(open + 100));
    QVERIFY(!archive.errorString().isEmpty());
}

void TestArchiveSuite::resultsAreStoredPerTest()
{
    const ArchiveConfig config = ArchiveConfig::local(m_workDir->path());
    const qint64 first = recordTest(config, sampleInfo(), {{0, sampleRows(0, 5)}});
    const qint64 second = recordTest(config, sampleInfo(), {{0, sampleRows(0, 5)}});
    QVERIFY(first > 0 && second > first);
    {
        // Through the writer thread, as the window does.
        ArchiveService service(config);
        QSignalSpy stored(service.writer(), &ArchiveWriter::resultsStored);
        QMetaObject::invokeMethod(service.writer(), "storeResults", Q_ARG(qint64, first),
                                  Q_ARG(QByteArray, QByteArray(R"({"Rm_mpa": 512.5})")));
        QVERIFY(stored.wait(5000));
    }
    TestArchive archive(QStringLiteral("reader"));
    QVERIFY(archive.open(config));
    QByteArray json;
    QVERIFY(archive.loadResults(first, &json));
    QCOMPARE(json, QByteArray(R"({"Rm_mpa": 512.5})"));
    // A test without results loads successfully with empty text. json still holds the first test's
    // results here, so this also shows that it gets cleared.
    QVERIFY(archive.loadResults(second, &json));
    QVERIFY(json.isEmpty());
    QVERIFY(archive.storeResults(second, "{\"quote\": \"it's\"}"));
    QVERIFY(archive.loadResults(second, &json));
    QCOMPARE(json, QByteArray("{\"quote\": \"it's\"}"));
    // Unlike a test without results, a test that does not exist makes both loading and storing
    // fail.
    QVERIFY(!archive.loadResults(second + 10, &json));
    QVERIFY(!archive.storeResults(second + 10, "{}"));
}

void TestArchiveSuite::migrationFromEmptyFile()
{
    const ArchiveConfig config = ArchiveConfig::local(m_workDir->path());
    // An existing, empty file (touched by someone) is migrated like a new one.
    QFile empty(config.localFile);
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.close();

    QSqlDatabase db;
    QString error;
    QVERIFY2(ArchiveDatabase::openLocal(config.localFile, QStringLiteral("m"), &db, &error),
             qPrintable(error));
    QCOMPARE(ArchiveSchema::version(db), ArchiveSchema::CurrentVersion);
    const QStringList tables = db.tables();
    for (const char *table : {"schema_version", "tests", "test_calibration",
                              "calibration_changes", "row_blocks"})
        QVERIFY2(tables.contains(QLatin1String(table)), table);
    // test_rows is the version 1 table with one table row per measured row; at the current version
    // row_blocks holds the rows instead.
    QVERIFY(!tables.contains(QStringLiteral("test_rows")));
    ArchiveDatabase::close(&db);

    // Opening again leaves it as it is.
    QVERIFY(recordTest(config, sampleInfo(), {{0, sampleRows(0, 3)}}) > 0);
    // The connection name "m" is used a second time, which relies on the close() above having
    // released it.
    QVERIFY(ArchiveDatabase::openLocal(config.localFile, QStringLiteral("m"), &db, &error));
    QCOMPARE(ArchiveSchema::version(db), ArchiveSchema::CurrentVersion);
    ArchiveDatabase::close(&db);
}

// At start-up the window's writer and its look for unclosed tests open the
// archive at the same time; on a new file each must wait for the other's
// migration, never fail.
void TestArchiveSuite::newFileOpenedByManyAtOnce()
{
    constexpr int Openers = 4;
    // Whether the openers really collide is a matter of timing, so the race is run 25 times, each
    // on a file that does not exist yet.
    for (int round = 0; round < 25; ++round) {
        const QString path
            = QDir(m_workDir->path()).absoluteFilePath(QStringLiteral("fresh%1.sqlite").arg(round));
        QStringList errors;
        QMutex errorsLock;
        // Two semaphores make a starting line: each thread reports on ready and then blocks on go,
        // and only when all four have reported are they let loose together.
        QSemaphore ready;
        QSemaphore go;
        std::vector<std::unique_ptr<QThread>> threads;
        for (int opener = 0; opener < Openers; ++opener) {
            // opener is captured by value because the loop changes it while the thread runs. The
            // rest is captured by reference and outlives the threads, which are waited for before
            // the round ends.
            threads.emplace_back(QThread::create([&, opener] {
                // Qt allows a connection to be used only in the thread that made it, so each
                // thread needs its own name.
                const QString name = QStringLiteral("opener%1-%2").arg(round).arg(opener);
                QSqlDatabase db;
                QString error;
                ready.release();
                go.acquire();
                const bool opened = ArchiveDatabase::openLocal(path, name, &db, &error);
                const int version = opened ? ArchiveSchema::version(db) : -1;
                // A QVERIFY in here would only return from the lambda, so failures are collected
                // under the lock and checked in the test's thread.
                if (!opened || version != ArchiveSchema::CurrentVersion) {
                    QMutexLocker locker(&errorsLock);
                    errors << QStringLiteral("opener %1: %2 (version %3)")
                                  .arg(opener)
                                  .arg(error)
                                  .arg(version);
                }
                if (opened)
                    ArchiveDatabase::close(&db);
            }));
            threads.back()->start();
        }
        ready.acquire(Openers);
        go.release(Openers);
        for (const auto &thread : threads)
            QVERIFY(thread->wait(30000));
        QVERIFY2(errors.isEmpty(),
                 qPrintable(QStringLiteral("round %1: %2").arg(round).arg(errors.join("; "))));
    }
}

void TestArchiveSuite::migrationFromPreviousVersionKeepsRows()
{
    const ArchiveConfig config = ArchiveConfig::local(m_workDir->path());
    const int rowCount = 7000; // more than one block after repacking
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("v1"));
        db.setDatabaseName(config.localFile);
        QVERIFY(db.open());
        QString error;
        // Builds the old schema with the real migration steps, stopped at version 1, so that the
        // next opening has to do the rest.
        QVERIFY2(ArchiveSchema::migrateTo(db, 1, &error), qPrintable(error));
        QCOMPARE(ArchiveSchema::version(db), 1);
        // Two tests as the previous version wrote them: one row per table row,
        // NULL for missing, and the second test with a gap.
        QSqlQuery q(db);
        // The stored maximum of the first test fits its rows: the last one, 6999, has force 10 +
        // 6999 × 0.5 = 3509.5. The second test has no end and the state 'recording', so it must
        // still count as unclosed afterwards.
        QVERIFY(q.exec(QStringLiteral(
            "INSERT INTO tests (id, started, ended, bench, program_version, state, specimen_id, "
            "shape, d0, max_force, row_count) VALUES "
            "(1, '2025-01-02T03:04:05.000Z', '2025-01-02T03:10:00.000Z', '1.2.3.4.1.1', '0.9', "
            "'finished', 'OLD-1', 'round', 8, 3509.5, 7000), "
            "(2, '2025-01-03T03:04:05.000Z', NULL, '1.2.3.4.1.1', '0.9', 'recording', 'OLD-2', "
            "'round', NULL, 11, 10)")));
        QVERIFY(q.exec(QStringLiteral("INSERT INTO test_calibration VALUES (1, 'internal_kerroin', 1.75)")));
        // One transaction for all the inserts; outside it SQLite would commit each of the 7000
        // rows by itself, which is very slow.
        QVERIFY(db.transaction());
        QSqlQuery insert(db);
        insert.prepare(QStringLiteral("INSERT INTO test_rows VALUES (?, ?, ?, ?, ?)"));
        const TestRows rows = sampleRows(0, rowCount);
        for (int i = 0; i < rowCount; ++i) {
            insert.addBindValue(1);
            insert.addBindValue(i);
            // A QVariant that has only a type is null and is bound as SQL NULL, the old form of a
            // missing value.
            insert.addBindValue(std::isnan(rows.force[i]) ? QVariant(QVariant::Double) : rows.force[i]);
            insert.addBindValue(rows.stretch[i]);
            insert.addBindValue(std::isnan(rows.forceExt[i]) ? QVariant(QVariant::Double) : rows.forceExt[i]);
            QVERIFY(insert.exec());
        }
        // Rows 3 to 6 are absent altogether, unlike a row that is there with NULLs. Both must read
        // back as missing, in a series of 10 rows.
        for (int i : {0, 1, 2, 7, 8, 9}) {
            insert.addBindValue(2);
            insert.addBindValue(i);
            insert.addBindValue(double(i));
            insert.addBindValue(QVariant(QVariant::Double));
            insert.addBindValue(QVariant(QVariant::Double));
            QVERIFY(insert.exec());
        }
        QVERIFY(db.commit());
        db.close();
    }
    // Only after the block, when the database handle and both queries are gone.
    QSqlDatabase::removeDatabase(QStringLiteral("v1"));

    TestArchive archive(QStringLiteral("reader"));
    QVERIFY2(archive.open(config), qPrintable(archive.errorString()));
    TestInfo info;
    TestRows rows;
    QVERIFY2(archive.loadTest(1, &info, &rows), qPrintable(archive.errorString()));
    QCOMPARE(differenceOf(rows, sampleRows(0, rowCount)), QString());
    QCOMPARE(info.specimen.id, QStringLiteral("OLD-1"));
    QCOMPARE(info.specimen.d0, 8.0);
    QCOMPARE(info.maxForce, 3509.5);
    QCOMPARE(info.calibration.internal_kerroin, 1.75);
    QCOMPARE(info.state, TestInfo::State::Finished);
    QCOMPARE(info.started, QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5), Qt::UTC));
    // Tests of earlier versions were read every 20 ms.
    QCOMPARE(rows.rowSeconds, 0.02);

    QVERIFY(archive.loadTest(2, &info, &rows));
    QCOMPARE(rows.size(), 10);
    const QVector<double> force{0, 1, 2, Missing, Missing, Missing, Missing, 7, 8, 9};
    for (int i = 0; i < 10; ++i) {
        QVERIFY2(sameValue(rows.force[i], force[i]), qPrintable(QString::number(i)));
        QVERIFY(std::isnan(rows.stretch[i]) && std::isnan(rows.forceExt[i]));
    }
    QCOMPARE(archive.unclosedTests().size(), 1);

    // Each migrated test got its own uuid.
    QVector<TestInfo> all = archive.listTests();
    QCOMPARE(all.size(), 2);
    QVERIFY(!all[0].uuid.isEmpty() && !all[1].uuid.isEmpty() && all[0].uuid != all[1].uuid);
    // Closed before recordTest opens the same file with a writer of its own. The id 3 it then
    // returns shows that the migrated tests kept ids 1 and 2.
    archive.close();

    // The migrated file takes new tests.
    QCOMPARE(recordTest(config, sampleInfo(), {{0, sampleRows(0, 3)}}), qint64(3));
}

void TestArchiveSuite::newerSchemaIsRefused()
{
    const ArchiveConfig config = ArchiveConfig::local(m_workDir->path());
    QVERIFY(recordTest(config, sampleInfo(), {{0, sampleRows(0, 3)}}) > 0);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("n"));
        db.setDatabaseName(config.localFile);
        QVERIFY(db.open());
        QSqlQuery q(db);
        // A version above the current one, as a later program would leave it; the tables
        // themselves stay as they are, so only the number can be the reason for refusing.
        QVERIFY(q.exec(QStringLiteral("UPDATE schema_version SET version = 99")));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("n"));
    TestArchive archive(QStringLiteral("reader"));
    QVERIFY(!archive.open(config));
    // The message has to name the reason, so that a file that failed to open for some other cause
    // does not pass this test.
    QVERIFY2(archive.errorString().contains(QStringLiteral("newer")), qPrintable(archive.errorString()));
}

QTEST_MAIN(TestArchiveSuite)
#include "tst_archive.moc"
