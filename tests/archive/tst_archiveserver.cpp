/*
 * Runs the archive against a real PostgreSQL server that the tests stop and restart while rows are
 * handed over. Rows go to the ArchiveWriter by invokeMethod, the service's whereKeptText() shows
 * where they are kept, and separate connections read back what reached the server. The rows are
 * computed from their number, so the final check can rebuild and compare them. Most steps wait in
 * QTRY macros, which keep the event loop running; without it neither the feeder's timer nor queued
 * signals would be served.
 */
#include "archiveconfig.h"
#include "archiveservice.h"
#include "archivewriter.h"
#include "postgresserver.h"
#include "scopedworkdir.h"
#include "testarchive.h"

#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <QtTest>

#include <cmath>

namespace {

TestRows rowAt(int k)
{
    TestRows row;
    row.force << 50.0 + 0.25 * k;
    row.stretch << k * 0.005;
    row.forceExt << (k % 5 == 0 ? std::nan("") : 1.0 * k);
    return row;
}

// Feeds one row every 20 ms into the writer, as the recording does.
class RowFeeder : public QObject
{
public:
    // Feeding starts at construction, so startTest must have been sent to the writer before. The
    // writer is not owned and must outlive the feeder.
    explicit RowFeeder(ArchiveWriter *writer) : m_writer(writer)
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            // Sent by name, so the call runs in the thread the writer lives in. The number passed
            // is that of the first row in the batch, here the single row.
            QMetaObject::invokeMethod(m_writer, "appendRows", Q_ARG(int, m_next),
                                      Q_ARG(TestRows, rowAt(m_next)));
            ++m_next;
        });
        m_timer.start(20);
    }
    void stop() { m_timer.stop(); }
    // The next row number, which equals the count of rows sent so far since numbering starts at 0.
    int rows() const { return m_next; }

private:
    ArchiveWriter *m_writer;
    QTimer m_timer;
    int m_next = 0;
};

// Rows of the first test the server has, or -1 when it does not answer.
int serverRows(const ArchiveConfig &config, TestInfo::State *state = nullptr)
{
    TestArchive server(QStringLiteral("server probe"));
    if (!server.open(config))
        return -1;
    const QVector<TestInfo> tests = server.listTests();
    if (tests.isEmpty())
        return 0;
    // Written only when a test was found; after -1 or 0 the caller's value is unchanged.
    if (state)
        *state = tests.first().state;
    return tests.first().rows;
}

}

class TestArchiveServer : public QObject
{
    Q_OBJECT

private slots:
    // Gives each test its own directory and server, because the checks count on finding no tests
    // but their own.
    void init();
    void cleanup();
    void serverStoppedMidTestLosesAndDoublesNothing();
    void serverDownAtStartGetsEverythingLater();
    void sslModeOfTheFileReachesTheServer();

private:
    bool writeArchiveIni(ArchiveConfig *config);

    QScopedPointer<ScopedWorkDir> m_dir;
    QScopedPointer<PostgresServer> m_server;
};

void TestArchiveServer::init()
{
    m_dir.reset(new ScopedWorkDir);
    m_server.reset(new PostgresServer);
    QString error;
    QVERIFY2(m_server->start(&error), qPrintable(error));
}

void TestArchiveServer::cleanup()
{
    // The server goes first, while the directory with the configuration still exists.
    m_server.reset();
    m_dir.reset();
}

bool TestArchiveServer::writeArchiveIni(ArchiveConfig *config)
{
    QFile ini(m_dir->filePath(QStringLiteral("archive.ini")));
    if (!ini.open(QIODevice::WriteOnly)
        || ini.write(m_server->archiveIni(m_server->passwordFile())) < 0)
        return false;
    // Flushes the text to disk before load() opens the same file.
    ini.close();
    QString error;
    if (!ArchiveConfig::load(m_dir->path(), config, &error)) {
        qWarning("%s", qPrintable(error));
        return false;
    }
    // A file that loads but selects the local archive counts as failure, or the tests would run
    // without a server.
    return config->usesServer();
}

