// The window against damaged files of its working folder: it says what is
// wrong and records nothing it could not keep.

#include "mainwindow.h"

#include "ads.h"
#include "archiveservice.h"
#include "archivetestdata.h"
#include "archivewriter.h"
#include "fulldisk.h"
#include "modalanswerer.h"
#include "postgresserver.h"
#include "rowblock.h"
#include "terminationsignals.h"
#include "testactions.h"
#include "testrecorder.h"
#include "windowsuite.h"

#include <QAction>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

#include <limits>

#include <csignal>

// Tests that use the window open it themselves, not in init(), because the files they damage or
// add have to be in the working folder before the window reads them.
class tst_HostileWindow : public WindowSuite
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void unusableConstantRefusesStartGraph_data();
    void unusableConstantRefusesStartGraph();
    void refusedArchiveIniIsSaidAtStart();
    void refusedServerLogInIsSaidUntilMended();
    void liveRecordingOfAnotherProgramIsLeftAlone();
    void damagedRecordingOffered_data();
    void damagedRecordingOffered();
    void terminationSignalFinishesTheTest();
    void exitAsksBeforeWaitingTestsAreLost_data();
    void exitAsksBeforeWaitingTestsAreLost();
    void programEndsNormallyOnTerminationSignals_data();
    void programEndsNormallyOnTerminationSignals();

private:
    // As main() wires it: the window up, closed by the signals, recording.
    void recordAsMainWiresIt(TerminationSignals *termination);
    // The closed window's end: its one test finished with every row it showed.
    void closeAndFindEveryRow();
};

void tst_HostileWindow::init()
{
    QVERIFY(setUpBench(100, 200, 0));
}

void tst_HostileWindow::cleanup()
{
    tearDown();
}

void tst_HostileWindow::unusableConstantRefusesStartGraph_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("refused");
    QTest::newRow("not a number") << "internal_kerroin" << "nan" << true;
    QTest::newRow("infinite") << "external_kerroin" << "inf" << true;
    // 1e308 is a finite number, so a check for NaN and infinity alone would let it through.
    QTest::newRow("beyond any bench") << "kulmakerroin" << "1e308" << true;
    QTest::newRow("negative infinite zero point") << "stretch_sensor_zeropoint" << "-inf" << true;
    // The counterpart of the refused rows: a negative factor is an ordinary calibration and must
    // not be taken for damage.
    QTest::newRow("a usable value") << "internal_kerroin" << "-2.5" << false;
}

void tst_HostileWindow::unusableConstantRefusesStartGraph()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(bool, refused);
    // The temporary QSettings writes its file when it is destroyed at the end of this statement,
    // so the value is on disk before the window opens.
    QSettings(m_dir->filePath(QStringLiteral("settings.ini")), QSettings::IniFormat).setValue(key, value);
    openWindow();
    // With a usable calibration the link must be up, or the window asks first.
    if (!refused)
        QTRY_VERIFY(m_window->ads_object->isLinkUp());

    // The answer is queued before the click, because a modal box keeps click() from returning
    // until somebody has closed it.
    ModalAnswerer answerer;
    QStringList boxes;
    if (refused)
        answerer.enqueue(ModalAnswerer::recordAndPress(&boxes, QMessageBox::Ok));
    QPushButton *start = m_window->findChild<QPushButton *>("pB_startGraph");
    const QString idle = start->text();
    start->click();
    QCOMPARE(m_window->graph_running, !refused);
    if (!refused)
        return;
    QCOMPARE(answerer.answered(), 1);
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes.first().startsWith(QStringLiteral("Start Graph: ")) && boxes.first().contains(key)
                 && boxes.first().contains(QStringLiteral("settings.ini")),
             qPrintable(boxes.first()));
    // A refused start must not leave the button offering to stop a graph that never ran.
    QCOMPARE(start->text(), idle);
}

