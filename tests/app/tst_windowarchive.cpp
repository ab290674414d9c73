/*
 * Drives the main window against a simulated bench and checks what reaches the test archive, the
 * recovery prompt and the all-channel export. A test queues its answers to modal dialogs, works
 * the window through its own buttons and actions, then reads the archive in the working folder and
 * compares it with a copy of the window's series. Answers have to be queued before the action that
 * opens a dialog. Recording, archiving and exporting finish through the event loop, so results are
 * polled or awaited with a signal spy.
 */
#include "mainwindow.h"

#include "amsframe.h"
#include "ads.h"
#include "archivetestdata.h"
#include "benchconstants.h"
#include "benchsession.h"
#include "benchsimfixture.h"
#include "dataexport.h"
#include "livecurve.h"
#include "liveresults.h"
#include "modalanswerer.h"
#include "scopedworkdir.h"
#include "settings.h"
#include "testactions.h"
#include "testarchive.h"
#include "testrecorder.h"
#include "windowsuite.h"

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

// A field of the all-channel file: "%g" with six digits, empty when missing.
QString field(double value)
{
    // QString::number uses the C locale, so the decimal point does not depend on the machine:
    // 1234.5678 becomes "1234.57". Without the NaN test the text would be "nan" instead of an
    // empty column.
    return std::isnan(value) ? QString() : QString::number(value, 'g', 6);
}

}

// Slots ending in _data feed rows to the slot of the same name, and init() and cleanup() run
// around every row, so each starts with a newly set up bench.
class TestWindowArchive : public WindowSuite
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void recordingLandsInTheArchiveRowByRow();
    void clearDataFinishesOneTestAndStartsTheNext();
    void tensionDiameterBecomesD0();
    void specimenCarriesOverARestart();
    void resultsAreKeptWithTheTest();
    void recoveryOffer_data();
    void recoveryOffer();
    void exportAllChannelsWhateverTheView_data();
    void exportAllChannelsWhateverTheView();

private:
    void openWindow();
    // Records with the start button until `rows` more rows are in, the last one read.
    void recordRows(int rows);
    void clearData(int button);
    // The window's series as the archive keeps them.
    TestRows windowRows() const;
    QVector<TestInfo> archivedTests();
    TestRows archivedRows(qint64 id, TestInfo *info);

    // Replaced in init() for every test and kept until the window is closed.
    std::unique_ptr<ModalAnswerer> m_answerer;
};

void TestWindowArchive::init()
{
    // The export test expects the 77 back as the last external force, so the two numbers change
    // together. If the set-up fails, the function returns here and QtTest skips the test itself.
    QVERIFY(setUpBench(250, 1164, 77));
    m_answerer.reset(new ModalAnswerer);
}

void TestWindowArchive::cleanup()
{
    // The window goes first, while the answerer still exists, and the bench it talks to goes last.
    closeWindow();
    m_answerer.reset();
    tearDown();
}

void TestWindowArchive::openWindow()
{
    // The qualified name is needed: this function hides the base one, and a plain call would
    // recurse without end.
    WindowSuite::openWindow();
    m_window->show();
}


// Precondition: no recording is running. The same button starts and stops, so on a running
// recording the first click would stop it.
void TestWindowArchive::recordRows(int rows)
{
    QPushButton *button = m_window->findChild<QPushButton *>("pB_startGraph");
    QVERIFY(!m_window->graph_running);
    // Counted from the rows already there: with 8 rows in and 3 asked for, the wait is for 11.
    // More may arrive before the stop, so callers read the real size afterwards instead of
    // assuming this number.
    const int target = m_window->force.size() + rows;
    button->click();
    // A new row can be in the series before its force is read, and holds NaN until then. Stopping
    // only on a read value keeps the last row complete.
    QTRY_VERIFY(m_window->force.size() >= target && !std::isnan(m_window->force.last()));
    button->click();
}

void TestWindowArchive::clearData(int button)
{
    // Queued before the click, because click() returns only once the dialog it opens has been
    // answered. That is also why the queue can be checked straight afterwards.
    m_answerer->enqueue(ModalAnswerer::pressButton(button));
    m_window->findChild<QPushButton *>("pB_clearData")->click();
    QCOMPARE(m_answerer->pending(), 0);
}

