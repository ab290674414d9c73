/*
 * Computes a test's results from a snapshot of its rows and sends them back by signal with the
 * time spent. Once a result shows a break it is kept with its rows, and later live requests that
 * continue those rows only raise its count of valid rows. A reset, a new specimen or new options
 * drop what was kept, so the next request is computed in full.
 */
#include "resultsworker.h"

#include "curvepoints.h"
#include "resultcalculator.h"

#include <QElapsedTimer>

ResultsWorker::ResultsWorker(QObject *parent) : QObject(parent)
{
    registerTypes();
}

void ResultsWorker::registerTypes()
{
    qRegisterMetaType<RowsSnapshot>();
    qRegisterMetaType<Specimen>();
    qRegisterMetaType<ResultOptions>();
    qRegisterMetaType<TestResults>();
    qRegisterMetaType<ResultPoints>();
}

void ResultsWorker::reset()
{
    // Also lets go of the last test's rows.
    m_settled = Settled();
    m_haveSettled = false;
}

void ResultsWorker::setSpecimen(const Specimen &specimen)
{
    m_specimen = specimen;
    reset();
}

void ResultsWorker::setOptions(const ResultOptions &options)
{
    m_options = options;
    reset();
}

void ResultsWorker::compute(const RowsSnapshot &rows, bool live, int generation)
{
    QElapsedTimer clock;
    clock.start();
    if (live && m_haveSettled && rows.continues(m_settled.rows)) {
        // The test ended at the break; everything after it only counts.
        m_settled.results.validRows += CurvePoints::countIn(rows, m_settled.rows.size(), rows.size());
        // The kept rows advance with the count; otherwise the next request would count the same
        // rows again.
        m_settled.rows = rows;
        emit computed(m_settled.results, m_settled.points, generation, clock.nsecsElapsed() / 1e6);
        return;
    }
    const TestResults results = ResultCalculator::compute(rows, m_specimen, m_options);
    const ResultPoints points = ResultPoints::locate(rows, results);
    m_haveSettled = results.breakDetectedRow >= 0;
    m_settled = m_haveSettled ? Settled{rows, results, points} : Settled();
    emit computed(results, points, generation, clock.nsecsElapsed() / 1e6);
}
