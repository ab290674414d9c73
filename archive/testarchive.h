#ifndef TESTARCHIVE_H
#define TESTARCHIVE_H

#include "archiveconfig.h"
#include "archivestore.h"
#include "testfilter.h"
#include "testmethod.h"
#include "testrecord.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

class MethodSeriesStore;

// Reads the archive synchronously, for one thread, through its own named
// connection: the tests dialog, the recovery at start, the command-line tool.
// Small changes (recovered state, results) are written through it as well.
class TestArchive
{
public:
    // Each instance needs a connection name of its own.
    explicit TestArchive(const QString &connectionName = QStringLiteral("tensimo-archive-reader"));
    ~TestArchive();
    TestArchive(const TestArchive &) = delete;
    TestArchive &operator=(const TestArchive &) = delete;

    // The configured archive: the server when one is configured, else the file.
    bool open(const ArchiveConfig &config);
    // Always the file on this bench (with a server: the spool, which holds
    // every test recorded here). The recovery looks here.
    bool openLocal(const ArchiveConfig &config);
    void close();
    bool isOpen() const;
    QString errorString() const { return m_error; }
    // What the reads since the last call found damaged and read around, one
    // sentence each (naming the test); then cleared.
    QStringList takeWarnings();
    // Whether the last read failed because there is no such test.
    bool notFound() const { return m_notFound; }
    // "tests.sqlite" or "server HOST"
    QString location() const { return m_location; }
    // The open connection, for the accounts and the audit trail of the same archive.
    QSqlDatabase database() const { return m_db; }

    // With results: the stored results of each test, in the same order (empty where none).
    QVector<TestInfo> listTests(const TestFilter &filter = TestFilter(),
                                QVector<QByteArray> *results = nullptr);
    // Only what a page is chosen by, in the same order.
    QVector<ArchiveStore::ListedTest> listBrief(const TestFilter &filter);
    // Metadata with calibration; false when there is no such test (errorString says so).
    bool loadInfo(qint64 id, TestInfo *info);
    // The same without calibration; false when there is no such test.
    bool loadSummary(qint64 id, TestInfo *info);
    bool loadTest(qint64 id, TestInfo *info, TestRows *rows);
    // Metadata without calibration, then the stored blocks that hold any of rows [fromRow,
    // toRow) handed to visit one at a time, undecoded (see
    // ArchiveStore::visitBlocks), from one snapshot.
    bool visitBlocks(qint64 id, int fromRow, int toRow, TestInfo *info,
                     const std::function<bool(const ArchiveStore::Block &)> &visit);
    // Tests in state recording, oldest first: being recorded now, or left
    // so by a crash or power cut.
    QVector<TestInfo> unclosedTests();
    // Of those in the local file, the ones no program records now (none
    // holds its lease): what a crash or power cut left.
    QVector<TestInfo> abandonedTests();
    bool markRecovered(qint64 id);
    // Empty when none are stored.
    bool loadResults(qint64 id, QByteArray *json);
    bool storeResults(qint64 id, const QByteArray &json);
    bool setMethod(qint64 id, qint64 methodId, int methodVersion);
    // The method the test's results are computed with: the version it ran
    // under, or withoutMethod for a test that names none. False (errorString
    // says why) when the archive cannot give that version.
    bool methodOf(const TestInfo &info, const TestMethod &withoutMethod, TestMethod *method);
    // The methods and series of the open archive; null while it is closed.
    MethodSeriesStore *methodsAndSeries() const { return m_methodSeries.get(); }

private:
    bool ready();
    bool noTest(qint64 id);

    QString m_connectionName;
    QSqlDatabase m_db;
    std::unique_ptr<ArchiveStore> m_store;
    std::unique_ptr<MethodSeriesStore> m_methodSeries;
    QString m_error;
    bool m_notFound = false;
    QString m_location;
    QString m_localFile; // when the local file is open
};

#endif
