/*
 * Brings the spool's tests and audit entries to the server in repeated attempts. syncNow() is one
 * attempt: it lists the local tests, skips those whose revision it has already sent, takes the
 * others through syncTest() and the audit trail through syncAudit(), and reports with attempted().
 * One single-shot timer drives it, armed by localChanged() for new work and by a failed attempt
 * for the retry; start() has to come first, since it makes that timer. m_synced outlives a
 * failure, while m_positions is dropped together with the server connection, so the next attempt
 * asks the server again where each test ends.
 */
#include "archiveuploader.h"

#include "archivedatabase.h"
#include "archivestore.h"
#include "archivewriter.h"
#include "audittrail.h"

#include <QAtomicInteger>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <QVariant>
#include <QVector>

ArchiveUploader::ArchiveUploader(const ArchiveConfig &config, QObject *parent)
    : QObject(parent), m_config(config)
{
    qRegisterMetaType<UploadState>();
    // Qt keeps connections by name for the whole process, so each uploader needs names of its own
    // for its two.
    static QAtomicInteger<int> counter;
    const int n = counter.fetchAndAddRelaxed(1);
    m_localName = QStringLiteral("tensimo-archive-spool-%1").arg(n);
    m_serverName = QStringLiteral("tensimo-archive-server-%1").arg(n);
}

ArchiveUploader::~ArchiveUploader()
{
    stop();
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
    // A running timer is left alone. Changes at 0, 100 and 400 ms go out together at 500 ms, where
    // restarting would put the send off as long as changes keep coming. A pending retry is not
    // brought forward either.
    if (m_timer && !m_timer->isActive())
        m_timer->start(GatherMs);
}

void ArchiveUploader::stop()
{
    if (m_timer)
        m_timer->stop();
    // Both stores go before their connections, because they hold prepared queries on them.
    closeServer();
    m_localStore.reset();
    ArchiveDatabase::close(&m_local);
}

bool ArchiveUploader::openLocal(QString *error)
{
    if (m_localStore)
        return true;
    if (!ArchiveDatabase::openLocal(m_config.localFile, m_localName, &m_local, error))
        return false;
    m_localStore.reset(new ArchiveStore(m_local));
    return true;
}

bool ArchiveUploader::openServer(QString *error)
{
    if (m_serverStore && m_server.isOpen())
        return true;
    closeServer();
    if (!ArchiveDatabase::openServer(m_config, m_serverName, &m_server, error, &m_loggedIn))
        return false;
    QSqlQuery lockTimeout(m_server);
    // The setting belongs to the session, so every new connection needs it. It is made before the
    // store exists, so none of the store's statements runs without the limit; the text comes out
    // as '10s'.
    if (!lockTimeout.exec(QStringLiteral("SET lock_timeout TO '%1s'").arg(LockTimeoutSeconds))) {
        *error = lockTimeout.lastError().text();
        ArchiveDatabase::close(&m_server);
        return false;
    }
    m_serverStore.reset(new ArchiveStore(m_server));
    return true;
}

void ArchiveUploader::closeServer()
{
    m_serverStore.reset();
    ArchiveDatabase::close(&m_server);
    m_positions.clear();
}

// Each attemptStarted() is followed by one attempted(): the early returns for an unreadable spool
// come before the first of the two signals.
void ArchiveUploader::syncNow()
{
    QString error;
    if (!openLocal(&error)) {
        emit failed(tr("The spool \"%1\" cannot be opened: %2").arg(m_config.localFile, error));
        return;
    }

    // The list is read to its end in a scope of its own, so the query is gone before the slow part
    // begins and holds no read snapshot of the spool during the upload.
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

    emit attemptStarted();
    // Once logged in, a failure is the server's refusal of a statement.
    m_loggedIn = m_serverStore && m_server.isOpen();
    // Also with nothing to send, the server is asked until it has let the
    // bench in once and again after a failure: "kept on server" is only
    // said of a server that took the bench's log-in.
    bool sent = (m_serverTook && m_lastFailure.isEmpty()) || openServer(&error);
    for (int i = 0; sent && i < tests.size(); ++i) {
        const LocalTest &test = tests.at(i);
        const auto known = m_synced.constFind(test.uuid);
        if (known != m_synced.constEnd() && known->revision == test.revision)
            continue;
        // After an attempt that went through, the check above passes without looking at the
        // connection, so it is opened here when there is something to send. On an open connection
        // the call returns at once.
        if (!openServer(&error) || !syncTest(test, &error))
            sent = false;
    }
    if (sent && !syncAudit(&error))
        sent = false;
    // Taken after the sends, so that it counts what this attempt got through even when a later
    // test failed.
    UploadState state = stateOf(tests);
    if (sent) {
        m_serverTook = true;
        m_lastFailure.clear();
    } else {
        // The connection is rebuilt on the next attempt.
        closeServer();
        state.outcome = failure(m_loggedIn, &state.reason);
        if (error != m_lastFailure) {
            m_lastFailure = error;
            emit failed(tr("The server %1 cannot take the tests: %2")
                            .arg(m_config.serverLabel(), error));
        }
        // failure() leaves the reason empty for a refusal. The first line of the server's error is
        // used, since the status bar has no room for the detail lines below it.
        if (state.outcome == UploadState::Outcome::Refused)
            state.reason = error.section(QLatin1Char('\n'), 0, 0).trimmed();
        if (m_timer) // none before start()
            m_timer->start(RetryIntervalMs);
    }
    emit attempted(state);
}

