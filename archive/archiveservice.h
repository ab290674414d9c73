#ifndef ARCHIVESERVICE_H
#define ARCHIVESERVICE_H

#include "archiveconfig.h"

#include <QObject>
#include <QString>

class ArchiveUploader;
class ArchiveWriter;
class QThread;

// Owns the writer's thread and, with a server configured, the upload's
// thread. Talk to writer() through queued connections or
// QMetaObject::invokeMethod; its signals arrive queued as well. Says where
// the test is kept, for the status bar.
class ArchiveService : public QObject
{
    Q_OBJECT

public:
    explicit ArchiveService(const ArchiveConfig &config, QObject *parent = nullptr);
    // Finishes the open test, commits and stops the threads.
    ~ArchiveService() override;

    ArchiveWriter *writer() const { return m_writer; }
    const ArchiveConfig &config() const { return m_config; }
    // The last text whereKept() gave.
    QString whereKeptText() const { return m_whereKept; }
    // Why the writer cannot keep a test; empty while it can (or is still opening).
    QString lossReason() const { return m_lossReason; }

signals:
    // "Test kept in tests.sqlite", "Test kept on server HOST (N rows waiting locally)", …
    void whereKept(const QString &text);
    void failed(const QString &message);

private slots:
    void writerOpened(bool ok);
    void serverState(bool reachable, qint64 rowsWaiting);

private:
    void setWhereKept(const QString &text);

    ArchiveConfig m_config;
    QThread *m_writerThread = nullptr;
    ArchiveWriter *m_writer = nullptr;
    QThread *m_uploadThread = nullptr;
    ArchiveUploader *m_uploader = nullptr;
    QString m_whereKept;
    QString m_lossReason;
};

#endif
