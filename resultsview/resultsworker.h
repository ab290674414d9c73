#ifndef RESULTSWORKER_H
#define RESULTSWORKER_H

#include "resultoptions.h"
#include "resultpoints.h"
#include "specimen.h"
#include "testrecord.h"
#include "testresults.h"

#include <QObject>

// Lives on its own thread: keeps its own copy of the test's rows, fed with
// the new rows only, and computes the results on request. Everything comes
// and goes as plain values.
class ResultsWorker : public QObject
{
    Q_OBJECT

public:
    explicit ResultsWorker(QObject *parent = nullptr);
    static void registerTypes();

public slots:
    void reset();
    void append(const TestRows &rows);
    void setSpecimen(const Specimen &specimen);
    void setOptions(const ResultOptions &options);
    // `generation` comes back with the results, so the sender can tell
    // which request they answer.
    void compute(int generation);

signals:
    void computed(const TestResults &results, const ResultPoints &points, int generation);

private:
    TestRows m_rows;
    Specimen m_specimen;
    ResultOptions m_options;
};

#endif
