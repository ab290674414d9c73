// The recording's columns against the QVector<double> series they replace:
// the same values bit for bit (the export prints them), across chunk
// boundaries, areas that change mid-run and missing rows.

#include "dataexport.h"
#include "samplecolumn.h"
#include "scopedworkdir.h"
#include "tensioncolumn.h"
#include "ticktimecolumn.h"

#include <QFile>
#include <QtTest>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();
// 16384 rows. The test has its own constant, so the cases below meet the chunk boundaries only as
// long as it agrees with the column's chunk size.
constexpr int ChunkSize = 1 << 14;

// Stricter than ==, which takes 0.0 and -0.0 for equal, and laxer for missing rows: any two NaNs
// match, though == would reject them.
bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

// A force with many significant digits and missing rows.
double forceAt(int row)
{
    // Rows 7, 1016, 2025 and so on are missing.
    if (row % 1009 == 7)
        return NaN;
    return 1234.5678901 * std::sin(row * 0.001) + row * 1e-3;
}

// An unreadable file gives an empty array, so a caller must check that what it compares is not
// empty.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}

class TestRecordingColumns : public QObject
{
    Q_OBJECT

private slots:
    void sampleColumnAcrossChunks_data();
    void sampleColumnAcrossChunks();
    void timesAreRowTimesTheTick();
    void tensionIsTheRowsForceOverItsArea();
    void exportIsUnchanged();
};

void TestRecordingColumns::sampleColumnAcrossChunks_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("bulk"); // rows appended at once; 1 = one at a time

    QTest::newRow("one row") << 1 << 1;
    QTest::newRow("a chunk, one at a time") << ChunkSize << 1;
    QTest::newRow("past a chunk, one at a time") << ChunkSize + 1 << 1;
    // 49169 rows in pieces of 5000: the fourth covers rows 15000 to 19999 and so crosses the
    // boundary at 16384. The last has only 4169 rows.
    QTest::newRow("bulk pieces across chunks") << 3 * ChunkSize + 17 << 5000;
    QTest::newRow("one bulk of several chunks") << 2 * ChunkSize + 3 << 2 * ChunkSize + 3;
}

void TestRecordingColumns::sampleColumnAcrossChunks()
{
    QFETCH(int, rows);
    QFETCH(int, bulk);

    QVector<double> expected;
    for (int i = 0; i < rows; ++i)
        expected << forceAt(i);
    SampleColumn column;
    for (int first = 0; first < rows; first += bulk) {
        const int n = std::min(bulk, rows - first);
        // Sends single rows through the one-value append, so both overloads are covered.
        if (n == 1)
            column.append(expected.at(first));
        else
            column.append(expected.constData() + first, n);
    }

    QCOMPARE(column.size(), rows);
    QVERIFY(!column.isEmpty());
    int i = 0;
    for (double value : column) {
        QVERIFY2(sameBits(value, expected.at(i)), qPrintable(QString::number(i)));
        // Index operator and at() must agree, as must the iterator checked above.
        QVERIFY(sameBits(column[i], column.at(i)));
        ++i;
    }
    QCOMPARE(i, rows);
    QVERIFY(sameBits(column.last(), expected.last()));
    // The longer cases contain NaN rows, so this passes only if the column's comparison counts two
    // missing rows as equal.
    QVERIFY(column == expected);
    QVector<double> changed = expected;
    // Needs a last row that is not missing, since NaN plus 1e-9 is still NaN. A new row count must
    // not end on an index that leaves 7 when divided by 1009.
    changed.last() += 1e-9;
    QVERIFY(column != changed);
    // Works because the middle row of each case holds a number that does not occur earlier.
    QCOMPARE(column.indexOf(expected.at(rows / 2)), rows / 2);
    // No more than one chunk held beyond the rows.
    QVERIFY(column.allocatedBytes() < (size_t(rows) + ChunkSize) * sizeof(double) + 4096);

    column.clear();
    QVERIFY(column.isEmpty());
    // Clearing must give the memory back, not keep chunks for reuse.
    QCOMPARE(column.allocatedBytes(), size_t(0));
    column.append(5.0);
    QCOMPARE(column.toVector(), QVector<double>({5.0}));
}

void TestRecordingColumns::timesAreRowTimesTheTick()
{
    // What the tick stored before: row × 0.02 s.
    TickTimeColumn time(0.02);
    QVector<double> stored;
    // 1440000 ticks of 0.02 s are 28800 s, or eight hours; five more rows go past that. Each time
    // is a product, since a running sum would gather rounding errors and differ in its last bits.
    for (int row = 0; row < 1440005; row += 1) {
        stored << row * 0.02;
        time.appendRow();
    }
    QCOMPARE(time.size(), stored.size());
    // Single rows first, so that a failure names its row; the whole series is compared after them.
    for (int row : {0, 1, 2, 3, 49, 50, 12345, 617283, 1439999, 1440004})
        QVERIFY2(sameBits(time.at(row), stored.at(row)), qPrintable(QString::number(row)));
    QVERIFY(time == stored);
    // The time of the row not yet appended, that is size times the tick.
    QVERIFY(sameBits(time.next(), 1440005 * 0.02));

    time.clear();
    QVERIFY(time.isEmpty());
    QCOMPARE(time.next(), 0.0);
    time.appendRows(2);
    // After clear() the count starts again at row 0.
    QCOMPARE(time.toVector(), QVector<double>({0, 0.02}));
}

