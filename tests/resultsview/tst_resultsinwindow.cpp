/*
 * Drives a complete main window fed by the simulated bench and checks which results reach its
 * displays, the archive and the live results behind the report. A case saves its settings and
 * opens the window through start(), and recordTest() then pins the sensors, presses the start
 * button and waits for rows. Stored results are read back through a second archive opened on the
 * same directory, so the checks see what was written and not what the window holds in memory. They
 * arrive some time after the click that stops a test, which is why they are polled.
 */
#include "mainwindow.h"

#include "ads.h"
#include "benchconstants.h"
#include "benchsimfixture.h"
#include "archiveconfig.h"
#include "benchsession.h"
#include "liveresults.h"
#include "resultsmenu.h"
#include "dataexport.h"
#include "modalanswerer.h"
#include "resultsettings.h"
#include "scopedworkdir.h"
#include "settings.h"
#include "testarchive.h"
#include "testrecorder.h"
#include "windowsuite.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLCDNumber>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <memory>

// The results entries in the real window, against the bench simulator.
class tst_ResultsInWindow : public WindowSuite
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void testMenuEndsWithTheResults();
    void stopsAtTheBreak_data();
    void stopsAtTheBreak();
    void storedResultsFollowTheSpecimen();
    void clearedDuringTheFinalComputation();
    void rectangularSpecimenHasOneCrossSection();

private:
    void start(bool stopAtBreak);
    // A test's results as the archive holds them; empty while there are none.
    QJsonObject storedResults(qint64 id) const;
    // Records with the force and stretch pinned until the archive numbers the test.
    qint64 recordTest(int forceRaw, int stretchRaw);
    QPushButton *startButton() const { return m_window->findChild<QPushButton *>("pB_startGraph"); }

};

void tst_ResultsInWindow::init()
{
    QVERIFY(setUpBench(0, 0, 0));
}

void tst_ResultsInWindow::cleanup()
{
    tearDown();
}

// The setting is saved before the window opens because nothing hands stopAtBreak to the window
// directly.
void tst_ResultsInWindow::start(bool stopAtBreak)
{
    ResultSettings settings;
    settings.stopAtBreak = stopAtBreak;
    QVERIFY(settings.save());
    openWindow();
}

QJsonObject tst_ResultsInWindow::storedResults(qint64 id) const
{
    TestArchive archive(QStringLiteral("results check"));
    QByteArray json;
    if (!archive.open(ArchiveConfig::local(m_dir->path())) || !archive.loadResults(id, &json))
        return QJsonObject();
    return QJsonDocument::fromJson(json).object();
}

qint64 tst_ResultsInWindow::recordTest(int forceRaw, int stretchRaw)
{
    pin(Bench::ForceSymbol, forceRaw);
    pin(Bench::StretchSymbol, stretchRaw);
    // Read before the click, so that the number of an earlier test can't pass for that of the new
    // one.
    const qint64 before = m_window->recorder()->currentTestId();
    startButton()->click();
    // The row count alone isn't enough: the last row must carry the pinned force, and the archive
    // must have given a higher id than before. The wait keeps the event loop running, so the
    // window's ticks go on.
    const bool numbered = QTest::qWaitFor([&] {
        return m_window->force.size() >= 20 && m_window->force.last() == forceRaw
               && m_window->recorder()->currentTestId() > before;
    });
    // The second click stops the recording, also after a timeout. The timeout is reported as 0,
    // which callers catch by checking the id.
    startButton()->click();
    return numbered ? m_window->recorder()->currentTestId() : 0;
}

void tst_ResultsInWindow::testMenuEndsWithTheResults()
{
    start(false);
    auto *menu = m_window->findChild<QMenu *>("menuTest");
    QVERIFY(menu);
    QStringList texts;
    for (QAction *a : menu->actions())
        if (!a->isSeparator())
            texts << a->text().remove('&');
    // With fewer than four entries the start index of mid() below would be negative.
    QVERIFY(texts.size() >= 4);
    QCOMPARE(texts.mid(texts.size() - 4),
             (QStringList{"Results...", "Mark results on the plot", "Export report...", "Print report..."}));
}

void tst_ResultsInWindow::stopsAtTheBreak_data()
{
    QTest::addColumn<bool>("stopAtBreak");
    QTest::newRow("stop at the break") << true;
    QTest::newRow("no automatic stop") << false;
}

void tst_ResultsInWindow::stopsAtTheBreak()
{
    QFETCH(bool, stopAtBreak);
    start(stopAtBreak);
    // A steady maximum of 2000 puts the 10 % limit at 200, so the later 50 lies clearly under it.
    pin(Bench::ForceSymbol, 2000);
    pin(Bench::StretchSymbol, 500);
    startButton()->click();
    QTRY_VERIFY(m_window->force.size() >= 20 && m_window->force.last() == 2000);

    // The force falls below 10 % of its maximum: the specimen broke.
    pin(Bench::ForceSymbol, 50);
    // No events run between the pin and this count, so rows beyond it were recorded after the
    // drop.
    const int before = m_window->force.size();
    if (stopAtBreak) {
        // As "Stop Graph" does.
        QTRY_COMPARE(startButton()->text(), QStringLiteral("Start Graph"));
        QVERIFY(!m_window->graph_running);
        // The row that showed the break is kept as the last one.
        QVERIFY(m_window->force.last() == 50);
        QVERIFY(!m_window->timer->isActive()); // no more rows come
    } else {
        // Twenty more rows after the drop show that the recording went on by itself.
        QTRY_VERIFY(m_window->force.size() >= before + 20);
        QVERIFY(m_window->graph_running);
        QCOMPARE(startButton()->text(), QStringLiteral("Stop Graph"));
        startButton()->click();
    }
}

