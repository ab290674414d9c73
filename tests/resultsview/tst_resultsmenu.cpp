/*
 * Exercises the results menu, its dialog and the live computation behind them without a main
 * window, using rows of a synthetic curve. Host owns the columns and lends them to LiveResults
 * through callbacks; append() adds rows and announces them, and setRecording() marks a test's
 * start and stop. Answers come back through the event loop, so cases poll or spy on signals, and
 * several compare with ResultCalculator::compute() over the same rows. Results are stored once the
 * recording has stopped and a test id is known, whichever comes last.
 */
#include "chunkedcolumn.h"
#include "liveresults.h"
#include "modalanswerer.h"
#include "resultcalculator.h"
#include "resultsdialog.h"
#include "resultsjson.h"
#include "resultsmenu.h"
#include "scopedworkdir.h"
#include "specimen.h"
#include "syntheticcurve.h"

#include <QAction>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>

#include <qwt_plot.h>
#include <qwt_plot_marker.h>

#include <memory>

namespace {
// Host builds its curve and its tension column from this specimen, so a case must give the same
// one to LiveResults to get the curve's own 300 MPa as Rm.
Specimen wire()
{
    Specimen s;
    s.id = QStringLiteral("S-7");
    s.d0 = 4;
    s.gaugeLength = 200;
    return s;
}

// A window's worth of series, plot and Test menu around the results.
struct Host
{
    // The order of the members matters, as they are destroyed in reverse: results goes before
    // live, and live before the columns its callbacks read. The plot is a child of the window,
    // which deletes it.
    QWidget window;
    QMenu menu;
    QwtPlot *plot = new QwtPlot(&window);
    ChunkedColumn<double> force, stretch; // as the window keeps them
    QVector<double> forceExt, tension;
    LiveResults live;
    std::unique_ptr<ResultsMenu> results;
    // The force follows from the stress and the wire's area: 300 MPa on about 12.57 mm² peaks near
    // 3770 N.
    TestRows curve = SyntheticCurve(SyntheticCurve::aluminium(), SyntheticCurve::Loading(), SyntheticCurve::Sensors())
                         .rows(wire().crossSection(), 200);

    Host()
    {
        LiveSeries series;
        // The callbacks read the members at the time of the call, so columns that are cleared and
        // refilled are seen without following them again. They capture this, so the Host must stay
        // where it was built.
        series.rows = [this] { return force.size(); };
        series.force = [this](int row) { return force.at(row); };
        series.stretch = [this](int row) { return stretch.at(row); };
        series.forceExt = [this](int row) { return forceExt.at(row); };
        series.tension = [this](int row) { return tension.at(row); };
        // Time isn't kept in a column; it follows from the row number at a fixed spacing.
        series.time = [](int row) { return row * TestRows::SlotSeconds; };
        // Force and stretch are taken together, so a computation works on columns of equal length
        // and keeps its rows when the window's columns change afterwards.
        series.snapshot = [this] { return RowsSnapshot{force.snapshot(), stretch.snapshot()}; };
        series.calibration = [] { return CalibrationConstants(); };
        live.follow(series);
        results.reset(new ResultsMenu(&window, &menu, plot, &live, "0.0.6"));
    }

    // Rows as the window's ticks append them.
    void append(int upTo)
    {
        // upTo is a total and not an increment: append(3000) followed by append(curve.size())
        // continues at row 3000. After a clear it begins at row 0 again, and a total beyond the
        // curve is cut to its length.
        for (int k = force.size(); k < upTo && k < curve.size(); ++k) {
            force.append(curve.force[k]);
            stretch.append(curve.stretch[k]);
            // NaN marks the value as absent while keeping this column as long as the others.
            forceExt.append(std::nan(""));
            tension.append(curve.force[k] / wire().crossSection());
        }
        // Called once per batch, after all columns have grown, so the callbacks never meet a row
        // that is only partly there.
        live.rowsAppended();
    }
    // A whole test from its start to its stop.
    void recordWholeCurve()
    {
        // Runs from start to stop without returning to the event loop. The final results are
        // therefore still outstanding when this returns, and callers have to wait for them.
        live.setRecording(true);
        append(curve.size());
        live.setRecording(false);
    }
    QAction *action(const char *name) const { return menu.findChild<QAction *>(QLatin1String(name)); }
};
}

