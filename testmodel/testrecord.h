#ifndef TESTRECORD_H
#define TESTRECORD_H

#include "calibrationconstants.h"
#include "specimen.h"

#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QVector>

// One slot per row: row k was read in slot k, so its time is k × the slot,
// 20 ms when polling, the PLC's cycle in notify mode. A value not read in
// its slot is NaN (missing), never a repeat of an older one.
struct TestRows
{
    static constexpr double SlotSeconds = 0.02;

    QVector<double> force;    // N
    QVector<double> stretch;  // mm
    QVector<double> forceExt; // N; NaN where the external sensor was not read
    double rowSeconds = SlotSeconds;

    int size() const { return force.size(); }
    double timeOf(int row) const { return row * rowSeconds; }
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

    qint64 id = 0;     // the archive's own number, per database
    QString uuid;      // the same test everywhere: the bench's file and the lab server
    QDateTime started; // UTC
    QDateTime ended;   // UTC; invalid while recording
    QString bench;     // the PLC's AMS NetId
    QString programVersion;
    CalibrationConstants calibration; // in force at the start
    QVector<CalibrationChange> calibrationChanges;
    Specimen specimen;
    State state = State::Recording;
    int rows = 0;
    double rowSeconds = TestRows::SlotSeconds; // s between two rows
    double maxForce = 0; // N, of the valid rows
    // The method the test runs under (the archive's id and its version); 0 for none.
    qint64 methodId = 0;
    int methodVersion = 0;

    // "recording", "finished", "recovered", as stored
    static QString stateName(State state);
    // The same for people, in the program's language.
    static QString stateText(State state);
    static bool stateFromName(const QString &name, State *state);
};

// The values cross threads through queued connections.
Q_DECLARE_METATYPE(TestRows)
Q_DECLARE_METATYPE(CalibrationChange)
Q_DECLARE_METATYPE(TestInfo)

#endif