// Returns copies, so a result taken before the data is cleared or the window closed can still be
// compared with the archive.
TestRows TestWindowArchive::windowRows() const
{
    TestRows rows;
    rows.force = m_window->force.toVector();
    rows.stretch = m_window->stretch.toVector();
    rows.forceExt = m_window->force_ext.toVector();
    return rows;
}

// Reads the working folder and not the window, so it also serves after closeWindow(). Polling
// callers use value(0), which gives a default TestInfo while the list is empty, where at(0) would
// assert.
QVector<TestInfo> TestWindowArchive::archivedTests()
{
    return ArchiveTestData::list(m_dir->path());
}

TestRows TestWindowArchive::archivedRows(qint64 id, TestInfo *info)
{
    return ArchiveTestData::read(m_dir->path(), id, info);
}

void TestWindowArchive::recordingLandsInTheArchiveRowByRow()
{
    openWindow();
    QLabel *status = m_window->findChild<QLabel *>("archiveStatus");
    QVERIFY(status);
    QTRY_COMPARE(status->text(), QString("Test kept in tests.sqlite"));

    QPushButton *button = m_window->findChild<QPushButton *>("pB_startGraph");
    button->click();
    // Rows reach the file while the recording runs, not only at its end.
    QTRY_VERIFY_WITH_TIMEOUT(archivedTests().value(0).rows >= 25, 10000);
    QCOMPARE(archivedTests().value(0).state, TestInfo::State::Recording);
    QVERIFY(m_window->graph_running);
    // The newest row may still lack its force; stopping now would leave the comparison below with
    // an incomplete last row.
    QTRY_VERIFY(!std::isnan(m_window->force.last()));
    button->click();

    const int rows = m_window->force.size();
    // The last rows reach the file after the stop, so the archive gets three seconds to catch up
    // with the window.
    QTRY_COMPARE_WITH_TIMEOUT(archivedTests().value(0).rows, rows, 3000);
    const QVector<TestInfo> tests = archivedTests();
    QCOMPARE(tests.size(), 1);
    QCOMPARE(m_window->recorder()->currentTestId(), tests.at(0).id);
    TestInfo info;
    const TestRows archived = archivedRows(tests.at(0).id, &info);
    // Value for value, the missing ones missing: the external sensor was not read.
    const QString difference = ArchiveTestData::difference(archived, windowRows());
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    QVERIFY(std::isnan(archived.forceExt.at(0)));
    QCOMPARE(info.bench, QString::fromStdString(Ams::formatNetId(simulator().netId())));
    QCOMPARE(info.programVersion, QString("0.0.6"));
    QCOMPARE(info.calibration.internal_kerroin, -1.0);
    QCOMPARE(info.calibration.external_kerroin, 1.0);
    QCOMPARE(info.calibration.kulmakerroin, 1.0);
    QCOMPARE(info.maxForce, 250.0);
    // Stopping the recording does not end the test. It stays open for more rows until the data is
    // cleared or the window closes.
    QVERIFY(!info.ended.isValid());
}