// The cases share nothing but m_dir, which is replaced before and dropped after each of them, so
// files written there by one case aren't met by the next.
class tst_ResultsMenu : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_dir.reset(new ScopedWorkDir); }
    void cleanup() { m_dir.reset(); }
    void menuEntries();
    void followsTheRecordingAndStoresTheResults();
    void specimenChangeAfterTheTestStoresAgain();
    void idNumberedAfterTheStopStillStores();
    void storedTestShownInsteadOfTheRecording();
    void columnsReloadedWhileComputing();
    void stopAtTheBreakOnlyWhenSet();
    void clearedSeriesStartANewTest();
    void clearedBeforeTheStopsResultsCame();
    void marksFollowTheView();
    void dialogSavesSettings();
    void exportReportThroughTheMenu();
    void specimenLineOfTheDialog_data();
    void specimenLineOfTheDialog();

private:
    std::unique_ptr<ScopedWorkDir> m_dir;
};

void tst_ResultsMenu::menuEntries()
{
    Host host;
    QStringList texts;
    for (QAction *a : host.menu.actions())
        texts << a->text();
    QCOMPARE(texts, (QStringList{"Results...", "Mark results on the plot", "Export report...", "Print report..."}));
    // The marks are switched on from the start.
    QVERIFY(host.action("actionMark_results")->isChecked());
}

void tst_ResultsMenu::followsTheRecordingAndStoresTheResults()
{
    Host host;
    LiveResults *live = host.results->live();
    // Specimen and id are known before the recording starts, so the stop alone is enough to have
    // the results stored.
    live->setSpecimen(wire());
    live->setTestId(12);
    QSignalSpy changed(live, &LiveResults::resultsChanged);
    QSignalSpy stored(live, &LiveResults::storeResults);

    host.live.setRecording(true);
    // Only part of the curve, so that results over exactly 3000 rows can come from nowhere but a
    // running test.
    host.append(3000);
    host.action("actionResults")->trigger();
    ResultsDialog *dialog = host.results->dialog();
    QVERIFY(dialog && dialog->isVisible() && !dialog->isModal());
    // Recomputed while recording, with the rows so far.
    QTRY_VERIFY_WITH_TIMEOUT(live->hasResults() && live->results().validRows == 3000, 5000);
    QVERIFY(dialog->findChild<QLabel *>("resultsState")->text().startsWith("Recording"));
    host.append(host.curve.size());
    QTRY_VERIFY_WITH_TIMEOUT(live->results().validRows == host.curve.size(), 5000);
    QCOMPARE(stored.size(), 0); // nothing stored while the test runs

    host.live.setRecording(false);
    QTRY_COMPARE_WITH_TIMEOUT(stored.size(), 1, 5000);
    // The signal carries the test id first and the results as JSON second.
    QCOMPARE(stored.first().at(0).toLongLong(), 12);
    TestResults back;
    QVERIFY(ResultsJson::fromJson(QJsonDocument::fromJson(stored.first().at(1).toByteArray()).object(), &back));
    // The curve's strength is 300 MPa, and 0.3 allows a deviation of 0.1 %.
    QVERIFY(std::abs(back.rmMPa.value() - 300) < 0.3);
    // Stored, shown and directly computed results must be equal, so the way through JSON may not
    // lose a digit.
    QCOMPARE(back, live->results());
    QCOMPARE(back, ResultCalculator::compute(host.curve, wire()));

    // The table shows each quantity with its unit.
    QTableWidget *table = dialog->table();
    QCOMPARE(table->item(1, 0)->text(), QStringLiteral("Rm"));
    QCOMPARE(table->item(1, 1)->text(), live->results().displayText(TestResults::Quantity::Rm));
    QCOMPARE(table->item(1, 2)->text(), QStringLiteral("MPa"));
    // A quantity that the curve doesn't have still keeps its row, and the last column must then
    // hold some text.
    QCOMPARE(table->item(2, 1)->text(), QStringLiteral("not present"));
    QVERIFY(!table->item(2, 3)->text().isEmpty());
    QVERIFY(dialog->findChild<QLabel *>("resultsState")->text().contains("Test 12"));
    // At least one change during the recording and one after it.
    QVERIFY(changed.size() >= 2);
}

void tst_ResultsMenu::specimenChangeAfterTheTestStoresAgain()
{
    Host host;
    LiveResults *live = host.results->live();
    live->setSpecimen(wire());
    live->setTestId(3);
    QSignalSpy stored(live, &LiveResults::storeResults);
    host.recordWholeCurve();
    QTRY_COMPARE_WITH_TIMEOUT(stored.size(), 1, 5000);

    Specimen thicker = wire();
    thicker.d0 = 5;
    // The recording is over, so the new specimen alone must start a computation and a second store
    // under the same id.
    live->setSpecimen(thicker);
    QTRY_COMPARE_WITH_TIMEOUT(stored.size(), 2, 5000);
    TestResults back;
    QVERIFY(ResultsJson::fromJson(QJsonDocument::fromJson(stored.last().at(1).toByteArray()).object(), &back));
    // The forces stay the same while the area grows from 4² to 5², so Rm falls to 300 × 16 / 25 =
    // 192 MPa.
    QVERIFY(std::abs(back.rmMPa.value() - 300 * 16.0 / 25.0) < 0.3);
}

