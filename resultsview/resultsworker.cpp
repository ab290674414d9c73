/*
 * Collects the rows of one test and computes over all of them on request; reset() has to come
 * before the next test's rows, as append() only adds.
 */
#include "resultsworker.h"

#include "resultcalculator.h"

ResultsWorker::ResultsWorker(QObject *parent) : QObject(parent)
{
    registerTypes();
}

// Queued signals between threads copy their arguments, which needs registered types.
void ResultsWorker::registerTypes()
{
    qRegisterMetaType<TestRows>();
    qRegisterMetaType<Specimen>();
    qRegisterMetaType<ResultOptions>();
    qRegisterMetaType<TestResults>();
    qRegisterMetaType<ResultPoints>();
}

void ResultsWorker::reset()
{
    m_rows = TestRows();
}

// Only force and stretch are kept for the computation.
void ResultsWorker::append(const TestRows &rows)
{
    m_rows.force += rows.force;
    m_rows.stretch += rows.stretch;
}

void ResultsWorker::setSpecimen(const Specimen &specimen)
{
    m_specimen = specimen;
}

void ResultsWorker::setOptions(const ResultOptions &options)
{
    m_options = options;
}

void ResultsWorker::compute(int generation)
{
    const TestResults results = ResultCalculator::compute(m_rows, m_specimen, m_options);
    emit computed(results, ResultPoints::locate(m_rows, results), generation);
}