void tst_HostileWindow::refusedArchiveIniIsSaidAtStart()
{
    QFile ini(m_dir->filePath(QStringLiteral("archive.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[server]\nhost=db.lab.example\ndatabase=t\nuser=u\npassword=hunter2\n");
    ini.close();
    ModalAnswerer answerer;
    QStringList boxes;
    answerer.enqueue(ModalAnswerer::recordAndPress(&boxes, QMessageBox::Ok));
    openWindow();
    QTRY_COMPARE(answerer.answered(), 1);
    // The box has to name the file, the offending key and the archive used instead, but must not
    // repeat the password itself on the screen.
    QVERIFY2(boxes.first().startsWith(QStringLiteral("Archive: \"archive.ini\" is not used: "))
                 && boxes.first().contains(QStringLiteral("password"))
                 && boxes.first().contains(QStringLiteral("tests.sqlite"))
                 && !boxes.first().contains(QStringLiteral("hunter2")),
             qPrintable(boxes.first()));
    const QLabel *status = m_window->findChild<QLabel *>(QStringLiteral("archiveStatus"));
    QVERIFY(status);
    // The box is gone by now; the status bar has to go on saying that the file is ignored.
    QTRY_VERIFY2(status->text().contains(QStringLiteral("archive.ini ignored")), qPrintable(status->text()));
}

// The status bar tells a server that refuses the bench's password from one
// that is not there, with the server's words a hover away, until mended.
void tst_HostileWindow::refusedServerLogInIsSaidUntilMended()
{
    PostgresServer server;
    QString error;
    QVERIFY2(server.start(&error), qPrintable(error));
    QFile right(server.passwordFile());
    QVERIFY(right.open(QIODevice::ReadOnly));
    const QByteArray entry = right.readAll();
    // Rewrites the password file in the working folder. The permissions are narrowed to the owner
    // because libpq ignores a password file on Unix that others may read. The file closes when the
    // lambda returns, so its content is complete for the next log-in.
    const auto writePassword = [this](const QByteArray &content) {
        QFile file(m_dir->filePath(QStringLiteral("pgpass")));
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size()
            && file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    };
    // Only the password, the last field of a pgpass line, is replaced:
    // host:port:database:user:secret becomes host:port:database:user:wrong. The entry still
    // matches the server, so the log-in is refused and not merely left without a password.
    QVERIFY(writePassword(entry.left(entry.lastIndexOf(':') + 1) + "wrong\n"));
    QFile ini(m_dir->filePath(QStringLiteral("archive.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write(server.archiveIni(QStringLiteral("pgpass")));
    ini.close();

    openWindow();
    const QLabel *status = m_window->findChild<QLabel *>(QStringLiteral("archiveStatus"));
    QVERIFY(status);
    QTRY_VERIFY2_WITH_TIMEOUT(
        status->text().startsWith(QStringLiteral(
            "Server 127.0.0.1: log-in refused, check the password in \"pgpass\" (passfile in archive.ini): "
            "test kept in tests.sqlite (")),
        qPrintable(status->text()), 20000);
    QVERIFY2(status->toolTip().contains(QStringLiteral("password authentication failed")),
             qPrintable(status->toolTip()));

    // Nothing tells the window of the mended file. It has to try the log-in again by itself, read
    // the file anew and move to the server within the 20 seconds.
    QVERIFY(writePassword(entry));
    QTRY_COMPARE_WITH_TIMEOUT(status->text(), QStringLiteral("Test kept on server 127.0.0.1"), 20000);
    // The server's old complaint must not stay behind in the tool tip once the log-in has worked.
    QCOMPARE(status->toolTip(), QString());
    // The window ends while its server is still there.
    closeWindow();
}

// Another program on the same folder records: its test is not offered as
// left open by a crash, and so not marked recovered under it.
void tst_HostileWindow::liveRecordingOfAnotherProgramIsLeftAlone()
{
    ArchiveService other(ArchiveConfig::local(m_dir->path()));
    ArchiveWriter *writer = other.writer();
    QSignalSpy committed(writer, &ArchiveWriter::committed);
    // Both calls go to the thread the writer lives in and keep this order, so the test exists
    // before its rows arrive. Waiting for the commit makes sure that the window finds the
    // recording in the file.
    QMetaObject::invokeMethod(writer, "startTest", Q_ARG(TestInfo, TestInfo()));
    QMetaObject::invokeMethod(writer, "appendRows", Q_ARG(int, 0),
                              Q_ARG(TestRows, ArchiveTestData::rows(20)));
    QVERIFY(committed.wait(10000));

    ModalAnswerer answerer;
    QStringList boxes;
    // No question is expected. The answer is queued all the same, so that a wrong question is
    // recorded and fails the test instead of blocking it.
    answerer.enqueue(ModalAnswerer::recordAndPress(&boxes, QMessageBox::No));
    openWindow();
    TestActions *actions = m_window->findChild<TestActions *>();
    QVERIFY(actions);
    // The signal comes at the end of the search for open recordings, also when nothing was
    // offered; without waiting for it, the empty list of boxes would prove nothing.
    QSignalSpy done(actions, &TestActions::recoveryDone);
    QVERIFY(done.wait(20000));
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join(QLatin1Char('\n'))));
    // The window is closed first, so that whatever it writes at its end is seen too. The other
    // service still lives, and its test has to be in the state Recording.
    closeWindow();
    const QVector<TestInfo> tests = ArchiveTestData::list(m_dir->path());
    QCOMPARE(tests.size(), 1);
    QCOMPARE(tests.first().state, TestInfo::State::Recording);
}

void tst_HostileWindow::damagedRecordingOffered_data()
{
    QTest::addColumn<QString>("damage"); // SQL on the archive; ? is a block of absurd values
    QTest::addColumn<int>("offeredRows");
    QTest::addColumn<int>("openedRows"); // -1: not opened, the reason said
    QTest::addColumn<QString>("message");

    // The question repeats the count stored with the test, two thousand million, but opening has
    // to go by the blocks, which hold 40 rows.
    QTest::newRow("row count beyond the blocks")
        << "UPDATE tests SET row_count = 2000000000" << 2000000000 << 40 << "";
    // Here the test's own count of 40 is right and is offered, while the block claims more rows
    // than its data can hold, so opening is refused.
    QTest::newRow("block count beyond its data")
        << "UPDATE row_blocks SET row_count = 268435456" << 40 << -1
        << "The recording cannot be read: Row block at row 0 of test 1 is damaged.";
    // A count below zero is offered as 0 rows, and the recording opens empty.
    QTest::newRow("negative row count") << "UPDATE tests SET row_count = -5" << 0 << 0 << "";
    QTest::newRow("infinite and huge values")
        << "UPDATE row_blocks SET data = ?" << 40 << 40 << "";
}

// A recording a crash left in a damaged file: offered, and either opened
// with what it holds or refused with the reason; never a crash.
void tst_HostileWindow::damagedRecordingOffered()
{
    QFETCH(QString, damage);
    QFETCH(int, offeredRows);
    QFETCH(int, openedRows);
    QFETCH(QString, message);
    const ArchiveConfig config = ArchiveConfig::local(m_dir->path());
    const TestRows rows = ArchiveTestData::rows(40);
    // The id has to be 1, because the expected message in the table names test 1.
    QCOMPARE(ArchiveTestData::write(config, TestInfo(), rows, false), qint64(1));
    {
        // The connection has a name and a block of its own: the database and query objects must be
        // gone before removeDatabase(), or Qt warns that the connection is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("damage"));
        db.setDatabaseName(config.localFile);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.prepare(damage));
        // Only a statement with a placeholder gets a value; binding one to the others would make
        // exec() fail for a wrong number of parameters.
        if (damage.contains(QLatin1Char('?'))) {
            TestRows absurd = rows;
            // One infinite force and one finite but huge stretch in different rows, encoded as a
            // well-formed block, so that the values are absurd and not the format.
            absurd.force[0] = std::numeric_limits<double>::infinity();
            absurd.stretch[1] = 1e308;
            q.addBindValue(RowBlock::encode(absurd, 0, absurd.size()));
        }
        QVERIFY(q.exec());
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("damage"));

    ModalAnswerer answerer;
    QStringList boxes;
    answerer.enqueue(ModalAnswerer::recordAndPress(&boxes, QMessageBox::Yes));
    // A recording that cannot be read brings a second box with the reason, which needs an answer
    // of its own.
    if (openedRows < 0)
        answerer.enqueue(ModalAnswerer::recordAndPress(&boxes, QMessageBox::Ok));
    openWindow();
    TestActions *actions = m_window->findChild<TestActions *>();
    QVERIFY(actions);
    QSignalSpy done(actions, &TestActions::recoveryDone);
    QVERIFY(done.wait(20000));
    QTRY_COMPARE(answerer.answered(), openedRows < 0 ? 2 : 1);
    QVERIFY2(boxes.first().contains(QStringLiteral("with %1 rows").arg(offeredRows)),
             qPrintable(boxes.first()));
    if (openedRows < 0) {
        QCOMPARE(boxes.last(), QStringLiteral("Recover recording?: ") + message);
        QVERIFY(m_window->force.isEmpty());
        return;
    }
    QTRY_COMPARE(m_window->force.size(), openedRows);
    // Written as "not greater" on purpose: comparisons with NaN are false, so a value replaced by
    // NaN passes, where "less or equal" would fail it.
    for (int i = 0; i < openedRows; ++i)
        QVERIFY(!(std::fabs(m_window->force.at(i)) > RowBlock::MaxMagnitude)
                && !(std::fabs(m_window->stretch.at(i)) > RowBlock::MaxMagnitude));
}

// The window is shown because the callers later take its disappearance as the sign that it closed.
// A failed check in here leaves only this helper, so callers have to ask currentTestFailed()
// before they go on.
void tst_HostileWindow::recordAsMainWiresIt(TerminationSignals *termination)
{
    openWindow();
    QTRY_VERIFY(m_window->ads_object->isLinkUp());
    connect(termination, &TerminationSignals::received, m_window.get(), &MainWindow::closeFromOutside);
    m_window->show();
    m_window->findChild<QPushButton *>("pB_startGraph")->click();
    QTRY_VERIFY(m_window->force.size() >= 10);
}

// The row count is taken before closeWindow() ends the window, and is then compared with the count
// the archive keeps.
void tst_HostileWindow::closeAndFindEveryRow()
{
    const int rows = m_window->force.size();
    closeWindow();
    const QVector<TestInfo> tests = ArchiveTestData::list(m_dir->path());
    QCOMPARE(tests.size(), 1);
    QCOMPARE(tests.first().state, TestInfo::State::Finished);
    QCOMPARE(tests.first().rows, rows);
}

// As main() wires it: the signal closes the window, and the window's end
// finishes the running test with its rows.
void tst_HostileWindow::terminationSignalFinishesTheTest()
{
    TerminationSignals termination;
    recordAsMainWiresIt(&termination);
    if (QTest::currentTestFailed())
        return;

    // The handler has run when raise() returns, but the window closes from the event loop, hence
    // the wait in the next line. Without a TerminationSignals object the default action of SIGTERM
    // would end the test program here.
    QCOMPARE(std::raise(SIGTERM), 0);
    QTRY_VERIFY(!m_window->isVisible());
    closeAndFindEveryRow();
}

void tst_HostileWindow::exitAsksBeforeWaitingTestsAreLost_data()
{
    QTest::addColumn<bool>("fromOutside");
    QTest::newRow("Exit") << false;
    QTest::newRow("SIGTERM") << true;
}

// Rows that wait in memory for room on the disk are not dropped without a word.
void tst_HostileWindow::exitAsksBeforeWaitingTestsAreLost()
{
    QFETCH(bool, fromOutside);
    TerminationSignals termination;
    recordAsMainWiresIt(&termination);
    if (QTest::currentTestFailed())
        return;
    TestRecorder *recorder = m_window->recorder();
    ModalAnswerer answerer;
    QStringList boxes;
    {
        // The disk counts as full for as long as this object lives. The end of the block gives the
        // room back, which the second half of the test relies on.
        FullDisk full;
        QVERIFY(full.isFull());
        QTRY_VERIFY(recorder->rowsUnwritten() > 0);
        if (fromOutside) {
            // Nobody to ask: the window ends, and the rows lost are said on stderr.
            QCOMPARE(std::raise(SIGTERM), 0);
            QTRY_VERIFY(!m_window->isVisible());
            QCOMPARE(answerer.answered(), 0);
            // Has to be announced before closeWindow(), which brings the message. QtTest fails the
            // test if the message does not come, so this is a check and not only a silencer.
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression("^Tests that could not be written to \".*tests.sqlite\" "
                                                    "are lost \\(\\d+ rows\\): .+"));
            closeWindow();
            return;
        }
        // No must keep both the window and the waiting rows. The box is answered within trigger(),
        // so the result can be checked right after it.
        answerer.enqueue(ModalAnswerer::recordAndPress(&boxes, QMessageBox::No));
        m_window->findChild<QAction *>("actionExit")->trigger();
        QCOMPARE(answerer.answered(), 1);
        QVERIFY(m_window->isVisible());
        QVERIFY2(boxes.first().startsWith("Exit: Tests that the archive could not take yet wait in memory")
                     && boxes.first().contains(" rows):") && boxes.first().endsWith("Exit anyway?"),
                 qPrintable(boxes.first()));
    }
    // Room again: the rows go in, and Exit ends without a question, the test kept whole.
    QTRY_VERIFY_WITH_TIMEOUT(recorder->unwrittenReason().isEmpty(), 10000);
    // Still one answer in all afterwards: the second Exit must not ask, because no row is waiting
    // any more.
    m_window->findChild<QAction *>("actionExit")->trigger();
    QVERIFY(!m_window->isVisible());
    QCOMPARE(answerer.answered(), 1);
    closeAndFindEveryRow();
}

void tst_HostileWindow::programEndsNormallyOnTerminationSignals_data()
{
    QTest::addColumn<int>("number");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGHUP") << int(SIGHUP);
}

// The program itself: a signal ends it through its own end, never kills it.
void tst_HostileWindow::programEndsNormallyOnTerminationSignals()
{
    QFETCH(int, number);
    QProcess program;
    // The program reads its settings from the folder it is started in, and the bench's files there
    // lead it to the simulator.
    program.setWorkingDirectory(m_dir->path());
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(environment);
    // Taken before the start, so that a higher count can only come from the new program's
    // connection.
    const uint32_t connectsBefore = simulator().counters().portConnects;
    program.start(QStringLiteral(TENSIMO_BINARY), QStringList());
    QVERIFY(program.waitForStarted());
    // Up: its PLC link has registered with the simulator's router.
    QTRY_VERIFY_WITH_TIMEOUT(simulator().counters().portConnects > connectsBefore, 20000);
    // Sent only once the program is up: a signal that came before its handler was installed would
    // kill it by the default action.
    QCOMPARE(kill(pid_t(program.processId()), number), 0);
    QVERIFY(program.waitForFinished(20000));
    // QProcess reports CrashExit for a process killed by a signal, so this tells an orderly end
    // from a mere death.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
}

QTEST_MAIN(tst_HostileWindow)
#include "tst_hostilewindow.moc"