void tst_ResultsMenu::idNumberedAfterTheStopStillStores()
{
    // The archive's writer numbers a test when it gets to it, maybe after
    // the recording stopped; a cleared series forgets the id.
    Host host;
    LiveResults *live = host.results->live();
    live->setSpecimen(wire());
    QSignalSpy stored(live, &LiveResults::storeResults);
    host.recordWholeCurve();
    // Waits for results over the whole curve, so that the missing id is the only reason why
    // nothing has been stored.
    QTRY_VERIFY_WITH_TIMEOUT(live->hasResults() && live->results().validRows == host.curve.size(), 5000);
    QCOMPARE(stored.size(), 0);
    live->setTestId(8);
    QTRY_COMPARE_WITH_TIMEOUT(stored.size(), 1, 5000);
    QCOMPARE(stored.first().at(0).toLongLong(), 8);

    // Clearing the columns tells LiveResults nothing. It finds out in append(10), when the series
    // is suddenly shorter than before, and drops the id at once.
    host.force.clear();
    host.stretch.clear();
    host.forceExt.clear();
    host.tension.clear();
    host.append(10);
    QCOMPARE(live->testId(), 0);
}

void tst_ResultsMenu::storedTestShownInsteadOfTheRecording()
{
    // The window shows a recovered test: its series replace the recording's
    // (here with as many rows), and its results are computed and kept.
    Host host;
    LiveResults *live = host.results->live();
    live->setSpecimen(wire());
    host.recordWholeCurve();
    QTRY_VERIFY_WITH_TIMEOUT(live->hasResults(), 5000);

    // The recording never had an id, so the one store counted here can belong only to test 41.
    QSignalSpy stored(live, &LiveResults::storeResults);
    // The snapshot keeps the recorded forces readable after the column is cleared, so they can be
    // halved into the same column.
    const ColumnSnapshot recorded = host.force.snapshot();
    host.force.clear();
    for (int k = 0; k < recorded.size(); ++k)
        host.force.append(0.5 * recorded.at(k));
    Specimen recovered = wire();
    recovered.id = QStringLiteral("S-3");
    // The number of rows is unchanged and reveals nothing, so this call has to make the new series
    // known.
    live->showStoredTest(41, recovered);
    QTRY_COMPARE_WITH_TIMEOUT(stored.size(), 1, 5000);
    QCOMPARE(stored.first().at(0).toLongLong(), 41);
    // Half the force on the same area gives half of 300 MPa.
    QVERIFY(std::abs(live->results().rmMPa.value() - 150) < 0.2);
    QCOMPARE(live->specimen().id, QStringLiteral("S-3"));
}

void tst_ResultsMenu::columnsReloadedWhileComputing()
{
    // The stop starts a computation over a long test; before it is done the
    // window clears its columns and loads a stored test into them. The old
    // rows stay readable for the computation under way, and what counts is
    // the stored test's own results.
    Host host;
    SyntheticCurve::Loading slow;
    slow.elasticRate = 0.00002;
    slow.plasticRate = 0.00005;
    host.curve = SyntheticCurve(SyntheticCurve::aluminium(), slow, SyntheticCurve::Sensors())
                     .rows(wire().crossSection(), 200);
    // Guards the premise of the case: with a short curve the computation could be done before the
    // columns are replaced.
    QVERIFY(host.curve.size() > 200000);
    LiveResults *live = host.results->live();
    live->setSpecimen(wire());
    QSignalSpy stored(live, &LiveResults::storeResults);
    host.recordWholeCurve();

    TestRows loaded = host.curve;
    // Halved forces make the two tests differ, so results from the old rows can't pass for those
    // of the stored test.
    for (double &f : loaded.force)
        f *= 0.5;
    host.force.clear();
    host.stretch.clear();
    host.force.append(loaded.force);
    host.stretch.append(loaded.stretch);
    live->showStoredTest(41, wire());
    // Exactly one store, for test 41: the interrupted recording must not add one of its own.
    QTRY_COMPARE_WITH_TIMEOUT(stored.size(), 1, 10000);
    QCOMPARE(stored.first().at(0).toLongLong(), 41);
    const TestResults expected = ResultCalculator::compute(loaded, wire());
    QCOMPARE(live->results(), expected);
    TestResults back;
    QVERIFY(ResultsJson::fromJson(QJsonDocument::fromJson(stored.first().at(1).toByteArray()).object(), &back));
    QCOMPARE(back, expected);
}

