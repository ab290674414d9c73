/*
 * Checks which stored row blocks ArchiveStore::visitBlocks hands out for a range of rows, and that
 * their data decodes to the right rows. layout() is the one description of the blocks: store()
 * writes it to each database, and blocksOfARange() works out the expected blocks from it.
 * initTestCase has to fill both databases before the cases run, since these only read. Expected
 * and visited blocks are compared in order, as text.
 */
#include "archiveconfig.h"
#include "archivedatabase.h"
#include "archivestore.h"
#include "postgresserver.h"
#include "rowblock.h"
#include "scopedworkdir.h"

#include <QFile>
#include <QUuid>
#include <QtTest>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

namespace {

// Covers the rows from firstRow up to, but not including, firstRow + rowCount: {25, 25} holds rows
// 25 to 49.
struct Stored
{
    int firstRow;
    int rowCount;
};

// As a test is stored while it records (25-row blocks), after a gap, repacked
// (one long block), and with a row block sent twice that overlaps others.
QVector<Stored> layout()
{
    QVector<Stored> blocks;
    // Forty blocks, rows 0 to 999. Nothing holds rows 1000 to 1099, which is the gap.
    for (int first = 0; first < 1000; first += 25)
        blocks.push_back({first, 25});
    // Rows 1100 to 4099, so the short blocks that follow join on without a gap.
    blocks.push_back({1100, 3000});
    for (int first = 4100; first < 4600; first += 25)
        blocks.push_back({first, 25});
    // Rows 4160 to 4259 lie over the short blocks from 4150 to 4250. Row 4255 is thus held twice,
    // by 4160+100 and by 4250+25.
    blocks.push_back({4160, 100});
    // Puts 4160 between 4150 and 4175, the order in which the visit is expected to deliver. No two
    // blocks share a first row, so the order is unambiguous.
    std::sort(blocks.begin(), blocks.end(), [](const Stored &a, const Stored &b) { return a.firstRow < b.firstRow; });
    return blocks;
}

// Gives text such as "0+25 25+25", so that a failed comparison prints both lists in readable form.
QString described(const QVector<Stored> &blocks)
{
    QStringList parts;
    for (const Stored &b : blocks)
        parts << QStringLiteral("%1+%2").arg(b.firstRow).arg(b.rowCount);
    return parts.join(QLatin1Char(' '));
}

}

// The blocks read for a range of rows, on the SQLite file and on a real
// PostgreSQL server: exactly those holding a row of it, however long before
// the range a block starts.
class tst_BlockReads : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void blocksOfARange_data();
    void blocksOfARange();

private:
    bool store(QSqlDatabase &db, qint64 *testId);

    std::unique_ptr<ScopedWorkDir> m_dir;
    std::unique_ptr<PostgresServer> m_server;
    QSqlDatabase m_file;
    QSqlDatabase m_postgres;
    qint64 m_fileTest = 0;
    qint64 m_postgresTest = 0;
};

// Writes the layout as one test and gives its id through testId. Returns false at the first insert
// that fails.
bool tst_BlockReads::store(QSqlDatabase &db, qint64 *testId)
{
    ArchiveStore archive(db);
    TestInfo info;
    info.uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    info.started = QDateTime::currentDateTimeUtc();
    *testId = archive.insertTest(info);
    if (*testId == 0)
        return false;
    for (const Stored &b : layout()) {
        TestRows rows;
        // Force is the row number and stretch its negative, so a decoded block shows which rows it
        // holds.
        for (int i = b.firstRow; i < b.firstRow + b.rowCount; ++i) {
            rows.force << i;
            rows.stretch << -i;
            rows.forceExt << std::nan("");
        }
        if (!archive.insertBlock(*testId, b.firstRow, rows, 0, b.rowCount))
            return false;
    }
    // Another test's blocks lie beside them in the same index.
    TestInfo other;
    other.uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    other.started = info.started;
    const qint64 otherId = archive.insertTest(other);
    // Row 3000 also lies in the long block of the main test, so a query that ignored the test id
    // would return one block too many.
    TestRows row;
    row.force << 1;
    row.stretch << 1;
    row.forceExt << 1;
    return otherId != 0 && archive.insertBlock(otherId, 3000, row, 0, 1);
}