void TestArchiveServer::serverStoppedMidTestLosesAndDoublesNothing()
{
    ArchiveConfig config;
    QVERIFY(writeArchiveIni(&config));
    QString error;
    int total = 0;
    {
        ArchiveService service(config);
        ArchiveWriter *writer = service.writer();
        QSignalSpy committed(writer, &ArchiveWriter::committed);
        TestInfo info;
        info.specimen.id = QStringLiteral("PG-1");
        QMetaObject::invokeMethod(writer, "startTest", Q_ARG(TestInfo, info));
        RowFeeder feeder(writer);

        // At one row every 20 ms this is about a second of recording, so the server holds part of
        // the test before it is stopped.
        QTRY_VERIFY_WITH_TIMEOUT(serverRows(config) >= 50, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(service.whereKeptText().startsWith("Test kept on server 127.0.0.1"),
                                 10000);

        QVERIFY2(m_server->stop(&error), qPrintable(error));
        const int rowsAtStop = feeder.rows();
        // The recording goes on into the local file while the server is away.
        QTRY_VERIFY_WITH_TIMEOUT(service.whereKeptText().startsWith(
                                     "Server 127.0.0.1 not reachable: test kept in tests.sqlite ("),
                                 20000);
        // Asks for 100 more committed rows, about two seconds of feeding: stopped at row 80, it
        // waits for 180. That shows commits go on without the server.
        QTRY_VERIFY_WITH_TIMEOUT(!committed.isEmpty()
                                     && committed.last().at(1).toInt() >= rowsAtStop + 100,
                                 20000);

        QVERIFY2(m_server->start(&error), qPrintable(error));
        const int rowsAtRestart = feeder.rows();
        // More rows than had been fed at the restart means that the backlog and newly recorded
        // rows have both arrived.
        QTRY_VERIFY_WITH_TIMEOUT(serverRows(config) > rowsAtRestart, 30000);
        feeder.stop();
        // Read after stop(), so no later timer tick can change it.
        total = feeder.rows();
        QMetaObject::invokeMethod(writer, "finishTest",
                                  Q_ARG(QDateTime, QDateTime::currentDateTimeUtc()));
        TestInfo::State state = TestInfo::State::Recording;
        // The row count comes first because that call fills in state, which the second condition
        // reads.
        QTRY_VERIFY_WITH_TIMEOUT(serverRows(config, &state) == total
                                     && state == TestInfo::State::Finished,
                                 30000);
        QTRY_COMPARE_WITH_TIMEOUT(service.whereKeptText(),
                                  QStringLiteral("Test kept on server 127.0.0.1"), 10000);
    }

    TestArchive server(QStringLiteral("server check"));
    QVERIFY2(server.open(config), qPrintable(server.errorString()));
    const QVector<TestInfo> tests = server.listTests();
    QCOMPARE(tests.size(), 1);
    TestInfo info;
    TestRows rows;
    QVERIFY(server.loadTest(tests.first().id, &info, &rows));
    QCOMPARE(info.specimen.id, QStringLiteral("PG-1"));
    QCOMPARE(rows.size(), total);
    for (int k = 0; k < total; ++k) {
        const TestRows want = rowAt(k);
        QCOMPARE(rows.force[k], want.force[0]);
        QCOMPARE(rows.stretch[k], want.stretch[0]);
        // NaN is not equal to itself, so presence is compared first and the value only where there
        // is one.
        QCOMPARE(std::isnan(rows.forceExt[k]), std::isnan(want.forceExt[0]));
        if (!std::isnan(want.forceExt[0]))
            QCOMPARE(rows.forceExt[k], want.forceExt[0]);
    }
    // Force rises with every row, so the last one is the maximum: 401 rows give 150.0.
    QCOMPARE(info.maxForce, 50.0 + 0.25 * (total - 1));
    server.close();

    // No row was sent twice: the blocks on the server add up to the rows.
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("raw"));
        db.setHostName(m_server->host());
        db.setPort(m_server->port());
        db.setDatabaseName(m_server->database());
        db.setUserName(m_server->user());
        db.setConnectOptions(config.serverConnectOptions());
        QVERIFY2(db.open(), qPrintable(db.lastError().text()));
        QSqlQuery q(db);
        // For 300 rows in blocks of 100, a block stored twice would make the sum 400 and leave
        // fewer distinct first rows than blocks.
        QVERIFY(q.exec(QStringLiteral("SELECT SUM(row_count), COUNT(DISTINCT first_row), COUNT(*), "
                                      "MIN(first_row) FROM row_blocks")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), total);
        QCOMPARE(q.value(1).toInt(), q.value(2).toInt());
        QCOMPARE(q.value(3).toInt(), 0);
        // Closed, the test is repacked on the server; blocks that overlapped
        // (a row sent twice) would have stopped that.
        QCOMPARE(q.value(2).toInt(), 1);
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM tests")) && q.next());
        QCOMPARE(q.value(0).toInt(), 1);
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
}