// The order of the checks decides the answer. An unreadable password file is found without asking
// the server, and a server that went away after the log-in counts as unreachable, not as refusing.
// Only then does loggedIn separate a refused statement from a refused log-in.
UploadState::Outcome ArchiveUploader::failure(bool loggedIn, QString *reason) const
{
    // Short, for the status bar: the file by its name, the key of archive.ini.
    const QString ini = QString::fromLatin1(ArchiveConfig::IniFileName);
    const QString passfile = QFileInfo(m_config.passwordFile).fileName();
    // libpq reads a password file it cannot open as none, and the server
    // then only says that no password came.
    if (!m_config.passwordFile.isEmpty() && !QFileInfo(m_config.passwordFile).isReadable()) {
        *reason = tr("password file \"%1\" (passfile in %2) cannot be read").arg(passfile, ini);
        return UploadState::Outcome::LoginRefused;
    }
    if (!ArchiveDatabase::serverAnswers(m_config))
        return UploadState::Outcome::Unreachable;
    if (loggedIn)
        return UploadState::Outcome::Refused;
    if (!m_config.passwordFile.isEmpty())
        *reason = tr("log-in refused, check the password in \"%1\" (passfile in %2)").arg(passfile, ini);
    else if (!m_config.service.isEmpty())
        *reason = tr("log-in refused, check the service \"%1\" in %2").arg(m_config.service, ini);
    else
        *reason = tr("log-in of \"%1\" refused, check the user in %2").arg(m_config.user, ini);
    return UploadState::Outcome::LoginRefused;
}

// m_auditSent starts at 0 in each new uploader, so its first attempt goes through the entries from
// the beginning, and contains() passes over those the server already has.
bool ArchiveUploader::syncAudit(QString *error)
{
    AuditTrail local(m_local);
    AuditTrail::Filter unsent;
    unsent.afterSeq = m_auditSent;
    const QVector<AuditEntry> entries = local.list(unsent);
    if (!local.lastError().isEmpty()) {
        *error = local.lastError();
        return false;
    }
    if (entries.isEmpty())
        return true;
    if (!openServer(error))
        return false;
    AuditTrail server(m_server);
    for (const AuditEntry &entry : entries) {
        // An entry whose acknowledgement was lost is there already. On the
        // server it takes its place in the lab's one chain: its own number
        // and hashes, the same uuid, time and content.
        const bool there = server.contains(entry.uuid);
        AuditEntry copy = entry;
        // contains() also gives false when its query fails; only lastError() tells that from an
        // entry that is not there.
        if ((!there && !server.lastError().isEmpty()) || (!there && !server.append(&copy))) {
            *error = server.lastError();
            return false;
        }
        // The spool's own number, not the one in copy, which append() may have changed to the
        // server's. It moves with each entry, so a failure at the fourth of five resumes there;
        // this needs list() to give them in ascending order.
        m_auditSent = entry.seq;
    }
    return true;
}

