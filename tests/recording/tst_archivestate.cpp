/*
 * Breaks the archive under a running TestRecorder, a real PostgreSQL server or the local
 * tests.sqlite, and reads what the recorder says about it. RowFeeder hands over rows from a timer,
 * so the checks depend on the event loop, which the QTRY macros keep running while they wait. Each
 * test waits for a failure text with its count of waiting rows, sees that count grow, mends the
 * cause and waits for the plain text to come back. Only then is the recorder destroyed and the
 * archive read separately, to compare it with what was fed.
 */
#include "testrecorder.h"

#include "archivetestdata.h"
#include "fulldisk.h"
#include "postgresserver.h"
#include "scopedworkdir.h"
#include "testarchive.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <QtTest>

#include <clocale>
#include <memory>

namespace {

// Hands the recorder a row every 20 ms, as the window's ticks do.
class RowFeeder : public QObject
{
public:
    // The recorder is borrowed, so it must live for as long as the timer runs. The 20000 rows last
    // 400 s at 20 ms each, well beyond the roughly 100 s to which the waits of the longest test
    // add up.
    explicit RowFeeder(TestRecorder *recorder) : m_recorder(recorder), m_rows(ArchiveTestData::rows(20000))
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            m_recorder->appendRow(m_rows.force.at(m_fed), m_rows.stretch.at(m_fed),
                                  m_rows.forceExt.at(m_fed));
            // Counted after the row is handed over: m_fed is both the number of rows given and the
            // index of the next one.
            ++m_fed;
        });
        m_timer.start(20);
    }
    // To be called before the recorder is destroyed; a later tick would use a dangling pointer. It
    // also fixes fed() for the comparison with the archive.
    void stop() { m_timer.stop(); }
    int fed() const { return m_fed; }

private:
    TestRecorder *m_recorder;
    TestRows m_rows;
    QTimer m_timer;
    int m_fed = 0;
};

// N of "… (N rows waiting)" at the end of the text; -1 without.
int rowsWaiting(const QString &text)
{
    // Anchored at the end of the text: "… (57 rows waiting)" gives 57, while "Test kept in
    // tests.sqlite" gives -1 and so fails every check for more than some number of rows.
    static const QRegularExpression waiting(QStringLiteral("\\((\\d+) rows waiting\\)$"));
    const QRegularExpressionMatch match = waiting.match(text);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    // Truncating matters when the password file is written a second time: nothing of the earlier
    // content may remain behind the new one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
        return false;
    file.close();
    // libpq reads a password file only when no one else can.
    return file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
}

// A file that cannot be opened gives the same empty array as an empty one, so callers that need
// the content check for that.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Rows of the one test the server has; -1 when it cannot be read.
int serverRows(const ArchiveConfig &config)
{
    // Reads over a connection of its own, independent of the recorder. Two tests on the server
    // also give -1, so rows split over a second test cannot pass as a match with fed().
    TestArchive server(QStringLiteral("server rows"));
    if (!server.open(config))
        return -1;
    const QVector<TestInfo> tests = server.listTests();
    return tests.size() == 1 ? tests.first().rows : -1;
}

}

// What the recorder says about the archive, for the window's status bar,
// while the real archive fails and recovers under it.
class tst_ArchiveState : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void refusedLogInIsSaidUntilMended_data();
    void refusedLogInIsSaidUntilMended();
    void heldLockShowsTheRowsWaiting();
    void fullDiskIsSaidUntilThereIsRoomAgain();
    void testsWaitForRoomAndKeepEveryRow_data();
    void testsWaitForRoomAndKeepEveryRow();

private:
    bool startServer();
    // The name has a space in it, so the path must survive both archive.ini and libpq. Nothing is
    // created here: a test writes the file or leaves it out.
    QString passwordFile() const { return m_dir->filePath(QStringLiteral("bench password")); }

    // In the order of their creation: the recorder works in the directory and talks to the server,
    // so it has to go first.
    std::unique_ptr<ScopedWorkDir> m_dir;
    std::unique_ptr<PostgresServer> m_server;
    std::unique_ptr<TestRecorder> m_recorder;
};

void tst_ArchiveState::initTestCase()
{
    // libpq's own words, which the checks read, follow the locale.
    std::setlocale(LC_MESSAGES, "C");
}

// Makes no recorder yet, because archive.ini and the password file must be in place before one is
// constructed.
void tst_ArchiveState::init()
{
    m_dir.reset(new ScopedWorkDir);
}

