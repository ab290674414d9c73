#ifndef TESTRECORDER_H
#define TESTRECORDER_H

#include "archiveconfig.h"
#include "auditentry.h"
#include "calibrationconstants.h"
#include "specimen.h"
#include "testrecord.h"

#include <QByteArray>
#include <QObject>
#include <QSet>
#include <QString>

class ArchiveService;
class ArchiveWriter;
class QTimer;

// Keeps each recording as a test in the archive. The window hands it every
// row it records and the events around them; rows are collected here and
// passed in batches, as values, to the archive's writer thread, so the
// window never waits on the disk. A recording runs from the first row after
// start-up or after finishTest() to the next finishTest() or the end of the
// recorder; a recording without rows leaves no test.
class TestRecorder : public QObject
{
    Q_OBJECT

public:
    // Rows wait here at most this long before they go to the writer.
    static constexpr int BatchIntervalMs = 200;

    // The archive that workDir's "archive.ini" names; without one, or with
    // one that is not valid (the status says why), the file in workDir.
    explicit TestRecorder(const QString &workDir, QObject *parent = nullptr);
    // Finishes the recording and waits until the writer has stored it.
    ~TestRecorder() override;

    // What every test records about its bench and program.
    void setBench(const QString &netId);
    void setProgramVersion(const QString &version);
    // Seconds between two rows of the tests from now on.
    void setRowSeconds(double seconds) { m_rowSeconds = seconds; }
    // The constants in force; a test takes those of its first row.
    void setCalibration(const CalibrationConstants &constants);
    // A constant stored while measuring; noted in the running test before its next row.
    void changeCalibration(const QString &key, double value);

    Specimen specimen() const { return m_specimen; }
    // Also the running test's specimen.
    void setSpecimen(const Specimen &specimen);
    // A diameter accepted by tension mode: the specimen is round with this d0.
    void setDiameter(double millimetres);
    // The specimen of the bench's last test, from an earlier run: the next one
    // carries its values with the id counted up, unless one was given here.
    void carryOverFrom(const Specimen &last);

    // The method (archive id and version; 0 for none) and series (0 for
    // none) of the tests that start from now on. A test of a series joins it
    // as it starts, in the configured archive; see joinedSeries().
    void setMethod(qint64 methodId, int version);
    void setSeries(qint64 seriesId);

    // One 20 ms slot; NaN for a value not read in it.
    void appendRow(double force, double stretch, double forceExt);
    // Ends the recording ("Clear data"); the next row starts a new test, whose
    // specimen is this one with the id counted up.
    void finishTest();

    // Results computed for a test of the bench's file, by its id.
    void storeResults(qint64 testId, const QByteArray &json);
    // An entry of the audit trail, written by the archive's thread.
    void appendAudit(const AuditEntry &entry);
    // The uuid of the running test; empty between tests.
    QString currentTestUuid() const { return m_recording ? m_currentUuid : QString(); }

    // Rows of the running recording; 0 between tests.
    int rowCount() const { return m_rowCount; }
    // The archive's id of the running test; 0 between tests and until the
    // writer has numbered it (see testStarted()).
    qint64 currentTestId() const { return m_testId; }
    // A test this recorder started, running or finished: no crash's left-over.
    bool recordedHere(const TestInfo &test) const { return m_ownUuids.contains(test.uuid); }
    // Where the test is kept, for the status bar; see whereKeptChanged().
    QString whereKept() const { return m_whereKept; }
    // The archive's last failure in full while whereKept() tells of one; empty once over.
    QString whereKeptDetail() const;
    // Why "archive.ini" was refused (the local file is used instead); empty when it was not.
    QString configProblem() const { return m_configProblem; }
    // Why a test recorded now would not be kept; empty while it would.
    QString lossReason() const;
    // Why tests wait in memory, unwritten, and their rows: they are lost if
    // the program ends before the archive takes them. Empty and 0 when none wait.
    QString unwrittenReason() const;
    int rowsUnwritten() const;
    const ArchiveConfig &config() const { return m_config; }

signals:
    void testStarted(qint64 testId);
    void testFinished(qint64 testId);
    void specimenChanged(const Specimen &specimen);
    // The test of this uuid is specimen `number` of the series.
    void joinedSeries(qint64 seriesId, const QString &uuid, int number);
    void whereKeptChanged(const QString &text);

private slots:
    void flushRows();
    void writerStartedTest(qint64 testId, const QString &uuid);
    void writerFinishedTest(qint64 testId);
    void showFailure(const QString &message);
    void showWhereKept(const QString &text);

private:
    void startTest();
    void joinSeries(qint64 seriesId, const QString &uuid);
    static ArchiveConfig configIn(const QString &workDir, QString *problem);
    template <typename Call> void toWriter(Call call);

    QString m_configProblem; // before m_config, which is read with it
    ArchiveConfig m_config;
    ArchiveService *m_service;
    ArchiveWriter *m_writer;
    QTimer *m_batchTimer;

    QString m_bench;
    QString m_programVersion;
    double m_rowSeconds = TestRows::SlotSeconds;
    CalibrationConstants m_calibration;
    Specimen m_specimen;
    bool m_specimenGiven = false;
    qint64 m_methodId = 0;
    int m_methodVersion = 0;
    qint64 m_seriesId = 0;

    bool m_recording = false;
    int m_rowCount = 0;
    int m_pendingFirstRow = 0;
    TestRows m_pending;
    // Uuids are made here and known at once; the writer numbers a test
    // later, maybe after it has been finished here.
    QString m_currentUuid;
    qint64 m_testId = 0;
    QSet<QString> m_ownUuids;
    QString m_whereKept;
};

#endif