void tst_ResultsInWindow::storedResultsFollowTheSpecimen()
{
    start(false);
    Specimen rod;
    rod.id = QStringLiteral("R-1");
    rod.d0 = 4;
    rod.gaugeLength = 50;
    m_window->recorder()->setSpecimen(rod);
    const qint64 id = recordTest(2000, 500);
    QVERIFY(id > 0);
    // Opens the archive anew at each call, so every poll sees its current content.
    auto stored = [this, id]() { return storedResults(id); };
    // Polled first, because the direct check of Rm_MPa below needs results that are already
    // stored.
    QTRY_COMPARE(stored().value("Fm_N").toDouble(), 2000.0);
    // For d0 = 4 the cross-section is about 12.57 mm², which gives about 159.2 MPa.
    const double rm = 2000 / rod.crossSection();
    QVERIFY(std::abs(stored().value("Rm_MPa").toDouble() - rm) < 1e-6 * rm);

    // Computed again when the specimen changes, and kept again.
    rod.d0 = 5;
    m_window->recorder()->setSpecimen(rod);
    // For d0 = 5 the area is about 19.63 mm² and the stress falls to about 101.9 MPa, far enough
    // from the first value to prove a new computation.
    const double thicker = 2000 / rod.crossSection();
    QTRY_VERIFY(std::abs(stored().value("Rm_MPa").toDouble() - thicker) < 1e-6 * thicker);
}

void tst_ResultsInWindow::clearedDuringTheFinalComputation()
{
    // The stop hands the worker the rows; "Clear data" empties the columns
    // at once and the next test fills them anew: each test's results are
    // those of its own rows.
    start(false);
    Specimen rod;
    rod.d0 = 4;
    rod.gaugeLength = 50;
    m_window->recorder()->setSpecimen(rod);
    const qint64 first = recordTest(2000, 500);
    QVERIFY(first > 0);
    ModalAnswerer answerer;
    // Queued before the click, since the confirmation box runs inside click() and has to be
    // answered there.
    answerer.enqueue(ModalAnswerer::pressButton(QMessageBox::Yes));
    m_window->findChild<QPushButton *>("pB_clearData")->click();
    QCOMPARE(answerer.answered(), 1);
    QCOMPARE(m_window->force.size(), 0);

    // Another force than in the first test, so that mixed-up rows would show in Fm_N.
    const qint64 second = recordTest(1500, 600);
    QVERIFY(second > first);
    QTRY_COMPARE(storedResults(second).value("Fm_N").toDouble(), 1500.0);
    QTRY_COMPARE(storedResults(first).value("Fm_N").toDouble(), 2000.0);
}

void tst_ResultsInWindow::rectangularSpecimenHasOneCrossSection()
{
    start(false);
    Specimen strip;
    strip.shape = Specimen::Shape::Rectangular;
    strip.a0 = 2.5;
    strip.b0 = 8;
    strip.gaugeLength = 50;
    // 2.5 mm × 8 mm = 20 mm², so a force of 2000 must appear as 100 in the checks below.
    const double s0 = 20;
    m_window->session()->setSpecimen(strip);
    QCOMPARE(m_window->cross_section, s0);
    // Tension mode's diameter prompt is cancelled, so the strip stays.
    ModalAnswerer answerer;
    answerer.enqueue(ModalAnswerer::reject());
    // Checking the box opens the prompt at once, so the rejection is already queued.
    m_window->findChild<QCheckBox *>("checkBox_3")->setChecked(true);
    QCOMPARE(answerer.answered(), 1);
    QCOMPARE(m_window->session()->specimen().shape, Specimen::Shape::Rectangular);

    const qint64 id = recordTest(2000, 500);
    QVERIFY(id > 0);
    // The recorded column and both displays have to use the same 20 mm². An area worked out from a
    // diameter would give another number here.
    QCOMPARE(m_window->tension.at(m_window->tension.size() - 1), 2000 / s0);
    QCOMPARE(m_window->findChild<QLCDNumber *>("lcd_current_force")->value(), 2000 / s0);
    QCOMPARE(m_window->findChild<QLCDNumber *>("lcd_max_force")->value(), 2000 / s0);
    // The report prints the live results and their specimen.
    const LiveResults *live = m_window->findChild<ResultsMenu *>()->live();
    // Results also appear while a test runs, so having them isn't enough: the recording must be
    // over as well.
    QTRY_VERIFY(live->hasResults() && !live->isRecording());
    QCOMPARE(live->results().s0, s0);
    QCOMPARE(live->specimen().crossSection(), s0);
    QTRY_COMPARE(storedResults(id).value("S0_mm2").toDouble(), s0);
}

QTEST_MAIN(tst_ResultsInWindow)
#include "tst_resultsinwindow.moc"