void TestWindowArchive::clearDataFinishesOneTestAndStartsTheNext()
{
    openWindow();
    m_answerer->enqueue([](QWidget *dialog) {
        dialog->findChild<QLineEdit *>("lE_specimenId")->setText("S-0042");
        dialog->findChild<QLineEdit *>("lE_material")->setText("S355");
        // pressButton() returns a callable, which is run here on the dialog just filled in.
        ModalAnswerer::pressButton(QDialogButtonBox::Ok)(dialog);
    });
    // The dialog opens once the methods and series are read.
    m_window->findChild<QAction *>("actionSpecimen")->trigger();
    QTRY_COMPARE(m_window->recorder()->specimen().id, QString("S-0042"));

    recordRows(5);
    // The change belongs to the first row recorded after it: with rows 0 to 4 in, the size is 5
    // and so is the expected row.
    const int changedAt = m_window->force.size();
    // A constant stored through the window while measuring, with its reason.
    m_answerer->enqueue(ModalAnswerer::acceptText("new load cell"));
    // Written in the middle of a test, the value is logged as a change and the test keeps its
    // starting factor of 1.0. The next test starts with 2.5 and an empty change list.
    m_window->writesettings("external_kerroin", 2.5);
    recordRows(3);
    clearData(QMessageBox::No);
    // Answering No must leave both the window's rows and the recorder's count as they were.
    QCOMPARE(m_window->recorder()->rowCount(), m_window->force.size());
    // Taken before the Yes below, which empties the window's series.
    const TestRows first = windowRows();
    // The spy has to exist before the click. wait() looks for an emission after it is called, so
    // this relies on testFinished arriving through the event loop once clearData() has returned.
    QSignalSpy finished(m_window->recorder(), &TestRecorder::testFinished);
    clearData(QMessageBox::Yes);
    QVERIFY(finished.wait());
    // The next specimen counts on from the last number with its zeros kept, S-0042 to S-0043, and
    // inherits the material.
    QCOMPARE(m_window->recorder()->specimen().id, QString("S-0043"));
    QCOMPARE(m_window->recorder()->specimen().material, QString("S355"));

    recordRows(4);
    const TestRows second = windowRows();
    // Closing finishes the second test, so the archive is read only after this.
    closeWindow();

    const QVector<TestInfo> tests = archivedTests();
    QCOMPARE(tests.size(), 2);
    TestInfo info;
    QString difference = ArchiveTestData::difference(archivedRows(tests.at(0).id, &info), first);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    QCOMPARE(info.state, TestInfo::State::Finished);
    QCOMPARE(info.specimen.id, QString("S-0042"));
    QCOMPARE(info.calibration.external_kerroin, 1.0);
    QCOMPARE(info.calibrationChanges.size(), 1);
    QCOMPARE(info.calibrationChanges.at(0).row, changedAt);
    QCOMPARE(info.calibrationChanges.at(0).key, QString("external_kerroin"));
    QCOMPARE(info.calibrationChanges.at(0).value, 2.5);

    difference = ArchiveTestData::difference(archivedRows(tests.at(1).id, &info), second);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    QCOMPARE(info.state, TestInfo::State::Finished); // finished at exit
    QCOMPARE(info.specimen.id, QString("S-0043"));
    QCOMPARE(info.calibration.external_kerroin, 2.5);
    QVERIFY(info.calibrationChanges.isEmpty());
}

void TestWindowArchive::tensionDiameterBecomesD0()
{
    openWindow();
    // The prompt takes a diameter, from which the window works out the area: π × 12.5² / 4 =
    // 122.718463.
    m_answerer->enqueue(ModalAnswerer::acceptDouble(12.5));
    m_window->findChild<QCheckBox *>("checkBox_3")->setChecked(true);
    QCOMPARE(m_answerer->pending(), 0);
    // The prompt works as before.
    QVERIFY(qAbs(m_window->cross_section - 122.718463) < 1e-6);
    const Specimen round = m_window->recorder()->specimen();
    QCOMPARE(round.shape, Specimen::Shape::Round);
    QCOMPARE(round.d0, 12.5);

    m_answerer->enqueue(ModalAnswerer::reject());
    // Unchecked first, since setChecked(true) on a box already checked signals nothing and would
    // bring up no prompt.
    m_window->findChild<QCheckBox *>("checkBox_3")->setChecked(false);
    m_window->findChild<QCheckBox *>("checkBox_3")->setChecked(true);
    QCOMPARE(m_window->recorder()->specimen().d0, 12.5); // a cancelled prompt changes nothing

    recordRows(2);
    closeWindow();
    const QVector<TestInfo> tests = archivedTests();
    QCOMPARE(tests.size(), 1);
    QCOMPARE(tests.at(0).specimen.d0, 12.5);
    QCOMPARE(tests.at(0).specimen.shape, Specimen::Shape::Round);
}

