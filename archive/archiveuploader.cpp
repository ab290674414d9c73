#include "archiveuploader.h"

#include "archivedatabase.h"
#include "archivestore.h"

#include <QAtomicInteger>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <QVariant>
#include <QVector>

ArchiveUploader::ArchiveUploader(const ArchiveConfig &config, QObject *parent)
    : QObject(parent), m_config(config)
{
    static QAtomicInteger<int> counter;
    const int n = counter.fetchAndAddRelaxed(1);
    m_localName = QStringLiteral("tensimo-archive-spool-%1").arg(n);
    m_serverName = QStringLiteral("tensimo-archive-server-%1").arg(n);
}

ArchiveUploader::~ArchiveUploader()
{
    ArchiveDatabase::close(&m_server);
    ArchiveDatabase::close(&m_local);
}

void ArchiveUploader::start()
{
    if (!m_timer) {
        m_timer = new QTimer(this);
        m_timer->setSingleShot(true);
        connect(m_timer, &QTimer::timeout, this, &ArchiveUploader::syncNow);
    }
    syncNow();
}

void ArchiveUploader::localChanged()
{
    if (m_timer && !m_timer->isActive())
        m_timer->start(GatherMs);
}

void ArchiveUploader::stop()
{
    if (m_timer)
        m_timer->stop();
    ArchiveDatabase::close(&m_server);
    ArchiveDatabase::close(&m_local);
}

bool ArchiveUploader::openServer(QString *error)
{
    if (m_server.isOpen())
        return true;
    ArchiveDatabase::close(&m_server);
    return ArchiveDatabase::openServer(m_config, m_serverName, &m_server, error);
}

void ArchiveUploader::syncNow()
{
    QString error;
    if (!m_local.isOpen()) {
        ArchiveDatabase::close(&m_local);
        if (!ArchiveDatabase::openLocal(m_config.localFile, m_localName, &m_local, &error)) {
            emit failed(tr("The spool \"%1\" cannot be opened: %2").arg(m_config.localFile, error));
            return;
        }
    }

    QVector<LocalTest> tests;
    {
        QSqlQuery q(m_local);
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("SELECT id, uuid, revision, row_count FROM tests ORDER BY id"))) {
            emit failed(tr("The spool cannot be read: %1").arg(q.lastError().text()));
            return;
        }
        while (q.next())
            tests.push_back({q.value(0).toLongLong(), q.value(1).toString(),
                             q.value(2).toLongLong(), q.value(3).toInt()});
    }

    bool reachable = true;
    for (const LocalTest &test : tests) {
        const auto known = m_synced.constFind(test.uuid);
        if (known != m_synced.constEnd() && known->revision == test.revision)
            continue;
        if (!openServer(&error) || !syncTest(test, &error)) {
            reachable = false;
            break;
        }
    }
    if (reachable) {
        m_lastFailure.clear();
    } else {
        // The connection is rebuilt on the next attempt.
        ArchiveDatabase::close(&m_server);
        if (error != m_lastFailure) {
            m_lastFailure = error;
            emit failed(tr("The server %1 cannot take the tests: %2")
                            .arg(m_config.serverLabel(), error));
        }
        m_timer->start(RetryIntervalMs);
    }
    emit serverState(reachable, rowsWaiting(tests));
}

bool ArchiveUploader::syncTest(const LocalTest &test, QString *error)
{
    ArchiveStore local(m_local);
    ArchiveStore server(m_server);
    TestInfo info;
    QByteArray results;
    if (!local.loadInfo(test.id, &info) || !local.results(test.id, &results)) {
        *error = local.lastError();
        return false;
    }
    // Everything after this revision is sent next time.
    const qint64 revision = test.revision;

    qint64 serverId = 0;
    qint64 serverRevision = -1;
    if (!server.findByUuid(test.uuid, &serverId, &serverRevision)) {
        if (!server.lastError().isEmpty()) {
            *error = server.lastError();
            return false;
        }
        TestInfo first = info;
        first.rows = 0;
        if (!server.begin()) {
            *error = server.lastError();
            return false;
        }
        serverId = server.insertTest(first);
        if (serverId == 0 || !server.commit()) {
            *error = server.lastError();
            server.rollback();
            return false;
        }
    }
    if (serverRevision >= revision) {
        m_synced.insert(test.uuid, {serverRevision, info.rows});
        return true;
    }

    int after = server.lastBlockFirstRow(serverId);
    for (;;) {
        const QVector<ArchiveStore::Block> blocks =
            local.blocksAfter(test.id, after, BlocksPerTransaction);
        if (!local.lastError().isEmpty() && blocks.isEmpty()) {
            *error = local.lastError();
            return false;
        }
        const bool last = blocks.size() < BlocksPerTransaction;
        if (!server.begin()) {
            *error = server.lastError();
            return false;
        }
        bool ok = true;
        for (const ArchiveStore::Block &block : blocks)
            ok = ok && server.insertEncodedBlock(serverId, block);
        if (ok && last) {
            const int firstSeq = server.lastCalibrationSeq(serverId) + 1;
            for (int seq = firstSeq; ok && seq < info.calibrationChanges.size(); ++seq)
                ok = server.insertCalibrationChange(serverId, seq, info.calibrationChanges.at(seq));
            // Metadata last: the row count on the server never runs ahead of its rows.
            ok = ok && server.copyMeta(serverId, info, results, revision);
        }
        if (!ok || !server.commit()) {
            *error = server.lastError();
            server.rollback();
            return false;
        }
        if (!blocks.isEmpty())
            after = blocks.last().firstRow;
        if (last)
            break;
    }
    m_synced.insert(test.uuid, {revision, info.rows});
    return true;
}

qint64 ArchiveUploader::rowsWaiting(const QVector<LocalTest> &tests) const
{
    qint64 waiting = 0;
    for (const LocalTest &test : tests) {
        const auto known = m_synced.constFind(test.uuid);
        waiting += test.rows - (known == m_synced.constEnd() ? 0 : qMin(known->rows, test.rows));
    }
    return waiting;
}
