/*
 * Opens one archive, a local file or a server database, and passes calls on to two stores that
 * share its connection. The archive counts as open while m_store exists, and ready() checks that
 * before a store is used. A store's false with an empty error means that the row is not there,
 * which noTest() turns into a message and m_notFound. Calls that return lists have no such flag,
 * so an empty list has to be read together with the error.
 */
#include "testarchive.h"

#include "archivedatabase.h"
#include "archivestore.h"
#include "methodseriesstore.h"
#include "testlease.h"

#include <QCoreApplication>

#include <algorithm>

TestArchive::TestArchive(const QString &connectionName) : m_connectionName(connectionName) {}

TestArchive::~TestArchive()
{
    close();
}

bool TestArchive::open(const ArchiveConfig &config)
{
    if (!config.usesServer())
        return openLocal(config);
    // The previous archive is closed first, so a failed opening leaves none open instead of the
    // old one.
    close();
    if (!ArchiveDatabase::openServer(config, m_connectionName, &m_db, &m_error))
        return false;
    m_store.reset(new ArchiveStore(m_db));
    m_methodSeries.reset(new MethodSeriesStore(m_db));
    m_location = QCoreApplication::translate("TestArchive", "server %1").arg(config.serverLabel());
    return true;
}

bool TestArchive::openLocal(const ArchiveConfig &config)
{
    close();
    if (!ArchiveDatabase::openLocal(config.localFile, m_connectionName, &m_db, &m_error))
        return false;
    m_store.reset(new ArchiveStore(m_db));
    m_methodSeries.reset(new MethodSeriesStore(m_db));
    m_location = config.localLabel();
    // Set only for a local archive; abandonedTests() takes an empty path to mean a server.
    m_localFile = config.localFile;
    return true;
}

void TestArchive::close()
{
    m_localFile.clear();
    // Both stores were built on m_db, so they go before the connection is closed.
    m_methodSeries.reset();
    m_store.reset();
    ArchiveDatabase::close(&m_db);
}

bool TestArchive::isOpen() const
{
    return bool(m_store);
}

QStringList TestArchive::takeWarnings()
{
    return m_store ? m_store->takeWarnings() : QStringList();
}

// Resets m_notFound so that it speaks of the current call only. On success m_error keeps its old
// text.
bool TestArchive::ready()
{
    m_notFound = false;
    if (m_store)
        return true;
    m_error = QCoreApplication::translate("TestArchive", "The archive is not open.");
    return false;
}

// Always returns false, so the loading methods can put it after "||" to set the error and fail in
// one expression.
bool TestArchive::noTest(qint64 id)
{
    m_error = m_store->lastError();
    m_notFound = m_error.isEmpty();
    if (m_notFound)
        m_error = QCoreApplication::translate("TestArchive", "There is no test %1.").arg(id);
    return false;
}

QVector<TestInfo> TestArchive::listTests(const TestFilter &filter, QVector<QByteArray> *results)
{
    if (!ready())
        return {};
    const QVector<TestInfo> tests = m_store->list(filter, results);
    m_error = m_store->lastError();
    return tests;
}

QVector<ArchiveStore::ListedTest> TestArchive::listBrief(const TestFilter &filter)
{
    if (!ready())
        return {};
    const QVector<ArchiveStore::ListedTest> tests = m_store->listBrief(filter);
    m_error = m_store->lastError();
    return tests;
}

bool TestArchive::loadInfo(qint64 id, TestInfo *info)
{
    if (!ready())
        return false;
    return m_store->loadInfo(id, info) || noTest(id);
}

bool TestArchive::loadSummary(qint64 id, TestInfo *info)
{
    if (!ready())
        return false;
    return m_store->loadSummary(id, info) || noTest(id);
}

