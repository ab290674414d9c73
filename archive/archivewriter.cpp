/*
 * Writes tests to the local archive while they run and keeps in memory what could not be written
 * yet. m_tests is a queue: new data goes to the open test at its back, while writeWaiting() works
 * from the front, so a test that cannot be written holds back those after it. A piece is dropped
 * from memory only once its write has succeeded, and the commit timer tries again until the queue
 * is empty. fail() and wrote() keep m_lastFailure, from which reportState() derives the state
 * shown outside.
 */
#include "archivewriter.h"

#include "archivedatabase.h"
#include "audittrail.h"

#include <QAtomicInteger>
#include <QDebug>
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

// Qt can pass these types through queued signals and slots between threads only once they are
// registered.
void ArchiveWriter::registerTypes()
{
    qRegisterMetaType<TestInfo>();
    qRegisterMetaType<TestRows>();
    qRegisterMetaType<CalibrationChange>();
    qRegisterMetaType<Specimen>();
    qRegisterMetaType<AuditEntry>();
}

// May be called again at any time; each path emits opened() exactly once. m_store is set only when
// the archive is open and takes writes, and the other methods use it as the sign of that.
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
    if (!ArchiveDatabase::acceptsWrites(m_db, &error)) {
        // Said now, so Start graph asks before a test goes nowhere.
        ArchiveDatabase::close(&m_db);
        fail(tr("The test cannot be stored in \"%1\": %2").arg(m_config.localFile, error));
        emit opened(false);
        return;
    }
    m_store.reset(new ArchiveStore(m_db));
    wrote();
    // Made once and kept through close() and a new open(). startTest() uses it unchecked, because
    // a ready store implies that this has run.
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

// Call this only with the failure's full text: the same text again is not emitted, until wrote()
// clears it after a success.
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
    int pending = 0;
    for (const std::unique_ptr<Test> &test : m_tests)
        pending += test->pending.size();
    // Rows collected between two commits are normal and count as 0; only after a failure are they
    // reported as waiting. 300 collected rows thus show as 0 while writes succeed and as 300 once
    // one has failed.
    const int waiting = m_lastFailure.isEmpty() ? 0 : pending;
    if (m_lastFailure == m_reportedProblem && waiting == m_reportedWaiting)
        return;
    m_reportedProblem = m_lastFailure;
    m_reportedWaiting = waiting;
    emit stateChanged(m_reportedProblem, waiting);
}

// Only the last test can be open, and a valid end time is what closes it. The queue owns the test;
// writeWaiting() removes only ended ones, so the pointer to an open test survives that call.
ArchiveWriter::Test *ArchiveWriter::openTest()
{
    if (m_tests.empty() || m_tests.back()->ended.isValid())
        return nullptr;
    return m_tests.back().get();
}

void ArchiveWriter::startTest(const TestInfo &info)
{
    if (!ready())
        return;
    // A test still open is ended here, which keeps at most one open. It stays in the queue until
    // its remaining rows and its end are written.
    if (Test *open = openTest())
        open->ended = QDateTime::currentDateTimeUtc();
    std::unique_ptr<Test> test(new Test);
    test->info = info;
    // An id of 0 marks a test that is not in the archive yet; writeTest() inserts it first. The
    // fields below are reset too, whatever the caller had in them.
    test->info.id = 0;
    if (test->info.uuid.isEmpty())
        test->info.uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (!test->info.started.isValid())
        test->info.started = QDateTime::currentDateTimeUtc();
    test->info.ended = QDateTime();
    test->info.state = TestInfo::State::Recording;
    test->info.rows = 0;
    test->info.maxForce = 0;
    test->info.calibrationChanges.clear();
    // Held before the test is in the archive, so no other program ever sees
    // it unheld while it runs.
    test->lease.reset(new TestLease(m_config.localFile, test->info.uuid));
    m_tests.push_back(std::move(test));
    // Started before the first write, so that a failed insert is tried again by the timer.
    m_commitTimer->start();
    writeWaiting();
}

