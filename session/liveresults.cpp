#include "liveresults.h"

#include "resultsjson.h"
#include "resultsworker.h"

#include <QJsonDocument>

#include <algorithm>
#include <cmath>

LiveResults::LiveResults(QObject *parent)
    : QObject(parent), m_worker(new ResultsWorker),
      m_break(ResultOptions::DefaultBreakDropPercent, ResultOptions::DefaultBreakMinimumForceN)
{
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    connect(m_worker, &ResultsWorker::computed, this, &LiveResults::takeResults);
    m_thread.setObjectName(QStringLiteral("results"));
    m_thread.start();
    m_timer.setInterval(RecomputeMs);
    connect(&m_timer, &QTimer::timeout, this, &LiveResults::recompute);
}

LiveResults::~LiveResults()
{
    m_thread.quit();
    m_thread.wait();
}

void LiveResults::follow(const LiveSeries &series)
{
    m_series = series;
    restart();
}

void LiveResults::restart()
{
    m_watched = 0;
    m_break = BreakDetector(m_options.breakDropPercent, m_options.breakMinimumForceN);
    m_breakReported = false;
    m_resetGeneration = m_generation;
    // The stopped test's results may still be on their way: they are kept
    // with that test.
    if (m_storeFrom >= 0 && m_testId > 0) {
        m_earlierTestId = m_testId;
        m_earlierStoreFrom = m_storeFrom;
        m_storeFrom = -1;
    }
    m_testId = 0; // the next test gets its own
    m_started = QDateTime();
    m_haveResults = false;
    m_results = TestResults();
    m_points = ResultPoints();
    QMetaObject::invokeMethod(m_worker, "reset", Qt::QueuedConnection);
}

void LiveResults::setSpecimen(const Specimen &specimen)
{
    m_specimen = specimen;
    QMetaObject::invokeMethod(m_worker, "setSpecimen", Qt::QueuedConnection, Q_ARG(Specimen, specimen));
    // A finished test's results follow its specimen, also in the archive.
    if (!m_recording && m_testId > 0)
        m_storeFrom = m_generation + 1;
    recompute();
}

void LiveResults::setOptions(const ResultOptions &options)
{
    const bool breakLimitsChanged = options.breakDropPercent != m_options.breakDropPercent
                                    || options.breakMinimumForceN != m_options.breakMinimumForceN;
    m_options = options;
    QMetaObject::invokeMethod(m_worker, "setOptions", Qt::QueuedConnection, Q_ARG(ResultOptions, options));
    if (breakLimitsChanged) {
        // Watch all rows again with the new limits.
        m_break = BreakDetector(options.breakDropPercent, options.breakMinimumForceN);
        m_watched = 0;
    }
    recompute();
}

void LiveResults::setTestId(qint64 id)
{
    m_testId = id;
    // The archive may number a test only after it has stopped.
    if (!m_recording && id > 0 && m_haveResults) {
        m_storeFrom = m_generation + 1;
        recompute();
    }
}

void LiveResults::showStoredTest(qint64 id, const Specimen &specimen)
{
    restart();
    m_testId = id;
    setSpecimen(specimen);
}

void LiveResults::rowsAppended()
{
    if (!m_series.rows)
        return;
    const int rows = m_series.rows();
    if (rows < m_watched) {
        // The series were cleared: a new test.
        restart();
    }
    for (; m_watched < rows; ++m_watched) {
        if (m_break.add(m_series.force(m_watched)) && m_stopAtBreak && !m_breakReported) {
            m_breakReported = true;
            emit breakDetected(m_watched);
        }
    }
}

void LiveResults::setRecording(bool on)
{
    if (on == m_recording)
        return;
    m_recording = on;
    if (on) {
        if (!m_started.isValid())
            m_started = QDateTime::currentDateTimeUtc();
        m_ended = QDateTime();
        m_timer.start(RecomputeMs);
    } else {
        m_timer.stop();
        m_ended = QDateTime::currentDateTimeUtc();
        m_storeFrom = m_generation + 1;
    }
    recompute();
}

void LiveResults::recompute()
{
    if (!m_series.rows)
        return;
    rowsAppended();
    QMetaObject::invokeMethod(m_worker, "compute", Qt::QueuedConnection,
                              Q_ARG(RowsSnapshot, m_series.snapshot()), Q_ARG(bool, m_recording),
                              Q_ARG(int, ++m_generation));
}

void LiveResults::takeResults(const TestResults &results, const ResultPoints &points, int generation,
                              double millis)
{
    if (m_recording) {
        // A long test's computation waits in proportion to its cost, so the
        // worker's share stays bounded however long the test grows.
        const int interval = std::max(RecomputeMs, int(std::ceil(millis / LiveComputeShare)));
        if (interval != m_timer.interval())
            m_timer.start(interval);
    }
    // Answers to requests from before a reset are of an earlier test; while
    // recording only the newest answer counts.
    if (generation <= m_resetGeneration) {
        if (m_earlierTestId > 0 && generation >= m_earlierStoreFrom) {
            store(m_earlierTestId, results);
            m_earlierTestId = 0;
        }
        return;
    }
    if (generation < m_generation && m_recording)
        return;
    m_results = results;
    m_points = points;
    m_haveResults = true;
    emit resultsChanged();
    if (m_storeFrom >= 0 && generation >= m_storeFrom && m_testId > 0 && !m_recording) {
        m_storeFrom = -1;
        store(m_testId, results);
    }
}

void LiveResults::store(qint64 testId, const TestResults &results)
{
    emit storeResults(testId, QJsonDocument(ResultsJson::toJson(results)).toJson(QJsonDocument::Compact));
}
