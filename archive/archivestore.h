#ifndef ARCHIVESTORE_H
#define ARCHIVESTORE_H

#include "testfilter.h"
#include "testrecord.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

// The archive's statements over one open connection, for SQLite and
// PostgreSQL alike. Every value is bound; no statement is built from data.
// Every change to a test's metadata counts its revision up, which tells the
// upload to a server what it still has to send.
class ArchiveStore
{
public:
    explicit ArchiveStore(const QSqlDatabase &db);

    QString lastError() const { return m_error; }
    // What the reads since the last call found damaged and read around
    // (a row count, absurd values), one sentence each; then cleared.
    QStringList takeWarnings();

    bool begin();
    bool commit();
    void rollback();

    // Inserts the test and its calibration at the start; 0 on failure.
    qint64 insertTest(const TestInfo &info);
    // Rows [from, from + count) of rows, stored as the rows from firstRow on.
    bool insertBlock(qint64 testId, int firstRow, const TestRows &rows, int from, int count);
    bool setProgress(qint64 testId, int rowCount, double maxForce);
    bool insertCalibrationChange(qint64 testId, int seq, const CalibrationChange &change);
    bool setSpecimen(qint64 testId, const Specimen &specimen);
    bool finish(qint64 testId, const QDateTime &ended);
    bool setState(qint64 testId, TestInfo::State state);
    bool setResults(qint64 testId, const QByteArray &json);
    // The method (id and version) the test's results are computed with; 0 for none.
    bool setMethod(qint64 testId, qint64 methodId, int methodVersion);
    // Empty json when none are stored; false when the test does not exist.
    bool results(qint64 testId, QByteArray *json);

    // Newest first; without calibration and rows. With results: the stored
    // results of each, in the same order (empty where none).
    QVector<TestInfo> list(const TestFilter &filter, QVector<QByteArray> *results = nullptr);
    // What a page of thousands of tests is chosen by, in list()'s order; a
    // fraction of the cost of whole entries.
    struct ListedTest
    {
        qint64 id = 0;
        QString bench;
        TestInfo::State state = TestInfo::State::Recording;
    };
    QVector<ListedTest> listBrief(const TestFilter &filter);
    QVector<TestInfo> listInState(TestInfo::State state);
    // With calibration and its changes. False when not found (lastError empty) or on failure.
    bool loadInfo(qint64 testId, TestInfo *info);
    // The test's own row alone, without calibration: for readers that ask often.
    bool loadSummary(qint64 testId, TestInfo *info);
    bool findByUuid(const QString &uuid, qint64 *testId, qint64 *revision);
    qint64 revision(qint64 testId);
    // Rows 0 .. rowCount - 1; rows never stored stay missing (NaN).
    bool loadRows(qint64 testId, int rowCount, TestRows *rows);

    // For the upload: the blocks from a row on, in order, up to limit.
    struct Block
    {
        int firstRow = 0;
        int rowCount = 0;
        QByteArray data;
    };
    QVector<Block> blocksFrom(qint64 testId, int firstRow, int limit);
    // Hands the blocks holding any of rows [fromRow, toRow) to visit, in
    // order and one at a time, until it returns false: a view of part of a
    // test reads no other block and holds one block, not the view's rows.
    // False when the read fails.
    bool visitBlocks(qint64 testId, int fromRow, int toRow, const std::function<bool(const Block &)> &visit);
    bool insertEncodedBlock(qint64 testId, const Block &block); // a block present is kept
    int rowsEnd(qint64 testId); // one past the last stored row, 0 without blocks
    int lastCalibrationSeq(qint64 testId);                      // -1 without changes
    // Repacks a finished test's blocks into runs of at most maxRows rows, in
    // one transaction, so it opens with few reads. Blocks that overlap are
    // left as they are (false, with lastError saying so).
    bool compactBlocks(qint64 testId, int maxRows);
    // Everything but rows and calibration, with the given revision.
    bool copyMeta(qint64 testId, const TestInfo &info, const QByteArray &results,
                  qint64 revision);

    // The columns infoOf reads, in its order; for statements of other tables
    // that join the tests.
    static QString testColumns(const QString &tableAlias);
    // A test (without calibration) from the row of a query that selected testColumns() first.
    // A stored count or maximum out of its bounds is read as none, and said in warnings.
    static TestInfo infoOf(const QSqlQuery &query, QStringList *warnings);

    // UTC, ISO 8601 with milliseconds: "2026-12-22T03:25:54.123Z".
    static QString isoUtc(const QDateTime &at);
    static QDateTime fromIsoUtc(const QString &text);

private:
    // Ends a statement's run when it goes out of scope, so a SELECT holds
    // no snapshot (and no lock on the WAL) between calls.
    struct Reset
    {
        explicit Reset(QSqlQuery &query) : m_query(query) {}
        ~Reset() { m_query.finish(); }
        QSqlQuery &m_query;
    };
    QSqlQuery &prepared(const QString &sql);
    bool failed(const QSqlQuery &query);
    bool exec(QSqlQuery &query);
    // Runs the list's query of these columns under the filter, newest first.
    QSqlQuery *listed(const QString &columns, const TestFilter &filter);
    // An update of one test; false with "There is no test" when it changed none.
    bool execOnTest(QSqlQuery &query, qint64 testId);

    QSqlDatabase m_db;
    QHash<QString, QSqlQuery> m_queries; // by statement
    QSqlQuery m_unprepared;              // a statement that failed to prepare
    bool m_postgres = false;
    QString m_error;
    QStringList m_warnings;
};

#endif