void ArchiveWriter::appendRows(int firstRow, const TestRows &rows)
{
    Test *test = openTest();
    if (!test || rows.size() == 0)
        return;
    // Rows only go forward: a row stored once is never replaced, which the
    // upload relies on.
    if (firstRow < qMax(test->rowCount, test->pendingFirstRow + test->pending.size())) {
        fail(tr("Rows from row %1 on were given again and are left out.").arg(firstRow));
        return;
    }
    // A run that does not continue the collected one is committed on its own.
    if (test->pending.size() > 0 && firstRow != test->pendingFirstRow + test->pending.size())
        writeWaiting();
    if (test->pending.size() == 0)
        test->pendingFirstRow = firstRow;
    // Force sets the length of a run. Shorter stretch columns are filled with NaN, so the three
    // columns stay equally long and an index means the same row in each.
    const double missing = std::nan("");
    for (int i = 0; i < rows.size(); ++i) {
        const double f = rows.force.at(i);
        test->pending.force << f;
        test->pending.stretch << (i < rows.stretch.size() ? rows.stretch.at(i) : missing);
        test->pending.forceExt << (i < rows.forceExt.size() ? rows.forceExt.at(i) : missing);
        // anyForce lets the first measured value count even when it is negative: forces of -5 and
        // -3 give a maximum of -3, where a start at 0 would give 0. NaN is skipped.
        if (!std::isnan(f) && (!test->anyForce || f > test->maxForce)) {
            test->maxForce = f;
            test->anyForce = true;
        }
    }
    if (test->pending.size() >= MaxBlockRows)
        writeWaiting();
    else if (!m_lastFailure.isEmpty())
        reportState(); // the rows waiting are counted
}

// Stops at the first test that fails or is still open. An ended test leaves the queue only after
// writeTest() has also stored its end.
void ArchiveWriter::writeWaiting()
{
    while (!m_tests.empty()) {
        Test *test = m_tests.front().get();
        if (!writeTest(test) || !test->ended.isValid())
            return; // the rest waits for the next commit, or this is the open test
        // Copied first, since pop_front() destroys the test.
        const qint64 id = test->id;
        m_tests.pop_front();
        emit testFinished(id);
        emit localChanged();
    }
    m_commitTimer->stop();
}

// The insert comes first because every later step needs the id, and the end comes last. Finished
// steps leave nothing behind to do, so a repeated call resumes at the one that failed: if the
// second of two changes fails, the next call sends that one alone, under its own number.
bool ArchiveWriter::writeTest(Test *test)
{
    if (test->id == 0 && !writeStart(test))
        return false;
    while (!test->changes.isEmpty()) {
        if (!m_store->insertCalibrationChange(test->id, test->nextChangeSeq, test->changes.first())) {
            fail(tr("A calibration change cannot be stored: %1").arg(m_store->lastError()));
            return false;
        }
        ++test->nextChangeSeq;
        test->changes.removeFirst();
        wrote();
        emit localChanged();
    }
    if (test->specimenWaiting) {
        if (!m_store->setSpecimen(test->id, test->info.specimen)) {
            fail(tr("The specimen cannot be stored: %1").arg(m_store->lastError()));
            return false;
        }
        test->specimenWaiting = false;
        wrote();
        emit localChanged();
    }
    if (!commitPending(test))
        return false;
    return !test->ended.isValid() || writeClose(test);
}

// Inserts the test in one transaction. A begin() that fails leaves id at 0 and ends in the same
// failure branch; test->id is set only after the commit, so a failed start is repeated in full.
bool ArchiveWriter::writeStart(Test *test)
{
    qint64 id = 0;
    if (m_store->begin()) {
        id = m_store->insertTest(test->info);
        if (id == 0 || !m_store->commit()) {
            m_store->rollback();
            id = 0;
        }
    }
    if (id == 0) {
        fail(tr("The test cannot be stored in \"%1\": %2")
                 .arg(m_config.localLabel(), m_store->lastError()));
        return false;
    }
    test->id = id;
    wrote();
    emit testStarted(id, test->info.uuid);
    emit localChanged();
    return true;
}

