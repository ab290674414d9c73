#ifndef ARCHIVEWRITER_H
#define ARCHIVEWRITER_H

#include "archiveconfig.h"
#include "archivestore.h"
#include "auditentry.h"
#include "testlease.h"
#include "testrecord.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QVector>

#include <deque>
#include <memory>

class QTimer;

// Writes the recording into the local SQLite file on its own thread (see
// ArchiveService, which owns the thread). The slots take plain values and
// are meant to be called through queued connections, so the recording never
// waits on the disk. Rows are collected and committed every
// CommitIntervalMs, so after a crash every row older than a second is in the
// file. With a server configured the file is the spool the upload reads.
// What cannot be written (a test's start, its rows, calibration changes,
// specimen, close) waits in memory and is written in order with the next
// commit that goes through, so a full disk delays a test but loses none.
class ArchiveWriter : public QObject
{
    Q_OBJECT

public:
    static constexpr int CommitIntervalMs = 500;
    // A larger run of rows is split into blocks of this many.
    static constexpr int MaxBlockRows = 3000;

    explicit ArchiveWriter(const ArchiveConfig &config, QObject *parent = nullptr);
    ~ArchiveWriter() override;

    // The value types of the slots, for queued connections; called by the constructor.
    static void registerTypes();

public slots:
    // Opens the file and brings its schema up to date; on the writer's thread.
    void open();
    // Starts a test: TestInfo's id is ignored, an empty uuid is made up, its
    // state is recording. A test still open is finished first; its close is
    // written before this start.
    void startTest(const TestInfo &info);
    // Rows of the open test from row firstRow on; ignored without an open test.
    void appendRows(int firstRow, const TestRows &rows);
    void noteCalibrationChange(const CalibrationChange &change);
    // The open test's specimen.
    void setSpecimen(const Specimen &specimen);
    // Commits the rest and finishes the open test at `ended` (UTC).
    void finishTest(const QDateTime &ended);
    // Results of any test of the local file, by its id.
    void storeResults(qint64 testId, const QByteArray &json);
    // Appends to the audit trail of the local file at once, in a
    // transaction of its own.
    void appendAudit(const AuditEntry &entry);
    // Commits what is collected now.
    void commitNow();
    // Finishes the open test now and closes the file.
    void close();

signals:
    void opened(bool ok);
    void testStarted(qint64 testId, const QString &uuid);
    // Rows 0 .. rows - 1 of the test are in the file.
    void committed(qint64 testId, int rows);
    void testFinished(qint64 testId);
    void resultsStored(qint64 testId);
    void auditAppended(const AuditEntry &entry);
    // Something changed in the file (for the upload).
    void localChanged();
    void failed(const QString &message);
    // What cannot be written now and how many rows wait for it in memory;
    // empty and 0 again after the next write that goes through.
    void stateChanged(const QString &problem, int rowsWaiting);

private:
    // A test as far as it is known here; parts not yet written wait in it.
    struct Test
    {
        TestInfo info;  // as started; written while id is 0
        qint64 id = 0;
        std::unique_ptr<TestLease> lease;
        int rowCount = 0;     // one past the last row written
        double maxForce = 0;  // N, over the valid rows
        bool anyForce = false;
        int nextChangeSeq = 0;
        QVector<CalibrationChange> changes; // not yet written
        bool specimenWaiting = false;
        int pendingFirstRow = 0;
        TestRows pending;
        QDateTime ended; // valid once finished here
    };

    bool ready();
    // The test that takes rows now; nullptr between tests.
    Test *openTest();
    // Writes what waits, oldest test first, up to the first write that fails.
    void writeWaiting();
    // False when something of the test still waits.
    bool writeTest(Test *test);
    bool writeStart(Test *test);
    bool commitPending(Test *test);
    bool writeClose(Test *test);
    void fail(const QString &what);
    // A write went through: a problem said before is over.
    void wrote();
    void reportState();

    ArchiveConfig m_config;
    QSqlDatabase m_db;
    std::unique_ptr<ArchiveStore> m_store;
    QTimer *m_commitTimer = nullptr;
    QString m_connectionName;

    // Oldest first; all but the last are finished here and wait to be closed.
    std::deque<std::unique_ptr<Test>> m_tests;
    QString m_lastFailure;
    QString m_reportedProblem;
    int m_reportedWaiting = 0;
};

#endif
