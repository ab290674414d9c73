/*
 * Runs the archive's method and series store, its schema migrations and its query for running
 * tests through whole scenarios, mostly once per backend. The tag of the current data row decides
 * in config() which archive a case opens, and openRaw() gives a plain SQL connection to that same
 * archive, for planting rows or reading a query plan without the classes under test. The server
 * outlives a case; the working directory and the contents of the server's public schema do not. A
 * case therefore has to create all it expects, and close each raw connection it opened.
 */
#include "archiveconfig.h"
#include "archivedatabase.h"
#include "archiveschema.h"
#include "archivetestdata.h"
#include "methodseriesstore.h"
#include "postgresserver.h"
#include "resultsjson.h"
#include "scopedworkdir.h"
#include "testarchive.h"

#include <QFile>
#include <QJsonDocument>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <memory>

// Methods, series and the running tests in the archive, on the SQLite file and
// on a real PostgreSQL server alike (one server for the suite, emptied before
// each case).
class tst_MethodSeries : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void migrationKeepsEveryTest_data() { backends(); }
    void migrationKeepsEveryTest();
    void methodVersionsAndLock_data() { backends(); }
    void methodVersionsAndLock();
    void seriesNumbersValidityAndResults_data() { backends(); }
    void seriesNumbersValidityAndResults();
    // Has no _data slot, so it runs once; it names the local archive itself and does not ask
    // config().
    void recordedTestKeepsItsMethodVersion();
    void runningTestsFoundByTheirState_data() { backends(); }
    void runningTestsFoundByTheirState();

private:
    void backends();
    ArchiveConfig config() const;
    // A connection of its own to the archive of the current backend.
    bool openRaw(const QString &name, QSqlDatabase *db);

    std::unique_ptr<ScopedWorkDir> m_dir;
    std::unique_ptr<PostgresServer> m_server;
    // Filled in init() from an archive.ini written for the running server; config() hands it out
    // for the postgresql rows.
    ArchiveConfig m_serverConfig;
};

// Shared by the _data slots. The cases go by the row's tag and not by the column, which is there
// because QtTest wants one before it takes rows. config() compares the tag as text, so a renamed
// postgresql row would quietly run on SQLite.
void tst_MethodSeries::backends()
{
    QTest::addColumn<bool>("server");
    QTest::newRow("sqlite") << false;
    QTest::newRow("postgresql") << true;
}

// If the server does not start, QtTest skips the cases, which is needed because init() uses it for
// the SQLite rows too.
void tst_MethodSeries::initTestCase()
{
    m_server.reset(new PostgresServer);
    QString error;
    QVERIFY2(m_server->start(&error), qPrintable(error));
}