void tst_ResultsMenu::stopAtTheBreakOnlyWhenSet()
{
    Host host;
    QSignalSpy stop(host.results.get(), &ResultsMenu::stopRequested);
    host.live.setRecording(true);
    host.append(host.curve.size());
    QCOMPARE(stop.size(), 0); // off by default

    // Starts from the settings in force and changes a single one, so the break limit stays at its
    // default.
    ResultSettings on = host.results->settings();
    on.stopAtBreak = true;
    host.results->applySettings(on);
    // A fresh Host lets the setting be in place before the first row arrives.
    Host second;
    second.results->applySettings(on);
    QSignalSpy secondStop(second.results.get(), &ResultsMenu::stopRequested);
    second.live.setRecording(true);
    int rows = 0;
    // No events run in this loop, so the request must be emitted within append() itself. The row
    // limit ends the loop if it never comes.
    while (secondStop.isEmpty() && rows < second.curve.size())
        second.append(rows += 7);
    QCOMPARE(secondStop.size(), 1);
    // At the tick that brought the fall below 10 % of Fm.
    const int fracture = SyntheticCurve(SyntheticCurve::aluminium(), SyntheticCurve::Loading(), SyntheticCurve::Sensors()).fractureRow();
    // Batches end at multiples of 7, so the stop may come a few rows late. With the fracture at
    // row 100, batches end at 98 and 105; 105 lies within the allowed 101 to 108. The upper limit
    // of 8 leaves room for a fall that shows one row after the fracture.
    QVERIFY2(rows > fracture && rows <= fracture + 8, qPrintable(QString::number(rows)));
    // The remaining rows stay under the limit too, and must not bring a second request.
    second.append(second.curve.size());
    QCOMPARE(secondStop.size(), 1); // once per test
}

void tst_ResultsMenu::clearedSeriesStartANewTest()
{
    Host host;
    LiveResults *live = host.results->live();
    live->setSpecimen(wire());
    host.recordWholeCurve();
    // The first test must have found its break, or the check at the end would prove nothing.
    QTRY_VERIFY_WITH_TIMEOUT(live->hasResults() && live->results().breakRow.isDetermined(), 5000);

    host.force.clear();
    host.stretch.clear();
    host.forceExt.clear();
    host.tension.clear();
    host.live.setRecording(true);
    // The 500 rows end long before the fracture, so a break found now could only be left over from
    // the first test.
    host.append(500);
    // Asks for the computation directly instead of relying on one that follows the recording.
    live->recompute();
    QTRY_VERIFY_WITH_TIMEOUT(live->results().validRows == 500, 5000);
    QVERIFY(!live->results().breakRow.isDetermined());
}