bool TestArchive::loadTest(qint64 id, TestInfo *info, TestRows *rows)
{
    if (!ready())
        return false;
    // Info and rows from one snapshot: the writer may be adding rows.
    if (!m_store->begin())
        return noTest(id);
    // loadInfo() comes first because it fills info->rows, the count loadRows() is given.
    const bool ok = m_store->loadInfo(id, info) && m_store->loadRows(id, info->rows, rows);
    rows->rowSeconds = info->rowSeconds;
    // Nothing was written; the commit ends the snapshot, and it is reached when loading failed
    // too.
    m_store->commit();
    // The count is replaced by the number of rows actually read, so info and rows agree.
    if (ok)
        info->rows = rows->size();
    return ok || noTest(id);
}

bool TestArchive::visitBlocks(qint64 id, int fromRow, int toRow, TestInfo *info,
                              const std::function<bool(const ArchiveStore::Block &)> &visit)
{
    if (!ready())
        return false;
    if (!m_store->begin())
        return noTest(id);
    // The summary must be loaded before toRow is cut to the rows there are: with 1200 rows, a
    // toRow of 5000 becomes 1200. visit runs inside the open transaction, so a slow one keeps it
    // open for longer.
    const bool ok = m_store->loadSummary(id, info) && m_store->visitBlocks(id, fromRow, std::min(toRow, info->rows), visit);
    m_store->commit();
    return ok || noTest(id);
}

QVector<TestInfo> TestArchive::unclosedTests()
{
    if (!ready())
        return {};
    const QVector<TestInfo> tests = m_store->listInState(TestInfo::State::Recording);
    m_error = m_store->lastError();
    return tests;
}

// Starts from the tests still marked as recording and, for a local file, removes those whose lease
// is held elsewhere. For a server the list of unclosedTests() is returned unchanged.
QVector<TestInfo> TestArchive::abandonedTests()
{
    QVector<TestInfo> tests = unclosedTests();
    if (!m_localFile.isEmpty())
        tests.erase(std::remove_if(tests.begin(), tests.end(),
                                   [this](const TestInfo &test) {
                                       return TestLease::heldElsewhere(m_localFile, test.uuid);
                                   }),
                    tests.end());
    return tests;
}

bool TestArchive::markRecovered(qint64 id)
{
    if (!ready())
        return false;
    if (m_store->setState(id, TestInfo::State::Recovered))
        return true;
    m_error = m_store->lastError();
    return false;
}

bool TestArchive::loadResults(qint64 id, QByteArray *json)
{
    if (!ready())
        return false;
    return m_store->results(id, json) || noTest(id);
}

// Unlike the loading methods, a failed write passes on the store's error as it is and leaves
// m_notFound false.
bool TestArchive::storeResults(qint64 id, const QByteArray &json)
{
    if (!ready())
        return false;
    if (m_store->setResults(id, json))
        return true;
    m_error = m_store->lastError();
    return false;
}

bool TestArchive::setMethod(qint64 id, qint64 methodId, int methodVersion)
{
    if (!ready())
        return false;
    if (m_store->setMethod(id, methodId, methodVersion))
        return true;
    m_error = m_store->lastError();
    return false;
}

bool TestArchive::methodOf(const TestInfo &info, const TestMethod &withoutMethod, TestMethod *method)
{
    // Decided before ready(), so a test without a method gets the caller's fallback even when no
    // archive is open.
    if (info.methodId <= 0) {
        *method = withoutMethod;
        return true;
    }
    if (!ready())
        return false;
    if (m_methodSeries->method(info.methodId, info.methodVersion, method))
        return true;
    const QString reason = m_methodSeries->lastError();
    // An empty reason means that there is no such version, and the sentence ends with a full stop;
    // otherwise the store's error follows a colon. The reason is filled in last, so a "%1" inside
    // it is not taken for a placeholder.
    m_error = QStringLiteral("Test %1 ran under version %2 of method %3, which the archive "
                             "cannot give%4")
                  .arg(info.id)
                  .arg(info.methodVersion)
                  .arg(info.methodId)
                  .arg(reason.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + reason);
    return false;
}