// Sends one test from where the server's copy ends. Needs both stores open. On false, error is set
// and the caller closes the connection, which also forgets the position.
bool ArchiveUploader::syncTest(const LocalTest &test, QString *error)
{
    ArchiveStore &local = *m_localStore;
    ArchiveStore &server = *m_serverStore;
    const auto fail = [error](ArchiveStore &store) {
        *error = store.lastError();
        store.rollback();
        return false;
    };
    TestInfo info;
    QByteArray results;
    // The writer may have gone on since the list was read. If the list said revision 7 and the
    // test is now at 9, the newer content is sent but recorded as 7, so the next attempt sees 9
    // and sends again. Recording 9 could hide a change that was missed.
    if (!local.loadInfo(test.id, &info) || !local.results(test.id, &results))
        return fail(local);
    // What changes after this revision is sent next time.
    const qint64 revision = test.revision;

    auto position = m_positions.find(test.uuid);
    if (position == m_positions.end()) {
        ServerPosition found;
        qint64 serverRevision = -1;
        // False means not found or failed; an empty lastError() is what allows the insert.
        if (!server.findByUuid(test.uuid, &found.testId, &serverRevision)) {
            if (!server.lastError().isEmpty())
                return fail(server);
            TestInfo first = info;
            // The server has no rows of this test yet, so its entry must not claim any; copyMeta()
            // brings the real count with the last blocks.
            first.rows = 0;
            if (!server.begin())
                return fail(server);
            found.testId = server.insertTest(first);
            if (found.testId == 0 || !server.commit())
                return fail(server);
            emit confirmed(test.id, 0);
        } else if (serverRevision >= revision) {
            // Typical after a restart, when m_synced is empty. The revision is written in the same
            // transaction as the last blocks, so a server that has reached it has the rows as
            // well.
            m_synced.insert(test.uuid, {serverRevision, info.rows});
            return true;
        }
        // Without blocks this gives 0 and without changes -1, so a new test starts at row 0 and
        // change 0 by the same path as one that is continued.
        found.rowsEnd = server.rowsEnd(found.testId);
        found.lastChangeSeq = server.lastCalibrationSeq(found.testId);
        position = m_positions.insert(test.uuid, found);
    }

    for (;;) {
        const QVector<ArchiveStore::Block> blocks =
            local.blocksFrom(test.id, position->rowsEnd, BlocksPerTransaction);
        // A short batch ends the loop. 1200 blocks go as 500, 500 and 200; exactly 1000 go as 500,
        // 500 and an empty round that carries only the changes and the metadata.
        const bool last = blocks.size() < BlocksPerTransaction;
        if (!server.begin())
            return fail(server);
        bool ok = true;
        for (const ArchiveStore::Block &block : blocks)
            ok = ok && server.insertEncodedBlock(position->testId, block);
        int lastSeq = position->lastChangeSeq;
        if (ok && last) {
            // The sequence number is the index in calibrationChanges. With lastSeq 1 and four
            // changes, numbers 2 and 3 are sent.
            for (int seq = lastSeq + 1; ok && seq < info.calibrationChanges.size(); ++seq) {
                ok = server.insertCalibrationChange(position->testId, seq,
                                                    info.calibrationChanges.at(seq));
                lastSeq = seq;
            }
            // Metadata last: the row count on the server never runs ahead of its rows.
            ok = ok && server.copyMeta(position->testId, info, results, revision);
        }
        if (!ok || !server.commit())
            return fail(server);
        // The position moves only after the commit, and by the last block's own end, so gaps
        // between blocks do no harm. An empty round leaves it as it is.
        if (!blocks.isEmpty())
            position->rowsEnd = blocks.last().firstRow + blocks.last().rowCount;
        position->lastChangeSeq = lastSeq;
        emit confirmed(test.id, position->rowsEnd);
        if (last)
            break;
    }
    m_synced.insert(test.uuid, {revision, info.rows});
    // A closed test gets no more rows: fewer, larger blocks open faster. The
    // rows are all there either way, so a failure here is no failed upload.
    if (info.state != TestInfo::State::Recording)
        server.compactBlocks(position->testId, ArchiveWriter::MaxBlockRows);
    return true;
}

UploadState ArchiveUploader::stateOf(const QVector<LocalTest> &tests) const
{
    UploadState state;
    for (const LocalTest &test : tests) {
        const auto known = m_synced.constFind(test.uuid);
        state.localRows.insert(test.id, test.rows);
        // syncTest() loads the test after the list was read and may have sent more rows than the
        // list says. With 4000 listed and 4200 sent, 4000 is reported, so the server never seems
        // to be ahead of the spool.
        state.serverRows.insert(test.id,
                                known == m_synced.constEnd() ? 0 : qMin(known->rows, test.rows));
    }
    return state;
}