// Runs after a failed check as well, when a test returned early with its recorder and server still
// alive.
void tst_ArchiveState::cleanup()
{
    m_recorder.reset();
    m_server.reset();
    m_dir.reset();
}

// A server, named in archive.ini with the bench's own password file.
bool tst_ArchiveState::startServer()
{
    m_server.reset(new PostgresServer);
    QString error;
    // The reason is printed here, since the caller's QVERIFY shows only that startServer()
    // returned false.
    if (!m_server->start(&error)) {
        qWarning("%s", qPrintable(error));
        return false;
    }
    return writeFile(m_dir->filePath(QStringLiteral("archive.ini")),
                     m_server->archiveIni(passwordFile()));
}

void tst_ArchiveState::refusedLogInIsSaidUntilMended_data()
{
    QTest::addColumn<bool>("fileThere");
    QTest::addColumn<QString>("said");
    QTest::addColumn<QString>("detail");
    QTest::newRow("wrong password")
        << true << QStringLiteral("log-in refused, check the password in \"bench password\"")
        << QStringLiteral("password authentication failed for user \"tensimo\"");
    // Without a file libpq has no password to offer, so its own words differ from those for a
    // wrong one.
    QTest::newRow("no password file")
        << false << QStringLiteral("password file \"bench password\" (passfile in archive.ini) cannot be read")
        << QStringLiteral("no password supplied");
}

void tst_ArchiveState::refusedLogInIsSaidUntilMended()
{
    QFETCH(bool, fileThere);
    QFETCH(QString, said);
    QFETCH(QString, detail);
    QVERIFY(startServer());
    // Kept as raw bytes, both as the pattern for the wrong file and to mend the log-in later.
    const QByteArray right = readFile(m_server->passwordFile());
    QVERIFY(!right.isEmpty());
    // The password is the last field of a password file line, so the cut after the last colon
    // keeps the fields that select the entry: "h:5432:d:u:abc" becomes "h:5432:d:u:wrong". The
    // entry still matches and the server gets to refuse it.
    if (fileThere)
        QVERIFY(writeFile(passwordFile(), right.left(right.lastIndexOf(':') + 1) + "wrong\n"));

    m_recorder.reset(new TestRecorder(m_dir->path()));
    // Had archive.ini been ignored, the recorder would use the local file and the waits below
    // would only time out.
    QVERIFY(m_recorder->config().usesServer());
    RowFeeder feeder(m_recorder.get());
    QTRY_VERIFY_WITH_TIMEOUT(rowsWaiting(m_recorder->whereKept()) >= 50, 20000);
    const QString text = m_recorder->whereKept();
    QVERIFY2(text.startsWith(QStringLiteral("Server 127.0.0.1: ")) && text.contains(said)
                 && text.contains(QStringLiteral("(passfile in archive.ini)"))
                 && text.contains(QStringLiteral(": test kept in tests.sqlite (")),
             qPrintable(text));
    // The server did answer, if only to refuse, so the text must not blame the connection.
    QVERIFY2(!text.contains(QStringLiteral("reachable")), qPrintable(text));
    // The server's own words, for the label's tooltip.
    QVERIFY2(m_recorder->whereKeptDetail().contains(detail), qPrintable(m_recorder->whereKeptDetail()));
    // The count follows the rows that come.
    const int before = rowsWaiting(text);
    QTRY_VERIFY_WITH_TIMEOUT(rowsWaiting(m_recorder->whereKept()) > before, 10000);

    // Only the file changes; the recorder is not told, so it has to find the right password by
    // trying again.
    QVERIFY(writeFile(passwordFile(), right));
    QTRY_COMPARE_WITH_TIMEOUT(m_recorder->whereKept(), QStringLiteral("Test kept on server 127.0.0.1"),
                              20000);
    QCOMPARE(m_recorder->whereKeptDetail(), QString());
    feeder.stop();
    // Copied while the recorder still exists, as the server is read after it is gone.
    const ArchiveConfig config = m_recorder->config();
    // The server's rows are compared at once, without a wait, so this relies on the destructor
    // having delivered what was still pending.
    m_recorder.reset();
    QCOMPARE(serverRows(config), feeder.fed());
}