void TestArchiveServer::serverDownAtStartGetsEverythingLater()
{
    ArchiveConfig config;
    QVERIFY(writeArchiveIni(&config));
    QString error;
    QVERIFY2(m_server->stop(&error), qPrintable(error));
    {
        ArchiveService service(config);
        ArchiveWriter *writer = service.writer();
        QSignalSpy finished(writer, &ArchiveWriter::testFinished);
        QSignalSpy failures(&service, &ArchiveService::failed);
        TestInfo info;
        info.specimen.id = QStringLiteral("PG-2");
        QMetaObject::invokeMethod(writer, "startTest", Q_ARG(TestInfo, info));
        TestRows rows;
        for (int k = 0; k < 500; ++k) {
            const TestRows row = rowAt(k);
            rows.force << row.force;
            rows.stretch << row.stretch;
            rows.forceExt << row.forceExt;
        }
        // Calls to one object are delivered in the order sent, so the rows land between start and
        // finish.
        QMetaObject::invokeMethod(writer, "appendRows", Q_ARG(int, 0), Q_ARG(TestRows, rows));
        QMetaObject::invokeMethod(writer, "finishTest",
                                  Q_ARG(QDateTime, QDateTime::currentDateTimeUtc()));
        // The test must finish in the local file while the server is still down.
        QVERIFY(finished.wait(5000));
        QTRY_COMPARE_WITH_TIMEOUT(service.whereKeptText(),
                                  QStringLiteral("Server 127.0.0.1 not reachable: test kept in "
                                                 "tests.sqlite (500 rows waiting)"),
                                  20000);
        QVERIFY(!failures.isEmpty());
        // The message names the server, never the password.
        QFile passwordFile(m_server->passwordFile());
        QVERIFY(passwordFile.open(QIODevice::ReadOnly));
        // The password is the last field of the colon-separated line; trimming removes the newline
        // that would keep contains() from matching.
        const QByteArray password = passwordFile.readAll().split(':').last().trimmed();
        for (const QList<QVariant> &failure : failures)
            QVERIFY(!failure.first().toString().toUtf8().contains(password));

        QVERIFY2(m_server->start(&error), qPrintable(error));
        QTRY_COMPARE_WITH_TIMEOUT(service.whereKeptText(),
                                  QStringLiteral("Test kept on server 127.0.0.1"), 30000);
    }
    TestInfo::State state = TestInfo::State::Recording;
    // Runs after the service is gone, so the rows and the closed state must already be stored on
    // the server.
    QCOMPARE(serverRows(config, &state), 500);
    QCOMPARE(state, TestInfo::State::Finished);

    // A second start finds the server up to date and sends nothing again.
    {
        ArchiveService service(config);
        QTRY_COMPARE_WITH_TIMEOUT(service.whereKeptText(),
                                  QStringLiteral("Test kept on server 127.0.0.1"), 30000);
    }
    TestArchive server(QStringLiteral("server check"));
    QVERIFY(server.open(config));
    // A second copy sent by the new service would show up here as a second test.
    QCOMPARE(server.listTests().size(), 1);
}

// The test server speaks no TLS: a file that asks for a checked TLS link is
// refused by libpq before any password is sent, with a reason to show.
void TestArchiveServer::sslModeOfTheFileReachesTheServer()
{
    QFile ini(m_dir->filePath(QStringLiteral("archive.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    // Appended to the end, so the setting falls into the last group of the generated text.
    ini.write(m_server->archiveIni(m_server->passwordFile()) + "sslmode=verify-full\n");
    ini.close();
    ArchiveConfig config;
    QString error;
    QVERIFY2(ArchiveConfig::load(m_dir->path(), &config, &error), qPrintable(error));
    TestArchive archive(QStringLiteral("tls"));
    QVERIFY(!archive.open(config));
    QVERIFY2(archive.errorString().contains(QStringLiteral("SSL")), qPrintable(archive.errorString()));
}

QTEST_MAIN(TestArchiveServer)
#include "tst_archiveserver.moc"
