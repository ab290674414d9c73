#ifndef TESTRECORD_H
#define TESTRECORD_H

#include "calibrationconstants.h"
#include "specimen.h"

#include <QDateTime>
#include <QString>
#include <QVector>

// One 20 ms slot per row: row k was read in slot k, so its time is k × 0.02 s.
// A value not read in its slot is NaN (missing), never a repeat of an older one.
struct TestRows
{
    static constexpr double SlotSeconds = 0.02;

    QVector<double> force;    // N
    QVector<double> stretch;  // mm
    QVector<double> forceExt; // N; NaN where the external sensor was not read

    int size() const { return force.size(); }
    static double timeOf(int row) { return row * SlotSeconds; }
};

// A calibration constant that changed while the test ran, before row `row`.
struct CalibrationChange
{
    int row = 0;
    QDateTime at; // UTC
    QString key;  // settings key
    double value = 0;
};

// What the archive keeps of a test besides its rows.
struct TestInfo
{
    enum class State { Recording, Finished, Recovered };

    qint64 id = 0;
    QDateTime started; // UTC
    QDateTime ended;   // UTC; invalid while recording
    QString bench;     // the PLC's AMS NetId
    QString programVersion;
    CalibrationConstants calibration; // in force at the start
    QVector<CalibrationChange> calibrationChanges;
    Specimen specimen;
    State state = State::Recording;
    int rows = 0;
    double maxForce = 0; // N, of the valid rows

    // "recording", "finished", "recovered"
    static QString stateName(State state);
    static bool stateFromName(const QString &name, State *state);
};

#endif