void tst_ResultsMenu::clearedBeforeTheStopsResultsCame()
{
    // The series are cleared and the next test begins before the answer to
    // the stop comes back (it cannot: this thread has not returned to its
    // event loop): the stopped test still gets its results stored.
    Host host;
    LiveResults *live = host.results->live();
    live->setSpecimen(wire());
    live->setTestId(12);
    QSignalSpy stored(live, &LiveResults::storeResults);
    host.recordWholeCurve();
    host.force.clear();
    host.stretch.clear();
    host.forceExt.clear();
    host.tension.clear();
    host.append(10);
    // The live id is gone at once, yet the computation under way must still store under 12, so it
    // has to carry its own id.
    QCOMPARE(live->testId(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(stored.size(), 1, 5000);
    QCOMPARE(stored.first().at(0).toLongLong(), 12);
    TestResults back;
    QVERIFY(ResultsJson::fromJson(QJsonDocument::fromJson(stored.first().at(1).toByteArray()).object(), &back));
    // The reference covers the whole curve, so the 10 rows of the new test must not have slipped
    // in.
    QCOMPARE(back, ResultCalculator::compute(host.curve, wire()));
    QVERIFY(!live->hasResults()); // not shown with the new test
}

void tst_ResultsMenu::marksFollowTheView()
{
    Host host;
    LiveResults *live = host.results->live();
    live->setSpecimen(wire());
    host.recordWholeCurve();
    QTRY_VERIFY_WITH_TIMEOUT(live->hasResults() && live->results().breakRow.isDetermined(), 5000);

    const int fmRow = live->results().fmRow;
    // Marker 1 stands at the maximum force and marker 2 at the break.
    QwtPlotMarker *rm = host.results->marks().marker(1);
    QVERIFY(rm->isVisible());
    QCOMPARE(rm->plot(), host.plot);
    // The plot begins with force over stretch.
    QCOMPARE(rm->value(), QPointF(host.stretch.at(fmRow), host.force.at(fmRow)));
    // The view changes to tension over time. The marks must move at once, without a new
    // computation.
    host.results->setView(true, true);
    QCOMPARE(rm->value(), QPointF(host.curve.timeOf(fmRow), host.tension[fmRow]));
    const int breakRow = int(live->results().breakRow.value());
    QCOMPARE(host.results->marks().marker(2)->value(), QPointF(host.curve.timeOf(breakRow), host.tension[breakRow]));

    // Hiding covers all three marks, and checking the entry again must bring them back without new
    // results.
    host.action("actionMark_results")->setChecked(false);
    for (int i = 0; i < 3; ++i)
        QVERIFY(!host.results->marks().marker(i)->isVisible());
    host.action("actionMark_results")->setChecked(true);
    QVERIFY(rm->isVisible());
}

void tst_ResultsMenu::dialogSavesSettings()
{
    Host host;
    host.action("actionResults")->trigger();
    // Fetched after the trigger, which opens the dialog.
    ResultsDialog *dialog = host.results->dialog();
    dialog->findChild<QDoubleSpinBox *>("breakDrop")->setValue(20);
    dialog->findChild<QDoubleSpinBox *>("proofOffset")->setValue(0.5);
    dialog->findChild<QCheckBox *>("stopAtBreak")->setChecked(true);
    dialog->findChild<QLineEdit *>("labName")->setText("Lab A");
    dialog->findChild<QPushButton *>("saveSettings")->click();

    // Loaded into a new object, so the values come from storage and not from the dialog.
    ResultSettings saved;
    QVERIFY(saved.load());
    QCOMPARE(saved.options.breakDropPercent, 20.0);
    QCOMPARE(saved.options.proofOffsetPercent, 0.5);
    QVERIFY(saved.stopAtBreak);
    QCOMPARE(saved.labName, QStringLiteral("Lab A"));
    // In force at once.
    QCOMPARE(host.results->live()->options().proofOffsetPercent, 0.5);
    QVERIFY(host.results->live()->stopsAtBreak());
}

void tst_ResultsMenu::exportReportThroughTheMenu()
{
    Host host;
    LiveResults *live = host.results->live();
    live->setSpecimen(wire());
    host.recordWholeCurve();
    QTRY_VERIFY_WITH_TIMEOUT(live->hasResults() && live->results().breakRow.isDetermined(), 5000);

    ModalAnswerer answerer;
    // Queued before the trigger, because the file dialog runs inside it.
    answerer.enqueue(ModalAnswerer::acceptFile(m_dir->filePath("report"))); // suffix added
    host.action("actionExport_report")->trigger();
    QCOMPARE(answerer.answered(), 1);
    QFile pdf(m_dir->filePath("report.pdf"));
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    // A PDF file begins with these characters, so this tells a real report from an empty or
    // foreign file.
    QVERIFY(pdf.readAll().startsWith("%PDF-"));
}

void tst_ResultsMenu::specimenLineOfTheDialog_data()
{
    QTest::addColumn<double>("gaugeLength");
    QTest::addColumn<QString>("line");
    QTest::newRow("given") << 200.0 << "Specimen S-1: round, d0 = 4.00 mm, L0 = 200.00 mm";
    // NaN stands for a length that wasn't entered, and must be shown in words and not as a number.
    QTest::newRow("not given") << SyntheticCurve::NaN << "Specimen S-1: round, d0 = 4.00 mm, L0 = not given";
}

void tst_ResultsMenu::specimenLineOfTheDialog()
{
    QFETCH(double, gaugeLength);
    QFETCH(QString, line);
    Specimen specimen = SyntheticCurve::round(4, gaugeLength);
    specimen.id = QStringLiteral("S-1");
    // Set before the dialog is built, so that the expected decimal points don't depend on the
    // machine's language.
    QLocale::setDefault(QLocale::c());
    ResultsDialog dialog;
    // Empty results are enough, since only the specimen line is checked.
    dialog.showResults(TestResults(), QString(), specimen);
    QCOMPARE(dialog.findChild<QLabel *>("resultsSpecimen")->text(), line);
}

QTEST_MAIN(tst_ResultsMenu)
#include "tst_resultsmenu.moc"