// Blocks, row count and maximum go in one transaction, so the stored count never disagrees with
// the stored rows.
bool ArchiveWriter::commitPending(Test *test)
{
    if (test->pending.size() == 0)
        return true;
    const int rowCount = qMax(test->rowCount, test->pendingFirstRow + test->pending.size());
    bool ok = m_store->begin();
    // After failures more than one block's worth can be waiting. If the limit were 1000, 2500 rows
    // from row 4000 on would become blocks at 4000, 5000 and 6000, the last with 500 rows.
    for (int from = 0; ok && from < test->pending.size(); from += MaxBlockRows) {
        const int count = qMin(MaxBlockRows, test->pending.size() - from);
        ok = m_store->insertBlock(test->id, test->pendingFirstRow + from, test->pending, from, count);
    }
    // Without any measured force the maximum is stored as NaN, not as 0, which would look like a
    // measurement.
    ok = ok
        && m_store->setProgress(test->id, rowCount, test->anyForce ? test->maxForce : std::nan(""))
        && m_store->commit();
    if (!ok) {
        // The rows stay collected and go with the next commit.
        m_store->rollback();
        fail(tr("Rows cannot be written to \"%1\": %2")
                 .arg(m_config.localLabel(), m_store->lastError()));
        return false;
    }
    test->rowCount = rowCount;
    test->pending = TestRows();
    wrote();
    emit committed(test->id, test->rowCount);
    emit localChanged();
    return true;
}

bool ArchiveWriter::writeClose(Test *test)
{
    if (!m_store->finish(test->id, test->ended)) {
        fail(tr("The test cannot be closed: %1").arg(m_store->lastError()));
        return false;
    }
    // Given back only after the end is stored: until then the test still stands as recording and
    // must be seen as held.
    test->lease.reset();
    wrote();
    // With a server the upload reads the blocks as they were written; it
    // repacks them on the server instead.
    if (!m_config.usesServer())
        m_store->compactBlocks(test->id, MaxBlockRows);
    return true;
}

void ArchiveWriter::commitNow()
{
    writeWaiting();
}

void ArchiveWriter::noteCalibrationChange(const CalibrationChange &change)
{
    Test *test = openTest();
    if (!test)
        return;
    // Queued and written at once instead of at the next timer tick; if that fails, the change
    // stays in the list for the timer. Without an open test it is dropped.
    test->changes << change;
    writeWaiting();
}

void ArchiveWriter::setSpecimen(const Specimen &specimen)
{
    Test *test = openTest();
    if (!test)
        return;
    test->info.specimen = specimen;
    // A flag is enough, since only the latest specimen counts: two changes before a successful
    // write lead to one update with the second.
    test->specimenWaiting = true;
    writeWaiting();
}

void ArchiveWriter::finishTest(const QDateTime &ended)
{
    Test *test = openTest();
    if (!test)
        return;
    // Setting the end time closes the test for appendRows() and the other calls, even if writing
    // it has to wait for a later commit.
    test->ended = ended.isValid() ? ended : QDateTime::currentDateTimeUtc();
    writeWaiting();
}

// Goes straight to the store by id and not through the queue, so it works for tests long finished,
// and the timer does not repeat it on failure. resultsStored() is emitted only after success.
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
    // append() works on a copy and may fill it in; the signal carries that copy, as it was stored.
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
    // Ends the open test and makes one last attempt to write what is waiting. This has to come
    // before the store is let go.
    finishTest(QDateTime::currentDateTimeUtc());
    // A later tick would call writeWaiting() without a store.
    if (m_commitTimer)
        m_commitTimer->stop();
    if (!m_tests.empty()) {
        // The last chance has passed: say so where a program ended from outside can be heard.
        int rows = 0;
        for (const std::unique_ptr<Test> &test : m_tests)
            rows += test->pending.size();
        qWarning().noquote() << tr("Tests that could not be written to \"%1\" are lost (%2 rows): %3")
                                    .arg(m_config.localFile)
                                    .arg(rows)
                                    .arg(m_lastFailure);
    }
    m_tests.clear();
    m_store.reset();
    ArchiveDatabase::close(&m_db);
}
