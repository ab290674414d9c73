/*
 * Replays a synthetic curve to the worker in growing portions and compares each answer with a
 * direct computation over the same snapshot. The table picks what changes after the break: the
 * specimen, the break limits or the columns themselves. One worker lives through all portions of a
 * row, so whatever it kept from earlier calls meets the changed input. Generations count up by one
 * and must come back with the answers.
 */
#include "chunkedcolumn.h"
#include "resultcalculator.h"
#include "resultsworker.h"
#include "syntheticcurve.h"

#include <QSignalSpy>
#include <QtTest>

// The worker's answers while a test is recorded and after it: whatever it
// reuses of earlier answers, each equals a full computation over the same rows.
class tst_ResultsWorker : public QObject
{
    Q_OBJECT

private slots:
    void answersEqualAFullComputation_data();
    void answersEqualAFullComputation();
};

void tst_ResultsWorker::answersEqualAFullComputation_data()
{
    QTest::addColumn<int>("missingEvery");
    QTest::addColumn<QString>("afterTheBreak"); // what changes once the break is behind
    QTest::newRow("growing recording") << 0 << "";
    QTest::newRow("missing readings") << 9 << "";
    QTest::newRow("specimen changed") << 0 << "specimen";
    QTest::newRow("break limits changed") << 0 << "options";
    QTest::newRow("columns reloaded with another test") << 0 << "reload";
    QTest::newRow("columns cleared, a new test") << 9 << "clear";
}

void tst_ResultsWorker::answersEqualAFullComputation()
{
    QFETCH(int, missingEvery);
    QFETCH(QString, afterTheBreak);
    SyntheticCurve::Loading loading;
    loading.plasticRate = 0.0005;
    loading.rowsAfterBreak = 400;
    loading.missingForceEvery = missingEvery;
    // With 9 the stretch setting becomes 13, so the gaps of the two columns get different
    // intervals; 0 stays 0 for both.
    loading.missingStretchEvery = missingEvery ? missingEvery + 4 : 0;
    const SyntheticCurve curve(SyntheticCurve::aluminium(), loading, SyntheticCurve::Sensors());
    Specimen specimen = SyntheticCurve::round(4, 200);
    const TestRows rows = curve.rows(specimen.crossSection(), 200);
    const int fracture = curve.fractureRow();
    ResultOptions options;

    ResultsWorker worker;
    worker.setSpecimen(specimen);
    QSignalSpy answers(&worker, &ResultsWorker::computed);
    ChunkedColumn<double> force, stretch;
    double scale = 1.0; // of the force of the rows appended
    auto appendUpTo = [&](int end) {
        // Starts at the present size, so after a clear the columns refill from row 0.
        for (int k = force.size(); k < end; ++k) {
            force.append(scale * rows.force[k]);
            stretch.append(rows.stretch[k]);
        }
    };
    // Exclusive ends of the growing columns: three before the fracture row is included, one just
    // past it and three further on.
    const QVector<int> steps{5, fracture / 2, fracture - 2, fracture + 3, fracture + 40, fracture + 41,
                             rows.size()};
    int generation = 0;
    for (int step : steps) {
        // True for the last three steps, so the change is made again each time; d0, for one, grows
        // by 0.5 at each of them.
        if (step > fracture + 3) {
            if (afterTheBreak == "specimen") {
                specimen.d0 += 0.5;
                worker.setSpecimen(specimen);
            } else if (afterTheBreak == "options") {
                options.breakDropPercent = 50;
                worker.setOptions(options);
            } else if (afterTheBreak == "reload" || afterTheBreak == "clear") {
                force.clear();
                stretch.clear();
                // Halved forces make the first refill differ from the rows the worker saw before.
                scale = 0.5;
                if (afterTheBreak == "clear")
                    worker.reset();
            }
        }
        appendUpTo(step);
        const RowsSnapshot snapshot{force.snapshot(), stretch.snapshot()};
        const bool live = step < rows.size();
        worker.compute(snapshot, live, ++generation);
        // compute answers before it returns, with one signal per call.
        QCOMPARE(answers.size(), generation);
        const QList<QVariant> answer = answers.last();
        const TestResults results = answer.at(0).value<TestResults>();
        const TestResults expected = ResultCalculator::compute(snapshot, specimen, options);
        QCOMPARE(results, expected);
        QCOMPARE(answer.at(1).value<ResultPoints>(), ResultPoints::locate(snapshot, expected));
        QCOMPARE(answer.at(2).toInt(), generation);
        QVERIFY(answer.at(3).toDouble() >= 0);
        // The fracture row is in the snapshot once the end is above its index, and from then on a
        // break must be found.
        QCOMPARE(results.breakRow.isDetermined(), step > fracture);
    }
}

QTEST_MAIN(tst_ResultsWorker)
#include "tst_resultsworker.moc"