void TestWindowArchive::specimenCarriesOverARestart()
{
    openWindow();
    Specimen specimen;
    specimen.id = QStringLiteral("S-0042");
    specimen.material = QStringLiteral("S355");
    specimen.d0 = 10;
    specimen.gaugeLength = 50;
    m_window->recorder()->setSpecimen(specimen);
    recordRows(3);
    closeWindow();

    openWindow();
    // Polled because the specimen of the earlier run is not there at once when the window opens.
    QTRY_COMPARE(m_window->recorder()->specimen().id, QString("S-0043"));
    QCOMPARE(m_window->recorder()->specimen().material, QString("S355"));
    QCOMPARE(m_window->recorder()->specimen().d0, 10.0);
    QCOMPARE(m_window->recorder()->specimen().gaugeLength, 50.0);
    recordRows(2);
    closeWindow();
    const QVector<TestInfo> tests = archivedTests();
    QCOMPARE(tests.size(), 2);
    QCOMPARE(tests.at(0).specimen.id, QString("S-0042"));
    QCOMPARE(tests.at(1).specimen.id, QString("S-0043"));
}

void TestWindowArchive::resultsAreKeptWithTheTest()
{
    openWindow();
    Specimen specimen;
    specimen.id = QStringLiteral("S-0100");
    specimen.d0 = 10;
    specimen.gaugeLength = 50;
    m_window->recorder()->setSpecimen(specimen);
    LiveResults *live = m_window->session()->liveResults();
    QVERIFY(live);
    // Checked without waiting: a specimen set on the recorder reaches the live results within the
    // same call.
    QCOMPARE(live->specimen().d0, 10.0);

    recordRows(10);
    // The id stays at zero or below until the archive has taken the test in, so it is read only
    // after this wait.
    QTRY_VERIFY(m_window->recorder()->currentTestId() > 0);
    const qint64 id = m_window->recorder()->currentTestId();
    QCOMPARE(live->testId(), id);
    // Stored once the recording has stopped, under the test's id.
    QByteArray json;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            // The lambda runs anew at each poll and opens an archive connection of its own, apart
            // from the window's. An open or load that fails just means another try until the five
            // seconds are up.
            TestArchive archive(QStringLiteral("check"));
            return archive.openLocal(ArchiveConfig::local(m_dir->path()))
                && archive.loadResults(id, &json) && !json.isEmpty();
        }(),
        5000);
    QVERIFY2(json.startsWith('{'), json.constData());

    // The next test's specimen reaches the results as well.
    clearData(QMessageBox::Yes);
    QCOMPARE(live->specimen().id, QString("S-0101"));
}

void TestWindowArchive::recoveryOffer_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("Yes opens it") << int(QMessageBox::Yes);
    QTest::newRow("No leaves the window empty") << int(QMessageBox::No);
}

void TestWindowArchive::recoveryOffer()
{
    QFETCH(int, answer);
    const ArchiveConfig config = ArchiveConfig::local(m_dir->path());
    // The unclosed test is written before any window exists, as an interrupted run would have left
    // it.
    TestInfo left;
    left.started = QDateTime(QDate(2026, 12, 21), QTime(22, 15, 30), Qt::UTC);
    left.specimen.id = QStringLiteral("S-0007");
    const TestRows rows = ArchiveTestData::rows(40);
    const qint64 id = ArchiveTestData::write(config, left, rows, false);
    QVERIFY(id > 0);
    // A finished test is not offered.
    QVERIFY(ArchiveTestData::write(config, left, ArchiveTestData::rows(3), true) > 0);

    QStringList asked;
    // The question comes up by itself after the window opens, so its answer must already be
    // queued.
    m_answerer->enqueue(ModalAnswerer::recordAndPress(&asked, answer));
    openWindow();
    TestActions *actions = m_window->findChild<TestActions *>();
    QVERIFY(actions);
    QSignalSpy done(actions, &TestActions::recoveryDone);
    QVERIFY(done.wait());
    // The start is stored in UTC but shown in local time, so the expected text is converted to
    // hold in any time zone.
    const QString date = left.started.toLocalTime().toString("yyyy-MM-dd HH:mm:ss");
    QCOMPARE(asked, QStringList("Recover recording?: A recording from " + date
                                + " with 40 rows was not closed. Open it?"));

    if (answer == QMessageBox::Yes) {
        const QString difference = ArchiveTestData::difference(windowRows(), rows);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        QCOMPARE(m_window->time.size(), 40);
        // Rows lie 0.02 s apart, and the last of 40 is row 39: 39 × 0.02 = 0.78.
        QVERIFY(qFuzzyCompare(m_window->time.last(), 0.78));
        QCOMPARE(m_window->tension.size(), 40);
        // Force starts at 10 and rises by 1 a row, so the largest value present is row 38's, 48.
        QCOMPARE(m_window->maxforce, 10.0 + 38); // row 39 is missing
        QCOMPARE(m_window->force_curve->dataSize(), size_t(40));
        // Row 1 has force 10 + 1 = 11. Its x of 0.01 is the stretch, as its time would be 0.02.
        QCOMPARE(m_window->force_curve->sample(1), QPointF(0.01, 11));
    } else {
        QVERIFY(m_window->force.isEmpty());
        QCOMPARE(m_window->force_curve->dataSize(), size_t(0));
    }
    // Recovered either way, and not offered again.
    TestInfo info;
    archivedRows(id, &info);
    QCOMPARE(info.state, TestInfo::State::Recovered);
    closeWindow();
    openWindow();
    QSignalSpy again(m_window->findChild<TestActions *>(), &TestActions::recoveryDone);
    // No answer is queued this time. The signal comes even with nothing to offer, and waiting for
    // it ensures the check has run before the questions are counted.
    QVERIFY(again.wait());
    QCOMPARE(asked.size(), 1);
}