void tst_MethodSeries::init()
{
    m_dir.reset(new ScopedWorkDir);
    QFile ini(m_dir->filePath(QStringLiteral("archive.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write(m_server->archiveIni(m_server->passwordFile()));
    // Closing writes out the buffered text before load() reads the file by its path.
    ini.close();
    QString error;
    QVERIFY2(ArchiveConfig::load(m_dir->path(), &m_serverConfig, &error), qPrintable(error));
    // The settings are in m_serverConfig by now. Without the file, a case that works from the
    // directory alone, as recordedTestKeepsItsMethodVersion does, meets no server settings there.
    QVERIFY(ini.remove());
    // Each case starts from an empty server.
    QSqlDatabase db;
    QVERIFY2(ArchiveDatabase::openServer(m_serverConfig, QStringLiteral("reset"), &db, &error),
             qPrintable(error));
    QSqlQuery q(db);
    // CASCADE drops the tables too, whatever schema version the last case left them at. The schema
    // is then created again, as PostgreSQL puts unqualified table names into public by default.
    QVERIFY(q.exec(QStringLiteral("DROP SCHEMA public CASCADE")));
    QVERIFY(q.exec(QStringLiteral("CREATE SCHEMA public")));
    q.finish();
    ArchiveDatabase::close(&db);
}

void tst_MethodSeries::cleanup()
{
    m_dir.reset();
}

// Without a data row the tag is null, which does not equal postgresql, so the local archive is
// chosen.
ArchiveConfig tst_MethodSeries::config() const
{
    const bool server = QTest::currentDataTag() == QByteArray("postgresql");
    return server ? m_serverConfig : ArchiveConfig::local(m_dir->path());
}

// Sets up the driver by hand and runs no migration, so a case can stop at an older schema. The
// name must differ from connections still in use, because addDatabase replaces one of the same
// name. Returns false if the connection does not open; the caller closes it with
// ArchiveDatabase::close().
bool tst_MethodSeries::openRaw(const QString &name, QSqlDatabase *db)
{
    const ArchiveConfig c = config();
    if (c.usesServer()) {
        *db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db->setHostName(c.host);
        db->setPort(c.port);
        db->setDatabaseName(c.database);
        db->setUserName(c.user);
        db->setConnectOptions(c.serverConnectOptions());
    } else {
        *db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db->setDatabaseName(c.localFile);
    }
    return db->open();
}

// Builds an archive one schema version behind, plants two tests by SQL and lets
// TestArchive::open() bring it up to date. The second row has several NULL or empty columns, so
// unknown values are checked along with the kept ones.
void tst_MethodSeries::migrationKeepsEveryTest()
{
    {
        QSqlDatabase db;
        QVERIFY(openRaw(QStringLiteral("v2"), &db));
        QString error;
        // The schema before methods and series.
        QVERIFY2(ArchiveSchema::migrateTo(db, ArchiveSchema::CurrentVersion - 1, &error),
                 qPrintable(error));
        QSqlQuery q(db);
        // Tests as the previous version kept them, one with results.
        QVERIFY2(q.exec(QStringLiteral(
                     "INSERT INTO tests (uuid, started, ended, bench, state, specimen_id, "
                     "material, shape, d0, gauge_length, max_force, row_count, results, revision) "
                     "VALUES ('u-1', '2026-01-02T03:04:05.000Z', '2026-01-02T03:10:00.000Z', "
                     "'1.2.3.4.1.1', 'finished', 'OLD-1', 'S355', 'round', 8, 40, 3509.5, 0, "
                     "'{\"Fm_N\": 3509.5, \"notes\": {}}', 4), "
                     "('u-2', '2026-01-03T03:04:05.000Z', NULL, '', 'recording', 'OLD-2', '', "
                     "'tube', NULL, NULL, 11, 0, NULL, 1)")),
                 qPrintable(q.lastError().text()));
        q.finish();
        ArchiveDatabase::close(&db);
    }
    // Opened only after the block has closed the raw connection, so the migration meets no other
    // connection of this case.
    TestArchive archive(QStringLiteral("reader"));
    QVERIFY2(archive.open(config()), qPrintable(archive.errorString()));
    QVector<TestInfo> tests = archive.listTests();
    QCOMPARE(tests.size(), 2);
    const TestInfo &second = tests.at(0);
    const TestInfo &first = tests.at(1);
    QCOMPARE(first.uuid, QStringLiteral("u-1"));
    QCOMPARE(first.specimen.id, QStringLiteral("OLD-1"));
    QCOMPARE(first.specimen.material, QStringLiteral("S355"));
    QCOMPARE(first.specimen.d0, 8.0);
    QCOMPARE(first.specimen.gaugeLength, 40.0);
    QCOMPARE(first.maxForce, 3509.5);
    QCOMPARE(first.state, TestInfo::State::Finished);
    QCOMPARE(second.specimen.shape, Specimen::Shape::Tube);
    QCOMPARE(second.state, TestInfo::State::Recording);
    // What the old schema did not know is empty, not made up.
    for (const TestInfo &t : tests) {
        QCOMPARE(t.methodId, qint64(0));
        QCOMPARE(t.specimen.heat, QString());
        // An unknown temperature is NaN, which equals nothing, itself included, hence isnan and
        // not a comparison.
        QVERIFY(std::isnan(t.specimen.temperatureC));
    }
    QByteArray json;
    QVERIFY(archive.loadResults(first.id, &json));
    QVERIFY(json.contains("3509.5"));
    QVERIFY(archive.methodsAndSeries()->methods().isEmpty());
}

// Two connections to one archive play two users. saveMethod() writes the id and version it reached
// back into the method; the last argument of it, deleteMethod() and setLocked() says whether the
// password was given.
void tst_MethodSeries::methodVersionsAndLock()
{
    TestArchive bench(QStringLiteral("bench"));
    TestArchive other(QStringLiteral("other"));
    QVERIFY2(bench.open(config()), qPrintable(bench.errorString()));
    QVERIFY2(other.open(config()), qPrintable(other.errorString()));
    MethodSeriesStore &store = *bench.methodsAndSeries();
    MethodSeriesStore &otherStore = *other.methodsAndSeries();

    TestMethod method;
    method.name = QStringLiteral("S355 bar");
    method.rule(TestResults::Quantity::Rm).limit = {470, 630};
    QVERIFY2(store.saveMethod(&method, false), qPrintable(store.lastError()));
    QVERIFY(method.id > 0);
    QCOMPARE(method.version, 1);
    // Saved unchanged: no new version.
    QVERIFY(store.saveMethod(&method, false));
    QCOMPARE(method.version, 1);

    // A change saved by the other connection is the next version, seen by both.
    TestMethod changed;
    // Version 0 asks for the latest; another number, as in the lookup by id below, asks for that
    // version.
    QVERIFY(otherStore.method(method.name, 0, &changed));
    // Only the minimum moves, from 470 to 490. Version 1 must still read 470 afterwards, so a save
    // adds a version and does not overwrite the old one.
    changed.rule(TestResults::Quantity::Rm).limit.minimum = 490;
    QVERIFY(otherStore.saveMethod(&changed, false));
    QCOMPARE(changed.version, 2);
    TestMethod latest;
    QVERIFY(store.method(method.name, 0, &latest));
    QCOMPARE(latest.version, 2);
    QCOMPARE(latest.rule(TestResults::Quantity::Rm).limit.minimum, 490.0);
    TestMethod v1;
    QVERIFY(store.method(method.id, 1, &v1));
    QCOMPARE(v1.rule(TestResults::Quantity::Rm).limit.minimum, 470.0);
    // Two versions after three saves: the unchanged one added none.
    QCOMPARE(store.versions(method.id).keys().size(), 2);

    // Locked: neither connection changes or deletes it without the password.
    QVERIFY(store.setLocked(method.name, true, false));
    latest.reportTitle = QStringLiteral("changed");
    QVERIFY(!otherStore.saveMethod(&latest, false));
    QVERIFY(otherStore.refusedAsLocked());
    QVERIFY(!store.deleteMethod(method.name, false));
    QVERIFY(store.refusedAsLocked());
    QVERIFY(!store.setLocked(method.name, false, false));
    QVERIFY(store.refusedAsLocked());
    TestMethod unchanged;
    QVERIFY(store.method(method.name, 0, &unchanged));
    QCOMPARE(unchanged.version, 2);
    QVERIFY(unchanged.locked);
    // With it, the change is version 3 and the method stays locked.
    QVERIFY2(otherStore.saveMethod(&latest, true), qPrintable(otherStore.lastError()));
    QCOMPARE(latest.version, 3);
    QVERIFY(latest.locked);

    // Deleted, it leaves the list; its versions stay for the tests that name them.
    QVERIFY(store.deleteMethod(method.name, true));
    QVERIFY(store.methods().isEmpty());
    // A name that is not found gives false with an empty error text, which sets it apart from a
    // failure that has a message.
    QVERIFY(!store.method(method.name, 0, &unchanged));
    QVERIFY(store.lastError().isEmpty());
    QVERIFY(store.method(method.id, 2, &unchanged));
    QVERIFY(!store.deleteMethod(QStringLiteral("no such"), true));
    // A refusal set this flag earlier on the same store; it must not linger into a failure with
    // another cause.
    QVERIFY(!store.refusedAsLocked());
}

void tst_MethodSeries::seriesNumbersValidityAndResults()
{
    TestArchive archive(QStringLiteral("series"));
    QVERIFY2(archive.open(config()), qPrintable(archive.errorString()));
    MethodSeriesStore &store = *archive.methodsAndSeries();
    TestMethod method;
    method.name = QStringLiteral("Heat method");
    QVERIFY(store.saveMethod(&method, false));
    const qint64 series = store.createSeries(QStringLiteral("Heat 4711 / order 2026-113"), method.id);
    QVERIFY2(series > 0, qPrintable(store.lastError()));
    QCOMPARE(store.createSeries(QStringLiteral("Heat 4711 / order 2026-113"), method.id), qint64(0));
    // No method has this id, as only one was saved. The same name is accepted just below, so the
    // refused call left no series behind.
    QCOMPARE(store.createSeries(QStringLiteral("other"), method.id + 100), qint64(0));
    const qint64 otherSeries = store.createSeries(QStringLiteral("other"), method.id);
    QVERIFY(otherSeries > 0);

    // A test joins by uuid, before the archive holds it (as on a lab server
    // whose upload is still on its way): it shows once it is there.
    int number = 0;
    QVERIFY(store.addTest(series, QStringLiteral("late-uuid"), &number));
    QCOMPARE(number, 1);
    QVector<SeriesMember> members;
    QVERIFY(store.members(series, &members));
    // Number 1 is given away although the test cannot be listed yet; that is why u-2 gets 2
    // further down.
    QVERIFY(members.isEmpty());

    QSqlDatabase db;
    QVERIFY(openRaw(QStringLiteral("raw"), &db));
    QString error;
    QVERIFY(ArchiveSchema::migrate(db, &error));
    QSqlQuery insert(db);
    // Five placeholders, bound in the order uuid, started, specimen_id, results, method_id; state
    // and version are fixed in the text.
    insert.prepare(QStringLiteral("INSERT INTO tests (uuid, started, state, specimen_id, results, "
                                  "method_id, method_version) VALUES (?, ?, 'finished', ?, ?, ?, 1)"));
    for (const QString &uuid : {QStringLiteral("late-uuid"), QStringLiteral("u-2")}) {
        TestResults results;
        results.rmMPa = ResultValue::of(uuid == "u-2" ? 520 : 510);
        insert.addBindValue(uuid);
        insert.addBindValue(QStringLiteral("2026-05-01T10:00:00.000Z"));
        insert.addBindValue(QStringLiteral("S-") + uuid);
        insert.addBindValue(QString::fromUtf8(QJsonDocument(ResultsJson::toJson(results)).toJson()));
        insert.addBindValue(method.id);
        QVERIFY2(insert.exec(), qPrintable(insert.lastError().text()));
    }
    insert.finish();
    ArchiveDatabase::close(&db);

    QVERIFY(store.addTest(series, QStringLiteral("u-2"), &number));
    QCOMPARE(number, 2);
    QVERIFY(store.addTest(series, QStringLiteral("u-2"), &number)); // again: keeps its number
    QCOMPARE(number, 2);
    // A test belongs to one series at a time, so joining a second is refused.
    QVERIFY(!store.addTest(otherSeries, QStringLiteral("u-2"), &number));
    // A reason of blanks counts as none, and a test is not marked invalid without one.
    QVERIFY(!store.setValidity(series, QStringLiteral("u-2"), false, QStringLiteral("  ")));
    QVERIFY(store.setValidity(series, QStringLiteral("u-2"), false,
                              QStringLiteral("broke outside the gauge length")));
    QVERIFY(!store.setValidity(otherSeries, QStringLiteral("u-2"), false, QStringLiteral("x")));

    QVERIFY(store.members(series, &members));
    QCOMPARE(members.size(), 2);
    QCOMPARE(members[0].number, 1);
    QCOMPARE(members[0].specimen.id, QStringLiteral("S-late-uuid"));
    QVERIFY(members[0].valid);
    QVERIFY(members[0].hasResults);
    QCOMPARE(members[0].results.rmMPa.value(), 510.0);
    QCOMPARE(members[0].methodId, method.id);
    QCOMPARE(members[0].methodVersion, 1);
    QVERIFY(!members[1].valid);
    QCOMPARE(members[1].invalidReason, QStringLiteral("broke outside the gauge length"));
    // Marking the test valid again needs no reason and removes the old one.
    QVERIFY(store.setValidity(series, QStringLiteral("u-2"), true, QString()));
    QVERIFY(store.members(series, &members));
    QVERIFY(members[1].valid && members[1].invalidReason.isEmpty());

    MethodSeriesStore::SeriesInfo info;
    QVERIFY(store.series(QStringLiteral("Heat 4711 / order 2026-113"), &info));
    QCOMPARE(info.tests, 2);
    QCOMPARE(info.methodName, QStringLiteral("Heat method"));
    QCOMPARE(store.series().size(), 2);
}

// Writes one local test and reads it back. The fresh directory holds no method 3, so id and
// version have to be kept as the TestInfo gives them, without a matching method in the store.
void tst_MethodSeries::recordedTestKeepsItsMethodVersion()
{
    const ArchiveConfig local = ArchiveConfig::local(m_dir->path());
    TestInfo info;
    info.started = QDateTime::currentDateTimeUtc();
    info.methodId = 3;
    info.methodVersion = 2;
    info.specimen.id = QStringLiteral("S-1");
    info.specimen.order = QStringLiteral("Customer A / 2026-113");
    info.specimen.heat = QStringLiteral("4711");
    info.specimen.samplingPosition = QStringLiteral("head, transverse");
    info.specimen.temperatureC = 23.5;
    const qint64 id = ArchiveTestData::write(local, info, ArchiveTestData::rows(20), true);
    QVERIFY(id > 0);
    TestInfo read;
    ArchiveTestData::read(m_dir->path(), id, &read);
    QCOMPARE(read.methodId, qint64(3));
    QCOMPARE(read.methodVersion, 2);
    QCOMPARE(read.specimen.order, info.specimen.order);
    QCOMPARE(read.specimen.heat, info.specimen.heat);
    QCOMPARE(read.specimen.samplingPosition, info.specimen.samplingPosition);
    QCOMPARE(read.specimen.temperatureC, 23.5);
}

// Starts from schema 5, so the index has to come from the migration that open() runs; then checks
// the order of unclosedTests() and the plan of a query for recording tests.
void tst_MethodSeries::runningTestsFoundByTheirState()
{
    const bool server = config().usesServer();
    {
        QSqlDatabase db;
        QVERIFY(openRaw(QStringLiteral("v5"), &db));
        QString error;
        // The schema before the states were indexed.
        QVERIFY2(ArchiveSchema::migrateTo(db, 5, &error), qPrintable(error));
        QSqlQuery q(db);
        // The two recording tests go in against their order of starting: u-1 first, though it
        // starts on 2 January, and u-3 last, though it starts on 1 January. A list by id would
        // give LATER first and fail.
        QVERIFY2(q.exec(QStringLiteral(
                     "INSERT INTO tests (uuid, started, state, specimen_id) VALUES "
                     "('u-1', '2026-01-02T03:00:00.000Z', 'recording', 'LATER'), "
                     "('u-2', '2026-01-01T03:00:00.000Z', 'finished', 'DONE'), "
                     "('u-3', '2026-01-01T09:00:00.000Z', 'recording', 'EARLIER')")),
                 qPrintable(q.lastError().text()));
        q.finish();
        ArchiveDatabase::close(&db);
    }
    TestArchive archive(QStringLiteral("reader"));
    QVERIFY2(archive.open(config()), qPrintable(archive.errorString()));
    const QVector<TestInfo> running = archive.unclosedTests();
    QCOMPARE(running.size(), 2);
    QCOMPARE(running.at(0).specimen.id, QStringLiteral("EARLIER"));
    QCOMPARE(running.at(1).specimen.id, QStringLiteral("LATER"));
    archive.close();

    // The list of running tests is read from the index, in its order, with no sort after.
    QSqlDatabase db;
    QVERIFY(openRaw(QStringLiteral("plan"), &db));
    QSqlQuery q(db);
    // PostgreSQL reads a table of three rows whole unless told not to.
    QVERIFY(!server || q.exec(QStringLiteral("SET enable_seqscan = off")));
    // SQLite needs EXPLAIN QUERY PLAN, as its bare EXPLAIN lists bytecode; for PostgreSQL %1
    // becomes empty. The SET above holds for its own connection only, so both statements go
    // through the same one.
    QVERIFY(q.exec(QStringLiteral("EXPLAIN %1SELECT * FROM tests WHERE state = 'recording' ORDER BY started, id")
                       .arg(server ? QString() : QStringLiteral("QUERY PLAN "))));
    QStringList plan;
    // PostgreSQL gives each plan line in its only column, SQLite in its fourth, hence 0 and 3.
    while (q.next())
        plan << q.value(server ? 0 : 3).toString();
    q.finish();
    ArchiveDatabase::close(&db);
    const QString text = plan.join(QLatin1Char('\n'));
    QVERIFY2(text.contains(QLatin1String("tests_state")), qPrintable(text));
    // A sort step would show as TEMP B-TREE in SQLite's plan and as Sort in PostgreSQL's.
    QVERIFY2(!text.contains(QLatin1String("TEMP B-TREE")) && !text.contains(QLatin1String("Sort")), qPrintable(text));
}

QTEST_GUILESS_MAIN(tst_MethodSeries)
#include "tst_methodseries.moc"