void TestRecordingColumns::tensionIsTheRowsForceOverItsArea()
{
    // Rows without an area, then an accepted diameter of 10 mm, a second one
    // of 3.5 mm mid-run, bulk rows and a missing force.
    const double area10 = (10 * 0.5) * (3.141592653589793 * (10 * 0.5));
    const double area35 = (3.5 * 0.5) * (3.141592653589793 * (3.5 * 0.5));
    // Seven entries but five areas in a row: the 5 and 40000 rows share area10, the 7 and
    // ChunkSize rows share area35, and neighbours with the same area must merge into one run.
    const struct
    {
        int rows;
        double area;
        bool bulk;
    } runs[] = {{3, 0, false}, {5, area10, false}, {40000, area10, true}, {7, area35, false},
                {ChunkSize, area35, true}, {2, 0, false}, {1, area10, false}};

    SampleColumn force;
    // Takes the address of the force column, so force is declared first and outlives it.
    TensionColumn tension(&force);
    QVector<double> stored; // what the tick used to append
    int row = 0;
    for (const auto &run : runs) {
        for (int i = 0; i < run.rows; ++i, ++row) {
            // The force goes in before its tension row. In a bulk run all the forces come first
            // and the tension rows follow in one call, so the force column may be ahead for a
            // while.
            force.append(forceAt(row));
            // No area gives NaN even where the force is known; a missing force stays NaN through
            // the division.
            stored << (run.area > 0 ? forceAt(row) / run.area : NaN);
            if (!run.bulk)
                tension.appendRow(run.area);
        }
        if (run.bulk)
            tension.appendRows(run.area, run.rows);
    }

    QCOMPARE(tension.size(), stored.size());
    for (int i = 0; i < stored.size(); ++i)
        QVERIFY2(sameBits(tension.at(i), stored.at(i)), qPrintable(QString::number(i)));
    QVERIFY(tension == stored);
    QVERIFY(std::isnan(tension.at(0)));
    // Row 3 is the first one with an area, after three rows without.
    QCOMPARE(tension.at(3), forceAt(3) / area10);
    // One run per change of area, whatever the number of rows.
    QCOMPARE(tension.areaRunCount(), 5);

    tension.clear();
    // Both columns are emptied together, because a tension row is matched with the force of the
    // same index.
    force.clear();
    QVERIFY(tension.isEmpty());
    force.append(1000);
    tension.appendRow(area10);
    QCOMPARE(tension.toVector(), QVector<double>({1000 / area10}));
}

// The export of the columns is byte for byte that of the stored series.
void TestRecordingColumns::exportIsUnchanged()
{
    const int rows = 3 * ChunkSize + 11;
    const double area = (8 * 0.5) * (3.141592653589793 * (8 * 0.5));
    SampleColumn force;
    SampleColumn stretch;
    SampleColumn forceExt;
    TickTimeColumn time(0.02);
    TensionColumn tension(&force);
    QVector<double> storedForce, storedStretch, storedExt, storedTime, storedTension;
    double sampleTime = 0;
    for (int row = 0; row < rows; ++row) {
        const double f = forceAt(row);
        // Gaps at rows 3, 780 and so on, while the external force lacks its first 100 rows and the
        // area its first 2000, so the missing values of the series do not line up.
        const double s = row % 777 == 3 ? NaN : row * 0.0010001;
        const double e = row < 100 ? NaN : f * 0.98765;
        const double cs = row < 2000 ? 0 : area;
        force.append(f);
        stretch.append(s);
        forceExt.append(e);
        time.appendRow();
        tension.appendRow(cs);
        storedForce << f;
        storedStretch << s;
        storedExt << e;
        // Appended before it is advanced, so row 0 gets time 0 and each row gets row * 0.02.
        storedTime << sampleTime;
        sampleTime = (row + 1) * 0.02;
        storedTension << (cs > 0 ? f / cs : NaN);
    }

    ScopedWorkDir dir;
    dataexport exporter(nullptr);
    QVERIFY(exporter.writeSeries(dir.filePath("stored.txt"), storedForce, storedExt,
                                 storedStretch, storedTime, storedTension, 2500, true, true, true,
                                 true));
    QVERIFY(exporter.writeSeries(dir.filePath("columns.txt"), force.toVector(),
                                 forceExt.toVector(), stretch.toVector(), time.toVector(),
                                 tension.toVector(), 2500, true, true, true, true));
    const QByteArray stored = readAll(dir.filePath("stored.txt"));
    // 49163 rows must give 49164 line ends. This also rules out that two empty files pass as equal
    // below.
    QVERIFY(stored.count('\n') == rows + 1);
    QCOMPARE(readAll(dir.filePath("columns.txt")), stored);
}

QTEST_MAIN(TestRecordingColumns)
#include "tst_recordingcolumns.moc"
