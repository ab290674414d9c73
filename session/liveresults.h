#ifndef LIVERESULTS_H
#define LIVERESULTS_H

#include "breakdetector.h"
#include "liveseries.h"
#include "resultoptions.h"
#include "resultpoints.h"
#include "specimen.h"
#include "testresults.h"

#include <QDateTime>
#include <QObject>
#include <QThread>
#include <QTimer>

class ResultsWorker;

// The results of the window's recording: once a second while it records
// (less often when a computation over a long test costs more than a small
// share of the worker's time), and once more when it stops or the specimen
// changes, computed by a worker thread from a snapshot of the window's rows.
// Watches every new row for the break, for the automatic stop. GUI thread
// only.
class LiveResults : public QObject
{
    Q_OBJECT

public:
    static constexpr int RecomputeMs = 1000;
    // While recording the worker spends at most this share of its time on
    // the results: the next computation waits until then.
    static constexpr double LiveComputeShare = 0.005;

    explicit LiveResults(QObject *parent = nullptr);
    ~LiveResults() override;

    // The recording's series, a row per entry.
    void follow(const LiveSeries &series);
    const LiveSeries &series() const { return m_series; }

    void setSpecimen(const Specimen &specimen);
    Specimen specimen() const { return m_specimen; }
    void setOptions(const ResultOptions &options);
    ResultOptions options() const { return m_options; }
    void setStopAtBreak(bool on) { m_stopAtBreak = on; }
    bool stopsAtBreak() const { return m_stopAtBreak; }
    // The archive's id of the test being shown; 0: none. Results computed
    // after the recording are offered for storing under it. Cleared with
    // the series.
    void setTestId(qint64 id);
    qint64 testId() const { return m_testId; }
    // The window now shows a stored test (its series were replaced): its
    // results are computed afresh and kept with it.
    void showStoredTest(qint64 id, const Specimen &specimen);

    const TestResults &results() const { return m_results; }
    const ResultPoints &points() const { return m_points; }
    bool hasResults() const { return m_haveResults; }
    bool isRecording() const { return m_recording; }
    QDateTime started() const { return m_started; }
    QDateTime ended() const { return m_ended; }

public slots:
    // The window appended rows to its series.
    void rowsAppended();
    void setRecording(bool on);
    void recompute();

signals:
    void resultsChanged();
    // Once per test, at the first row below the break limit, when the
    // automatic stop is on.
    void breakDetected(int row);
    void storeResults(qint64 testId, const QByteArray &json);

private slots:
    void takeResults(const TestResults &results, const ResultPoints &points, int generation, double millis);

private:
    void restart();
    void store(qint64 testId, const TestResults &results);

    QThread m_thread;
    ResultsWorker *m_worker;
    QTimer m_timer;
    LiveSeries m_series;
    int m_watched = 0; // rows the break detector has seen
    BreakDetector m_break;
    bool m_stopAtBreak = false;
    bool m_breakReported = false;
    int m_generation = 0;
    int m_resetGeneration = 0; // requests up to this one were for an earlier test
    int m_storeFrom = -1; // results from this request on are stored
    // A stopped test whose results were still being computed when a new
    // test began, and the request whose answer it keeps.
    qint64 m_earlierTestId = 0;
    int m_earlierStoreFrom = -1;
    ResultOptions m_options;
    Specimen m_specimen;
    TestResults m_results;
    ResultPoints m_points;
    bool m_haveResults = false;
    qint64 m_testId = 0;
    bool m_recording = false;
    QDateTime m_started;
    QDateTime m_ended;
};

#endif
