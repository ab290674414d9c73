#ifndef ARCHIVEUPLOADER_H
#define ARCHIVEUPLOADER_H

#include "archiveconfig.h"
#include "uploadstate.h"

#include <QHash>
#include <QObject>
#include <QSqlDatabase>
#include <QString>

#include <memory>

class ArchiveStore;

class QTimer;

// Sends the tests of the local spool to the PostgreSQL server, on its own
// thread and with its own two connections, so a server that is down or slow
// never holds up the writer. Each test is known on the server by its uuid
// and each row block by (test, first row); a send that fails half-way, or
// whose acknowledgement is lost, is simply repeated from what the server has.
class ArchiveUploader : public QObject
{
    Q_OBJECT

public:
    // A failed send is tried again after this long.
    static constexpr int RetryIntervalMs = 2000;
    // Changes are gathered for at most this long before a send.
    static constexpr int GatherMs = 500;
    // Blocks per server transaction.
    static constexpr int BlocksPerTransaction = 500;
    // A lock another connection holds longer fails the attempt, which is
    // tried again: neither the status nor the end of the program waits on
    // it for ever.
    static constexpr int LockTimeoutSeconds = 10;

    explicit ArchiveUploader(const ArchiveConfig &config, QObject *parent = nullptr);
    ~ArchiveUploader() override;

public slots:
    void start();
    // Something changed locally: send it soon.
    void localChanged();
    // Sends everything the server does not have yet, now.
    void syncNow();
    void stop();

signals:
    // An attempt begins: until attempted(), the server is being waited for.
    void attemptStarted();
    // The server committed rows 0 .. rows - 1 of the spool's test testId.
    void confirmed(qint64 testId, int rows);
    // After every attempt: what the server took and, if not all, why not.
    void attempted(const UploadState &state);
    void failed(const QString &message);

private:
    // What the server confirmed of a test; kept across failures.
    struct Synced
    {
        qint64 revision = -1;
        int rows = 0;
    };
    // Where the server's copy of a test ends; forgotten after a failure,
    // since a commit whose answer was lost may have gone through.
    struct ServerPosition
    {
        qint64 testId = 0;
        int rowsEnd = 0; // the server has every local block before this row
        int lastChangeSeq = -1;
    };
    struct LocalTest
    {
        qint64 id = 0;
        QString uuid;
        qint64 revision = 0;
        int rows = 0;
    };

    bool openLocal(QString *error);
    bool openServer(QString *error);
    void closeServer();
    bool syncTest(const LocalTest &test, QString *error);
    // Appends the spool's new audit entries to the server's trail.
    bool syncAudit(QString *error);
    // Why the server took not everything, from the error of the attempt.
    UploadState::Outcome failure(bool loggedIn, QString *reason) const;
    UploadState stateOf(const QVector<LocalTest> &tests) const;

    ArchiveConfig m_config;
    QSqlDatabase m_local;
    QSqlDatabase m_server;
    QString m_localName;
    QString m_serverName;
    QTimer *m_timer = nullptr;
    std::unique_ptr<ArchiveStore> m_localStore;
    std::unique_ptr<ArchiveStore> m_serverStore;
    QHash<QString, Synced> m_synced;            // by uuid
    QHash<QString, ServerPosition> m_positions; // by uuid
    QString m_lastFailure;
    bool m_loggedIn = false; // in this attempt, before its failure
    bool m_serverTook = false; // an attempt has gone through
    qint64 m_auditSent = 0; // the spool's last entry the server has
};

#endif
