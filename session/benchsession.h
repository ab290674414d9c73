#ifndef BENCHSESSION_H
#define BENCHSESSION_H

#include "account.h"
#include "calibrationconstants.h"
#include "recordingcolumns.h"
#include "specimen.h"
#include "testmethod.h"

#include <QObject>
#include <QString>

#include <optional>

class ads;
class LiveResults;
class settings;
struct Sample;
class TestRecorder;
struct TestRows;

// The bench now, one per bench and process, below the windows: the PLC
// link and the one conversion of its raw values with the one set of
// calibration constants in force, the recording's columns and maximum, the
// specimen whose S0 every read-out, tension, result and report uses, and
// the recorder that keeps the recording in the archive and the results
// computed as it grows. Windows read its
// columns in place and send the operator's commands here; its changes are
// signals with plain values. GUI thread only.
class BenchSession : public QObject
{
    Q_OBJECT

public:
    // Opens the PLC link and "settings.ini" in the working directory, and
    // the archive that workDir's settings name.
    BenchSession(const QString &workDir, const QString &programVersion, QObject *parent = nullptr);
    ~BenchSession() override;
    BenchSession(const BenchSession &) = delete;
    BenchSession &operator=(const BenchSession &) = delete;

    ads *link() const { return m_link; }
    settings *store() const { return m_store; }
    TestRecorder *recorder() const { return m_recorder; }
    // Follow the recording's rows and the specimen; kept with the recorder's tests.
    LiveResults *liveResults() const { return m_live; }

    // What the link converts with and the running test records.
    const CalibrationConstants &calibration() const { return m_calibration; }
    // Stores a constant, pushed to the link and noted in the running test.
    // A zero point is in force as soon as the link took it, stored or not;
    // another constant only once stored, and then both multipliers are
    // taken from the file again. False when the file could not be written
    // (the store has said so).
    bool storeCalibration(const QString &key, double value);

    const RecordingColumns &recording() const { return m_recording; }
    // For the window's specified members, which name the columns.
    RecordingColumns &recording() { return m_recording; }

    // Why no test can be recorded now, naming the constant of settings.ini
    // that no conversion can use; empty when one can.
    QString recordingRefusal() const;
    // Starts and stops the reader's 20 ms slots; stopping keeps the slots read so far.
    void startReading();
    void stopReading();
    bool isReading() const { return m_reading; }
    // A test is recorded ("Start graph" to "Stop graph"); the live results follow.
    void setRecording(bool on);
    bool isRecording() const { return m_recordingTest; }
    void setExternalWanted(bool wanted);
    // Makes the slots read since the last call rows of the recording and
    // hands them to the recorder and the results; how many.
    int takeRows();
    // The newest values that those rows read, for the read-outs.
    std::optional<double> newestForce() const { return m_newestForce; }
    std::optional<double> newestStretch() const { return m_newestStretch; }
    // While not reading, the link polls the bench for the read-outs: the
    // newest good values, which no series, test or result takes.
    std::optional<double> idleForce() const { return m_idleForce; }
    std::optional<double> idleStretch() const { return m_idleStretch; }
    // Ends the running test and empties the recording ("Clear data").
    void clearRecording();
    // The recording becomes a stored test's rows; the newest force read, if any.
    std::optional<double> showStoredRows(const TestRows &rows);

    Specimen specimen() const;
    void setSpecimen(const Specimen &specimen);
    // A diameter accepted in tension mode: the specimen becomes round with it.
    void setDiameter(double millimetres);
    // S0 in mm² of the specimen; 0 while its dimensions give none.
    const double &crossSection() const { return m_crossSection; }
    bool hasCrossSection() const { return m_crossSection > 0; }

    // What later features attach to the bench: the method and series of
    // the next test and who works at the bench. Empty while none is chosen.
    const TestMethod &method() const { return m_method; }
    void setMethod(const TestMethod &method);
    qint64 seriesId() const { return m_seriesId; }
    void setSeriesId(qint64 id);
    const Account &user() const { return m_user; }
    void setUser(const Account &user);

signals:
    void readingChanged(bool reading);
    void recordingChanged(bool recording);
    void rowsAppended(int rows);
    // idleForce() or idleStretch() took a newer value.
    void idleReadingChanged();
    void recordingCleared();
    void calibrationChanged(const CalibrationConstants &constants);
    void specimenChanged(const Specimen &specimen);
    void crossSectionChanged(double squareMillimetres);
    void methodChanged(const TestMethod &method);
    void seriesChanged(qint64 id);
    void userChanged(const Account &user);

private:
    void appendRow(const Sample &sample);
    void takeIdleReading(const Sample &reading);
    void takeSpecimen(const Specimen &specimen);
    void noteBench();
    void reloadFromStore(const QString &key);

    settings *m_store;
    ads *m_link;
    TestRecorder *m_recorder;
    LiveResults *m_live;
    CalibrationConstants m_calibration;
    RecordingColumns m_recording;
    double m_crossSection = 0;
    bool m_reading = false;
    bool m_recordingTest = false;
    std::optional<double> m_newestForce;
    std::optional<double> m_newestStretch;
    std::optional<double> m_idleForce;
    std::optional<double> m_idleStretch;
    TestMethod m_method;
    qint64 m_seriesId = 0;
    Account m_user;
};

#endif