void tst_BlockReads::initTestCase()
{
    m_dir.reset(new ScopedWorkDir);
    QString error;
    QVERIFY2(ArchiveDatabase::openLocal(ArchiveConfig::local(m_dir->path()).localFile, QStringLiteral("file"),
                                        &m_file, &error),
             qPrintable(error));
    QVERIFY(store(m_file, &m_fileTest));

    m_server.reset(new PostgresServer);
    QVERIFY2(m_server->start(&error), qPrintable(error));
    // The server settings take the way through archive.ini and ArchiveConfig::load. The server is
    // started first, and the file closed before loading so that its text is on disk.
    QFile ini(m_dir->filePath(QStringLiteral("archive.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write(m_server->archiveIni(m_server->passwordFile()));
    ini.close();
    ArchiveConfig config;
    QVERIFY2(ArchiveConfig::load(m_dir->path(), &config, &error), qPrintable(error));
    QVERIFY2(ArchiveDatabase::openServer(config, QStringLiteral("server"), &m_postgres, &error), qPrintable(error));
    QVERIFY(store(m_postgres, &m_postgresTest));
}

// Connections close before the server stops and before the directory with the SQLite file goes.
void tst_BlockReads::cleanupTestCase()
{
    ArchiveDatabase::close(&m_file);
    ArchiveDatabase::close(&m_postgres);
    m_server.reset();
    m_dir.reset();
}

void tst_BlockReads::blocksOfARange_data()
{
    QTest::addColumn<bool>("server");
    QTest::addColumn<int>("fromRow");
    QTest::addColumn<int>("toRow");
    // The end of a range is exclusive: 0 to 25 needs only the first block, and 25 to 50 only the
    // second.
    const struct
    {
        const char *name;
        int from;
        int to;
    } ranges[] = {
        {"within a long block, far from its start", 3000, 3010},
        {"from a block's first row", 25, 50},
        {"up to a block's first row", 0, 25},
        {"one row, the last of a block", 49, 50},
        {"within a gap", 1010, 1090},
        {"across a gap", 990, 1110},
        {"blocks that overlap", 4255, 4256},
        {"after the long block, before the one that overlaps", 4100, 4150},
        {"everything", 0, INT_MAX},
        {"after the last row", 4600, 6000},
    };
    for (bool server : {false, true}) {
        for (const auto &r : ranges)
            QTest::addRow("%s: %s", server ? "postgresql" : "sqlite", r.name) << server << r.from << r.to;
    }
}

void tst_BlockReads::blocksOfARange()
{
    QFETCH(bool, server);
    QFETCH(int, fromRow);
    QFETCH(int, toRow);
    QVector<Stored> want;
    for (const Stored &b : layout()) {
        // Two half-open ranges overlap when each starts before the other ends. For 990 to 1110
        // this picks 975+25 (1000 > 990) and 1100+3000 (1100 < 1110), but not 950+25, which ends
        // at 975.
        if (b.firstRow < toRow && b.firstRow + b.rowCount > fromRow)
            want.push_back(b);
    }
    ArchiveStore archive(server ? m_postgres : m_file);
    QVector<Stored> got;
    bool decoded = true;
    QVERIFY2(archive.visitBlocks(server ? m_postgresTest : m_fileTest, fromRow, toRow,
                                 [&](const ArchiveStore::Block &block) {
                                     got.push_back({block.firstRow, block.rowCount});
                                     // Checked before decoding, which relies on the data matching
                                     // the row count. The comma expression notes the failure and
                                     // still returns true, so the visit goes on and the list of
                                     // blocks stays complete.
                                     if (!RowBlock::holds(block.data, block.rowCount))
                                         return decoded = false, true;
                                     TestRows rows;
                                     rows.force.resize(block.rowCount);
                                     rows.stretch.resize(block.rowCount);
                                     rows.forceExt.resize(block.rowCount);
                                     RowBlock::decode(block.data, block.rowCount, &rows, 0);
                                     // Checks both ends of the block: 25+25 must give a first
                                     // force of 25 and a last stretch of -49. An earlier failure
                                     // is kept.
                                     decoded = decoded && rows.force.first() == block.firstRow
                                         && rows.stretch.last() == -(block.firstRow + block.rowCount - 1);
                                     return true;
                                 }),
             qPrintable(archive.lastError()));
    QCOMPARE(described(got), described(want));
    QVERIFY(decoded);

    // A visit that stops early reads no further.
    int visited = 0;
    QVERIFY(archive.visitBlocks(server ? m_postgresTest : m_fileTest, fromRow, toRow, [&](const ArchiveStore::Block &) {
        ++visited;
        return false;
    }));
    // One block where the range holds any, none in a gap. Stopping early still counts as success
    // for visitBlocks.
    QCOMPARE(visited, std::min(1, int(want.size())));
}

QTEST_GUILESS_MAIN(tst_BlockReads)
#include "tst_blockreads.moc"