void TestWindowArchive::exportAllChannelsWhateverTheView_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::addColumn<bool>("timeOnX");

    QTest::newRow("no suffix, stretch on x") << "run" << "run.csv" << false;
    QTest::newRow("no suffix, time on x") << "run" << "run.csv" << true;
    QTest::newRow("own suffix") << "run.dat" << "run.dat" << true;
}

void TestWindowArchive::exportAllChannelsWhateverTheView()
{
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QFETCH(bool, timeOnX);

    openWindow();
    m_window->findChild<QCheckBox *>("checkBox_2")->setChecked(timeOnX);
    recordRows(3);
    // The external sensor from here on: its column starts empty.
    m_window->findChild<QCheckBox *>("checkBox")->setChecked(true);
    recordRows(3);
    // recordRows() waits for the internal force only, so the external reading gets its own wait
    // before the rows are copied.
    QTRY_VERIFY(!std::isnan(m_window->force_ext.last()));
    const TestRows rows = windowRows();

    TestActions *actions = m_window->findChild<TestActions *>();
    QSignalSpy exported(actions, &TestActions::allChannelsExported);
    m_answerer->enqueue(ModalAnswerer::acceptFile(m_dir->filePath(typed)));
    m_window->findChild<QAction *>("actionExport_test_all_channels")->trigger();
    QVERIFY(exported.wait());
    // The signal carries the path written, with .csv added when none was typed, and then whether
    // the export succeeded.
    QCOMPARE(exported.first().at(0).toString(), m_dir->filePath(written));
    QVERIFY(exported.first().at(1).toBool());

    QFile file(m_dir->filePath(written));
    // Opened without QIODevice::Text, which would turn the "\r\n" compared below into "\n" on
    // reading.
    QVERIFY(file.open(QIODevice::ReadOnly));
    QStringList want{"Time[s];Force[N];Stretch[mm];ExtForce[N]"};
    // A missing value leaves its column empty but keeps the separator, so a row without an
    // external force ends in ";".
    for (int i = 0; i < rows.size(); ++i)
        want << QStringList({field(rows.timeOf(i)), field(rows.force.at(i)),
                             field(rows.stretch.at(i)), field(rows.forceExt.at(i))})
                    .join(';');
    QCOMPARE(QString::fromLatin1(file.readAll()), want.join("\r\n") + "\r\n");
    // These two make sure the compared file held both cases, an empty external column at the start
    // and a filled one at the end.
    QVERIFY(std::isnan(rows.forceExt.at(0)));
    QCOMPARE(rows.forceExt.last(), 77.0);
}

// The class is declared in a .cpp file, so its moc output has to be included here, after the
// declaration.
QTEST_MAIN(TestWindowArchive)
#include "tst_windowarchive.moc"
