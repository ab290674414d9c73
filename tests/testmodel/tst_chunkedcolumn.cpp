#include "chunkedcolumn.h"
#include "rowssnapshot.h"

#include <QtTest>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace {
constexpr int Chunk = ChunkedColumn<double>::ChunkSize;

double valueOf(int row, double scale)
{
    return scale * row + 0.25;
}

void fill(ChunkedColumn<double> &column, int from, int to, double scale, bool oneByOne)
{
    std::vector<double> values;
    for (int k = from; k < to; ++k)
        values.push_back(valueOf(k, scale));
    if (oneByOne) {
        for (double v : values)
            column.append(v);
    } else {
        column.append(values.data(), int(values.size()));
    }
}

// Every row of the snapshot, read by row and by run, as they were appended.
bool holds(const ColumnSnapshot &snapshot, int rows, double scale)
{
    if (snapshot.size() != rows)
        return false;
    for (int k = 0; k < rows; ++k)
        if (snapshot.at(k) != valueOf(k, scale))
            return false;
    for (int k = 0; k < rows;) {
        int length = 0;
        const double *run = snapshot.run(k, &length);
        if (length < 1 || k + length > rows || ((k + length) % Chunk != 0 && k + length != rows))
            return false;
        for (int i = 0; i < length; ++i)
            if (run[i] != valueOf(k + i, scale))
                return false;
        k += length;
    }
    return true;
}
}

class tst_ChunkedColumn : public QObject
{
    Q_OBJECT

private slots:
    void snapshotKeepsItsRows_data();
    void snapshotKeepsItsRows();
    void snapshotsTellTheirColumn();
    void readOnAnotherThreadWhileTheColumnGoesOn();
};

void tst_ChunkedColumn::snapshotKeepsItsRows_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("more");
    QTest::addColumn<bool>("oneByOne");
    QTest::newRow("empty") << 0 << 5 << false;
    QTest::newRow("one row") << 1 << 1 << true;
    QTest::newRow("within a chunk") << 700 << 300 << true;
    QTest::newRow("a chunk less one") << Chunk - 1 << 2 << true;
    QTest::newRow("a full chunk") << Chunk << Chunk << false;
    QTest::newRow("a chunk and one") << Chunk + 1 << 10 << false;
    QTest::newRow("several chunks, bulk") << 3 * Chunk + 77 << 2 * Chunk << false;
    QTest::newRow("several chunks, row by row") << 3 * Chunk + 77 << Chunk + 5 << true;
}

void tst_ChunkedColumn::snapshotKeepsItsRows()
{
    QFETCH(int, rows);
    QFETCH(int, more);
    QFETCH(bool, oneByOne);
    ChunkedColumn<double> column;
    fill(column, 0, rows, 1.0, oneByOne);
    const ColumnSnapshot snapshot = column.snapshot();
    QVERIFY(holds(snapshot, rows, 1.0));

    // The column grows into the chunk the snapshot shares: its rows stay.
    fill(column, rows, rows + more, 1.0, oneByOne);
    QCOMPARE(column.size(), rows + more);
    QVERIFY(holds(snapshot, rows, 1.0));
    QVERIFY(holds(column.snapshot(), rows + more, 1.0));

    // Cleared and filled with other values, as a new test or a loaded one:
    // the snapshot still reads the old rows, the column the new ones.
    column.clear();
    QCOMPARE(column.size(), 0);
    fill(column, 0, rows + more, -2.0, !oneByOne);
    QVERIFY(holds(snapshot, rows, 1.0));
    QVERIFY(holds(column.snapshot(), rows + more, -2.0));
    for (int k = 0; k < column.size(); k += 997)
        QCOMPARE(column.at(k), valueOf(k, -2.0));
}

void tst_ChunkedColumn::snapshotsTellTheirColumn()
{
    ChunkedColumn<double> force, stretch;
    fill(force, 0, Chunk + 3, 1.0, false);
    fill(stretch, 0, Chunk + 3, 0.5, false);
    const RowsSnapshot first{force.snapshot(), stretch.snapshot()};
    fill(force, Chunk + 3, 2 * Chunk, 1.0, false);
    fill(stretch, Chunk + 3, 2 * Chunk, 0.5, false);
    const RowsSnapshot grown{force.snapshot(), stretch.snapshot()};
    QVERIFY(grown.continues(first));
    QVERIFY(grown.continues(grown));
    QVERIFY(!first.continues(grown)); // fewer rows

    force.clear();
    fill(force, 0, 3 * Chunk, 1.0, false); // the same values in a new column
    const RowsSnapshot reloaded{force.snapshot(), stretch.snapshot()};
    QVERIFY(!reloaded.continues(first));
    QVERIFY(RowsSnapshot().continues(RowsSnapshot()));
    QVERIFY(!first.continues(RowsSnapshot()));
}

void tst_ChunkedColumn::readOnAnotherThreadWhileTheColumnGoesOn()
{
    // As the results' worker reads while the window records: each snapshot
    // is summed on another thread while this one appends into the chunk the
    // snapshot shares, clears the column and fills it anew. The hand-over
    // goes through a standard mutex, which a thread sanitizer sees.
    std::mutex lock;
    std::condition_variable handed;
    std::deque<ColumnSnapshot> queue;
    bool done = false;
    std::vector<double> sums;
    std::thread reader([&] {
        std::unique_lock<std::mutex> guard(lock);
        for (;;) {
            handed.wait(guard, [&] { return done || !queue.empty(); });
            if (queue.empty())
                return;
            const ColumnSnapshot snapshot = queue.front();
            queue.pop_front();
            guard.unlock();
            double sum = 0;
            for (int k = 0; k < snapshot.size(); ++k)
                sum += snapshot.at(k);
            guard.lock();
            sums.push_back(sum);
        }
    });

    ChunkedColumn<double> column;
    std::vector<double> expected;
    for (int round = 0; round < 60; ++round) {
        if (round % 20 == 19)
            column.clear();
        fill(column, column.size(), column.size() + 1000 + 613 * round, 1.0, round % 2 == 0);
        double sum = 0;
        for (int k = 0; k < column.size(); ++k)
            sum += valueOf(k, 1.0);
        expected.push_back(sum);
        {
            const std::lock_guard<std::mutex> guard(lock);
            queue.push_back(column.snapshot());
        }
        handed.notify_one();
        fill(column, column.size(), column.size() + 300, 1.0, true); // at once, meanwhile
    }
    {
        const std::lock_guard<std::mutex> guard(lock);
        done = true;
    }
    handed.notify_one();
    reader.join();
    QCOMPARE(sums, expected);
}

QTEST_MAIN(tst_ChunkedColumn)
#include "tst_chunkedcolumn.moc"
