#include "archivewriter.h"

#include "archivedatabase.h"
#include "audittrail.h"

#include <QAtomicInteger>
#include <QMetaType>
#include <QTimer>
#include <QUuid>

#include <cmath>

namespace {

QString uniqueConnectionName()
{
    static QAtomicInteger<int> counter;
    return QStringLiteral("tensimo-archive-writer-%1").arg(counter.fetchAndAddRelaxed(1));
}

}

ArchiveWriter::ArchiveWriter(const ArchiveConfig &config, QObject *parent)
    : QObject(parent), m_config(config), m_connectionName(uniqueConnectionName())
{
    registerTypes();
}

ArchiveWriter::~ArchiveWriter()
{
    m_store.reset();
    ArchiveDatabase::close(&m_db);
}

void ArchiveWriter::registerTypes()
{
    qRegisterMetaType<TestInfo>();
    qRegisterMetaType<TestRows>();
    qRegisterMetaType<CalibrationChange>();
    qRegisterMetaType<Specimen>();
    qRegisterMetaType<AuditEntry>();
}

void ArchiveWriter::open()
{
    if (m_store) {
        emit opened(true);
        return;
    }
    QString error;
    if (!ArchiveDatabase::openLocal(m_config.localFile, m_connectionName, &m_db, &error)) {
        fail(tr("The archive \"%1\" cannot be opened: %2").arg(m_config.localFile, error));
        emit opened(false);
        return;
    }
    m_store.reset(new ArchiveStore(m_db));
    wrote();
    if (!m_commitTimer) {
        m_commitTimer = new QTimer(this);
        m_commitTimer->setInterval(CommitIntervalMs);
        connect(m_commitTimer, &QTimer::timeout, this, &ArchiveWriter::commitNow);
    }
    emit opened(true);
}

bool ArchiveWriter::ready()
{
    if (!m_store)
        open();
    return bool(m_store);
}

void ArchiveWriter::fail(const QString &what)
{
    // One message per kind of failure, not one per commit.
    if (what != m_lastFailure) {
        m_lastFailure = what;
        emit failed(what);
    }
    reportState();
}

void ArchiveWriter::wrote()
{
    m_lastFailure.clear();
    reportState();
}

void ArchiveWriter::reportState()
{
    const int waiting = m_lastFailure.isEmpty() ? 0 : m_pending.size();
    if (m_lastFailure == m_reportedProblem && waiting == m_reportedWaiting)
        return;
    m_reportedProblem = m_lastFailure;
    m_reportedWaiting = waiting;
    emit stateChanged(m_reportedProblem, waiting);
}

void ArchiveWriter::startTest(const TestInfo &info)
{
    if (!ready())
        return;
    if (m_testId != 0)
        finishTest(QDateTime::currentDateTimeUtc());
    TestInfo test = info;
    if (test.uuid.isEmpty())
        test.uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (!test.started.isValid())
        test.started = QDateTime::currentDateTimeUtc();
    test.ended = QDateTime();
    test.state = TestInfo::State::Recording;
    test.rows = 0;
    test.maxForce = 0;
    test.calibrationChanges.clear();

    // Held before the test is in the archive, so no other program ever sees
    // it unheld while it runs.
    m_lease.reset(new TestLease(m_config.localFile, test.uuid));
    qint64 id = 0;
    if (m_store->begin()) {
        id = m_store->insertTest(test);
        if (id == 0 || !m_store->commit()) {
            m_store->rollback();
            id = 0;
        }
    }
    if (id == 0) {
        fail(tr("The test cannot be stored in \"%1\": %2")
                 .arg(m_config.localLabel(), m_store->lastError()));
        return;
    }
    wrote();
    m_testId = id;
    m_rowCount = 0;
    m_maxForce = 0;
    m_anyForce = false;
    m_nextChangeSeq = 0;
    m_pending = TestRows();
    m_pendingFirstRow = 0;
    m_commitTimer->start();
    emit testStarted(id, test.uuid);
    emit localChanged();
}