// A second connection holds the table of rows, so the upload's inserts wait.
void tst_ArchiveState::heldLockShowsTheRowsWaiting()
{
    QVERIFY(startServer());
    QVERIFY(writeFile(passwordFile(), readFile(m_server->passwordFile())));
    m_recorder.reset(new TestRecorder(m_dir->path()));
    RowFeeder feeder(m_recorder.get());
    // Both conditions are needed: rows have been fed and the upload is known to work, so what
    // follows is due to the lock alone.
    QTRY_VERIFY_WITH_TIMEOUT(feeder.fed() > 50
                                 && m_recorder->whereKept() == QStringLiteral("Test kept on server 127.0.0.1"),
                             20000);

    const QString name = QStringLiteral("lock holder");
    {
        QSqlDatabase holder = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        holder.setHostName(m_server->host());
        holder.setPort(m_server->port());
        holder.setDatabaseName(m_server->database());
        holder.setUserName(m_server->user());
        // Quoted because libpq would otherwise end the value at a space in the path.
        holder.setConnectOptions(QStringLiteral("passfile='%1'").arg(m_server->passwordFile()));
        QVERIFY2(holder.open(), qPrintable(holder.lastError().text()));
        // A table lock lasts until its transaction ends, and PostgreSQL refuses LOCK TABLE outside
        // one.
        QVERIFY(holder.transaction());
        QSqlQuery lock(holder);
        QVERIFY2(lock.exec(QStringLiteral("LOCK TABLE row_blocks IN ACCESS EXCLUSIVE MODE")),
                 qPrintable(lock.lastError().text()));

        QTRY_VERIFY_WITH_TIMEOUT(rowsWaiting(m_recorder->whereKept()) > 0, 20000);
        const QString text = m_recorder->whereKept();
        QVERIFY2(text.startsWith(QStringLiteral("Server 127.0.0.1 has not answered since "))
                     && text.contains(QStringLiteral(": test kept in tests.sqlite (")),
                 qPrintable(text));
        // The same starting count serves both later checks, so the change from silence to a stated
        // reason must not start the count afresh. 25 rows are about half a second of feeding.
        const int before = rowsWaiting(text);
        QTRY_VERIFY_WITH_TIMEOUT(rowsWaiting(m_recorder->whereKept()) > before + 25, 10000);
        // Held longer than the upload waits for a lock: the server's reason, and the rows still counted.
        QTRY_VERIFY_WITH_TIMEOUT(m_recorder->whereKept().startsWith(
                                     QStringLiteral("Server 127.0.0.1 cannot take the tests (")),
                                 30000);
        const QString refused = m_recorder->whereKept();
        QVERIFY2(refused.contains(QStringLiteral("lock timeout")) && rowsWaiting(refused) > before + 25,
                 qPrintable(refused));

        // Ends the transaction and with it the lock; the waiting rows should now go through
        // without any call to the recorder.
        QVERIFY(holder.rollback());
        QTRY_COMPARE_WITH_TIMEOUT(m_recorder->whereKept(),
                                  QStringLiteral("Test kept on server 127.0.0.1"), 20000);
        holder.close();
    }
    // The connection and its query went out of scope with the block; removing a connection still
    // in use makes Qt warn and breaks its queries.
    QSqlDatabase::removeDatabase(name);
    feeder.stop();
    const ArchiveConfig config = m_recorder->config();
    m_recorder.reset();
    QCOMPARE(serverRows(config), feeder.fed());
}

