#ifndef RESULTSWORKER_H
#define RESULTSWORKER_H

#include "resultoptions.h"
#include "resultpoints.h"
#include "rowssnapshot.h"
#include "specimen.h"
#include "testresults.h"

#include <QObject>

// Lives on its own thread and computes the results on request from a
// snapshot of the window's rows, which it reads where they lie. Everything
// comes and goes as plain values.
class ResultsWorker : public QObject
{
    Q_OBJECT

public:
    explicit ResultsWorker(QObject *parent = nullptr);
    static void registerTypes();

public slots:
    // A new test: what was kept of the last one goes.
    void reset();
    void setSpecimen(const Specimen &specimen);
    void setOptions(const ResultOptions &options);
    // `live`: the test is still being recorded, so results that no longer
    // change may be reused; otherwise a full computation. `generation` comes
    // back with the results, so the sender can tell which request they answer.
    void compute(const RowsSnapshot &rows, bool live, int generation);

signals:
    // `millis`: what the request cost this thread.
    void computed(const TestResults &results, const ResultPoints &points, int generation, double millis);

private:
    // Results whose break was found, with the rows they came from: rows
    // recorded after the break change only the count of valid rows.
    struct Settled
    {
        RowsSnapshot rows;
        TestResults results;
        ResultPoints points;
    };

    Specimen m_specimen;
    ResultOptions m_options;
    Settled m_settled;
    bool m_haveSettled = false;
};

#endif
