#ifndef ARCHIVESERVICE_H
#define ARCHIVESERVICE_H

#include "archiveconfig.h"
#include "uploadstate.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>

class ArchiveUploader;
class ArchiveWriter;
class QThread;
class QTimer;

// Owns the writer's thread and, with a server configured, the upload's
// thread. Talk to writer() through queued connections or
// QMetaObject::invokeMethod; its signals arrive queued as well. Says where
// the test is kept, for the status bar, from the plain values both threads
// hand over.
class ArchiveService : public QObject
{
    Q_OBJECT

public:
    // An attempt of the upload that has not ended after this long is a
    // server that does not answer.
    static constexpr int StallMs = 5000;

    explicit ArchiveService(const ArchiveConfig &config, QObject *parent = nullptr);
    // Finishes the open test, commits and stops the threads.
    ~ArchiveService() override;

    ArchiveWriter *writer() const { return m_writer; }
    const ArchiveConfig &config() const { return m_config; }
    // The last text whereKept() gave.
    QString whereKeptText() const { return m_whereKept; }
    // Why the writer cannot keep a test; empty while it can (or is still opening).
    QString lossReason() const;
    // What the writer cannot write now and holds in memory, and its rows;
    // empty and 0 while everything is written.
    QString writeProblem() const { return m_writeProblem; }
    int rowsUnwritten() const { return m_rowsUnwritten; }
    // The last failure in full, as the writer or the server said it, while
    // whereKeptText() tells of one; empty once all is well again.
    QString failureDetail() const { return m_detail; }

signals:
    // "Test kept in tests.sqlite", "Test kept on server HOST",
    // "Server HOST not reachable: test kept in tests.sqlite (N rows waiting)", …
    void whereKept(const QString &text);
    void failed(const QString &message);

private slots:
    void noteFailure(const QString &message);
    void writerOpened(bool ok);
    void writerState(const QString &problem, int rowsWaiting);
    void localCommitted(qint64 testId, int rows);
    void uploadStarted();
    void serverConfirmed(qint64 testId, int rows);
    void uploadAttempted(const UploadState &state);
    void uploadStalled();

private:
    void showState();
    QString serverText() const;
    qint64 rowsWaitingForServer() const;

    ArchiveConfig m_config;
    QThread *m_writerThread = nullptr;
    ArchiveWriter *m_writer = nullptr;
    QThread *m_uploadThread = nullptr;
    ArchiveUploader *m_uploader = nullptr;
    QString m_whereKept;
    QString m_detail;

    QString m_openFailure; // why the file cannot be opened
    QString m_writeProblem; // what cannot be written now
    int m_rowsUnwritten = 0;

    // The upload: rows of each test of the spool and of these on the server.
    QHash<qint64, int> m_localRows;
    QHash<qint64, int> m_serverRows;
    bool m_uploadReported = false;
    UploadState::Outcome m_outcome = UploadState::Outcome::Sent;
    QString m_uploadReason;
    bool m_catchingUp = false; // the server answers again, rows still waiting
    QTimer *m_stallTimer = nullptr;
    QDateTime m_attemptSince;
    bool m_stalled = false;
};

#endif