// A file size limit fails the archive's writes as a full disk does.
void tst_ArchiveState::fullDiskIsSaidUntilThereIsRoomAgain()
{
    // With no archive.ini in the directory the recorder keeps the test in the local file.
    m_recorder.reset(new TestRecorder(m_dir->path()));
    RowFeeder feeder(m_recorder.get());
    QTRY_VERIFY_WITH_TIMEOUT(feeder.fed() > 50 && ArchiveTestData::list(m_dir->path()).value(0).rows > 0,
                             10000);
    QCOMPARE(m_recorder->whereKept(), QStringLiteral("Test kept in tests.sqlite"));
    {
        // The limit holds for this block only; leaving it is what makes room again.
        FullDisk full;
        QVERIFY(full.isFull());
        QTRY_VERIFY_WITH_TIMEOUT(rowsWaiting(m_recorder->whereKept()) > 0, 10000);
        const QString text = m_recorder->whereKept();
        QVERIFY2(text.startsWith(QStringLiteral("Rows cannot be written to \"tests.sqlite\": ")),
                 qPrintable(text));
        QVERIFY(!m_recorder->lossReason().isEmpty());
        const int before = rowsWaiting(text);
        QTRY_VERIFY_WITH_TIMEOUT(rowsWaiting(m_recorder->whereKept()) > before, 10000);
    }
    QTRY_COMPARE_WITH_TIMEOUT(m_recorder->whereKept(), QStringLiteral("Test kept in tests.sqlite"), 10000);
    QVERIFY(m_recorder->lossReason().isEmpty());
    feeder.stop();
    m_recorder.reset();
    const QVector<TestInfo> tests = ArchiveTestData::list(m_dir->path());
    QCOMPARE(tests.size(), 1);
    TestInfo info;
    const TestRows rows = ArchiveTestData::read(m_dir->path(), tests.first().id, &info);
    // The feeder drew on rows(20000) and this builds rows(fed()), which works because row k is the
    // same whatever the count.
    const QString difference = ArchiveTestData::difference(rows, ArchiveTestData::rows(feeder.fed()));
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void tst_ArchiveState::testsWaitForRoomAndKeepEveryRow_data()
{
    QTest::addColumn<bool>("closeFails");
    QTest::addColumn<QString>("said");
    QTest::newRow("next test cannot start")
        << false << QStringLiteral("The test cannot be stored in \"tests.sqlite\": ");
    QTest::newRow("test cannot be closed") << true << QStringLiteral("The test cannot be closed: ");
}

// A full disk as a test starts or as one is closed: the tests wait in memory,
// and once there is room both are in the archive, finished, with every row.
void tst_ArchiveState::testsWaitForRoomAndKeepEveryRow()
{
    QFETCH(bool, closeFails);
    QFETCH(QString, said);
    m_recorder.reset(new TestRecorder(m_dir->path()));
    std::unique_ptr<RowFeeder> first(new RowFeeder(m_recorder.get()));
    QTRY_VERIFY_WITH_TIMEOUT(first->fed() > 50, 10000);
    first->stop();
    // Every row is on disk before the disk fills, so only the closing or the next test can fail.
    QTRY_COMPARE_WITH_TIMEOUT(ArchiveTestData::list(m_dir->path()).value(0).rows, first->fed(), 10000);

    std::unique_ptr<FullDisk> full;
    // The order picks the failure: full before finishTest() hits the closing; full only once the
    // archive shows the first test as finished hits the start of the second.
    if (closeFails) {
        full.reset(new FullDisk);
        m_recorder->finishTest();
    } else {
        m_recorder->finishTest();
        QTRY_VERIFY_WITH_TIMEOUT(ArchiveTestData::list(m_dir->path()).value(0).state
                                     == TestInfo::State::Finished,
                                 10000);
        full.reset(new FullDisk);
    }
    QVERIFY(full->isFull());
    // Starts again at row 0, so the second test is compared with its own rows from the beginning.
    RowFeeder second(m_recorder.get());
    QTRY_VERIFY_WITH_TIMEOUT(rowsWaiting(m_recorder->whereKept()) > 0, 10000);
    const QString text = m_recorder->whereKept();
    QVERIFY2(text.startsWith(said), qPrintable(text));
    QVERIFY(!m_recorder->lossReason().isEmpty());
    const int before = rowsWaiting(text);
    QTRY_VERIFY_WITH_TIMEOUT(rowsWaiting(m_recorder->whereKept()) > before, 10000);

    full.reset();
    QTRY_COMPARE_WITH_TIMEOUT(m_recorder->whereKept(), QStringLiteral("Test kept in tests.sqlite"), 10000);
    QVERIFY(m_recorder->lossReason().isEmpty());
    // The id stays 0 until the archive has taken the second test in.
    QTRY_VERIFY_WITH_TIMEOUT(m_recorder->currentTestId() != 0, 10000);
    second.stop();
    // finishTest() was called for the first test only; destroying the recorder finishes the
    // second.
    m_recorder.reset();

    const QVector<TestInfo> tests = ArchiveTestData::list(m_dir->path());
    QCOMPARE(tests.size(), 2);
    // In the order the tests were started, which is also how the archive is expected to list them.
    const int fed[] = {first->fed(), second.fed()};
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(tests.at(i).state, TestInfo::State::Finished);
        QCOMPARE(tests.at(i).rows, fed[i]);
        TestInfo info;
        const TestRows rows = ArchiveTestData::read(m_dir->path(), tests.at(i).id, &info);
        const QString difference = ArchiveTestData::difference(rows, ArchiveTestData::rows(fed[i]));
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }
}

QTEST_MAIN(tst_ArchiveState)
#include "tst_archivestate.moc"