void ArchiveWriter::appendRows(int firstRow, const TestRows &rows)
{
    if (m_testId == 0 || rows.size() == 0)
        return;
    // Rows only go forward: a row stored once is never replaced, which the
    // upload relies on.
    if (firstRow < qMax(m_rowCount, m_pendingFirstRow + m_pending.size())) {
        fail(tr("Rows from row %1 on were given again and are left out.").arg(firstRow));
        return;
    }
    // A run that does not continue the collected one is committed on its own.
    if (m_pending.size() > 0 && firstRow != m_pendingFirstRow + m_pending.size())
        commitPending();
    if (m_pending.size() == 0)
        m_pendingFirstRow = firstRow;
    const double missing = std::nan("");
    for (int i = 0; i < rows.size(); ++i) {
        const double f = rows.force.at(i);
        m_pending.force << f;
        m_pending.stretch << (i < rows.stretch.size() ? rows.stretch.at(i) : missing);
        m_pending.forceExt << (i < rows.forceExt.size() ? rows.forceExt.at(i) : missing);
        if (!std::isnan(f) && (!m_anyForce || f > m_maxForce)) {
            m_maxForce = f;
            m_anyForce = true;
        }
    }
    if (m_pending.size() >= MaxBlockRows)
        commitPending();
}

bool ArchiveWriter::commitPending()
{
    if (m_testId == 0 || m_pending.size() == 0)
        return true;
    const int rowCount = qMax(m_rowCount, m_pendingFirstRow + m_pending.size());
    bool ok = m_store->begin();
    for (int from = 0; ok && from < m_pending.size(); from += MaxBlockRows) {
        const int count = qMin(MaxBlockRows, m_pending.size() - from);
        ok = m_store->insertBlock(m_testId, m_pendingFirstRow + from, m_pending, from, count);
    }
    ok = ok && m_store->setProgress(m_testId, rowCount, m_anyForce ? m_maxForce : std::nan(""))
        && m_store->commit();
    if (!ok) {
        // The rows stay collected and go with the next commit.
        m_store->rollback();
        fail(tr("Rows cannot be written to \"%1\": %2")
                 .arg(m_config.localLabel(), m_store->lastError()));
        return false;
    }
    m_rowCount = rowCount;
    m_pending = TestRows();
    wrote();
    emit committed(m_testId, m_rowCount);
    emit localChanged();
    return true;
}

void ArchiveWriter::commitNow()
{
    commitPending();
}

void ArchiveWriter::noteCalibrationChange(const CalibrationChange &change)
{
    if (m_testId == 0)
        return;
    if (!m_store->insertCalibrationChange(m_testId, m_nextChangeSeq, change)) {
        fail(tr("A calibration change cannot be stored: %1").arg(m_store->lastError()));
        return;
    }
    ++m_nextChangeSeq;
    wrote();
    emit localChanged();
}

void ArchiveWriter::setSpecimen(const Specimen &specimen)
{
    if (m_testId == 0)
        return;
    if (!m_store->setSpecimen(m_testId, specimen)) {
        fail(tr("The specimen cannot be stored: %1").arg(m_store->lastError()));
        return;
    }
    wrote();
    emit localChanged();
}

void ArchiveWriter::finishTest(const QDateTime &ended)
{
    if (m_testId == 0)
        return;
    commitPending();
    const qint64 id = m_testId;
    if (!m_store->finish(id, ended.isValid() ? ended : QDateTime::currentDateTimeUtc())) {
        fail(tr("The test cannot be closed: %1").arg(m_store->lastError()));
        return;
    }
    m_testId = 0;
    m_lease.reset();
    m_pending = TestRows();
    m_commitTimer->stop();
    wrote();
    // With a server the upload reads the blocks as they were written; it
    // repacks them on the server instead.
    if (!m_config.usesServer())
        m_store->compactBlocks(id, MaxBlockRows);
    emit testFinished(id);
    emit localChanged();
}

void ArchiveWriter::storeResults(qint64 testId, const QByteArray &json)
{
    if (!ready())
        return;
    if (!m_store->setResults(testId, json)) {
        fail(tr("The results cannot be stored: %1").arg(m_store->lastError()));
        return;
    }
    wrote();
    emit resultsStored(testId);
    emit localChanged();
}

void ArchiveWriter::appendAudit(const AuditEntry &entry)
{
    if (!ready())
        return;
    AuditEntry appended = entry;
    AuditTrail trail(m_db);
    if (!trail.append(&appended)) {
        fail(tr("An audit entry cannot be stored: %1").arg(trail.lastError()));
        return;
    }
    wrote();
    emit auditAppended(appended);
    emit localChanged();
}

void ArchiveWriter::close()
{
    if (!m_store)
        return;
    finishTest(QDateTime::currentDateTimeUtc());
    if (m_commitTimer)
        m_commitTimer->stop();
    m_store.reset();
    ArchiveDatabase::close(&m_db);
}
