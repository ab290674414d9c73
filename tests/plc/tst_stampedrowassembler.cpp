#include <QtTest>

#include "stampedrowassembler.h"

namespace {

using Clock = StampedRowAssembler::Clock;
constexpr uint64_t Ms = 10000; // 100 ns units
constexpr uint64_t Base = 0x01DB000000000000ull;

// One delivery: the samples of one variable at consecutive cycles, and when they arrived.
struct Batch
{
    char variable;     // 'f' force, 's' stretch
    qint64 firstCycle; // stamp = Base + cycle × period + offset
    int cycles;
    qint64 arrivedMs;
    qint64 stampOffsetMs = 0; // a clock set: every later stamp moves by it
};

LinkReport::Variable variableOf(char c)
{
    return c == 'f' ? LinkReport::Force : LinkReport::Stretch;
}

// Row k as text: "fs" both read, "f-" force only, "--" empty.
QString rowsAsText(const QVector<Sample> &rows)
{
    QStringList text;
    for (const Sample &row : rows)
        text << QString("%1%2").arg(row.force.ok() ? "f" : "-", row.stretch.ok() ? "s" : "-");
    return text.join(' ');
}

QString repeated(const char *row, int count)
{
    QStringList rows;
    for (int i = 0; i < count; ++i)
        rows << QString::fromLatin1(row);
    return rows.join(' ');
}

}

Q_DECLARE_METATYPE(QVector<Batch>)

class TestStampedRowAssembler : public QObject
{
    Q_OBJECT

private slots:
    void rowsFollowTheStamps_data();
    void rowsFollowTheStamps();
};

void TestStampedRowAssembler::rowsFollowTheStamps_data()
{
    QTest::addColumn<int>("periodMs");
    QTest::addColumn<QVector<Batch>>("batches");
    QTest::addColumn<QString>("rows");

    QTest::newRow("1 ms, both in each cycle")
        << 1 << QVector<Batch>{{'f', 0, 3, 20}, {'s', 0, 3, 20}} << "fs fs fs";
    QTest::newRow("20 ms, a cycle no stamp covers")
        << 20 << QVector<Batch>{{'f', 0, 2, 20}, {'s', 0, 2, 20}, {'f', 3, 1, 80}, {'s', 3, 1, 80}}
        << "fs fs -- fs";
    QTest::newRow("variables in separate batches share their rows")
        << 1 << QVector<Batch>{{'f', 0, 4, 20}, {'s', 0, 2, 21}, {'s', 2, 2, 40}, {'f', 4, 1, 41}, {'s', 4, 1, 41}}
        << "fs fs fs fs fs";
    QTest::newRow("the recording begins when both send")
        << 1 << QVector<Batch>{{'f', 0, 4, 20}, {'s', 2, 2, 21}, {'f', 4, 1, 22}, {'s', 4, 1, 22}}
        << "fs fs fs";
    QTest::newRow("a sample missing from one cycle")
        << 1 << QVector<Batch>{{'f', 0, 3, 20}, {'s', 0, 1, 20}, {'s', 2, 1, 20}} << "fs f- fs";
    // An outage of 100 ms in which the PLC's clock ran on.
    QTest::newRow("outage")
        << 20 << QVector<Batch>{{'f', 0, 1, 20}, {'s', 0, 1, 20}, {'f', 6, 1, 140}, {'s', 6, 1, 140}}
        << "fs -- -- -- -- -- fs";
    // The clock set back by an hour: a new grid after the gap as it passed
    // here, 80 ms between the samples, each sent 20 ms after it was taken.
    QTest::newRow("clock set back")
        << 20 << QVector<Batch>{{'f', 0, 2, 40}, {'s', 0, 2, 40}, {'f', 5, 1, 120, -3600000}, {'s', 5, 1, 120, -3600000}}
        << "fs fs -- -- -- fs";
    QTest::newRow("clock set ahead")
        << 20 << QVector<Batch>{{'f', 0, 1, 20}, {'s', 0, 1, 20}, {'f', 3, 2, 100, 3600000}, {'s', 3, 2, 100, 3600000}}
        << "fs -- -- fs fs";
    // Batches of 20 cycles arrive when their newest is taken: the first
    // sample of the new grid was taken a batch before it arrived, so nothing
    // is missing.
    QTest::newRow("1 ms, clock set ahead, nothing lost")
        << 1 << QVector<Batch>{{'f', 0, 20, 20}, {'s', 0, 20, 20}, {'f', 20, 20, 40, 3600000}, {'s', 20, 20, 40, 3600000}}
        << repeated("fs", 40);
    // The first batch after the set came 15 ms late; the next ones on time.
    QTest::newRow("1 ms, clock set back, the reader late")
        << 1
        << QVector<Batch>{{'f', 0, 20, 20}, {'s', 0, 20, 20}, {'f', 20, 20, 40}, {'s', 20, 20, 40},
                          {'f', 40, 20, 75, -10000}, {'s', 40, 20, 75, -10000},
                          {'f', 60, 20, 80, -10000}, {'s', 60, 20, 80, -10000}}
        << repeated("fs", 80);
    // The reader 30 ms late around the set: the old grid's offset comes
    // from its soonest batch, the new one's from the next batch on time.
    QTest::newRow("1 ms, clock set ahead, the reader late")
        << 1
        << QVector<Batch>{{'f', 0, 20, 20}, {'s', 0, 20, 20}, {'f', 20, 20, 70}, {'s', 20, 20, 70},
                          {'f', 40, 20, 70, 10000}, {'s', 40, 20, 70, 10000},
                          {'f', 60, 20, 80, 10000}, {'s', 60, 20, 80, 10000}}
        << repeated("fs", 80);
    // The PLC stopped for 100 ms, and came back with its clock set.
    QTest::newRow("1 ms, outage and clock set")
        << 1 << QVector<Batch>{{'f', 0, 20, 20}, {'s', 0, 20, 20}, {'f', 120, 20, 140, 3600000}, {'s', 120, 20, 140, 3600000}}
        << repeated("fs", 20) + ' ' + repeated("--", 100) + ' ' + repeated("fs", 20);
    // A PLC clock slower than this side's by 0.5 ms a second: over nine
    // seconds the batches come 4 ms later after their stamps, and the set
    // after them still adds no row.
    QVector<Batch> slowClock;
    for (int batch = 0; batch <= 450; ++batch) {
        const qint64 first = batch * 20;
        const qint64 arrived = first + 20 + first / 2000;
        const qint64 set = batch < 450 ? 0 : 3600000;
        slowClock << Batch{'f', first, 20, arrived, set} << Batch{'s', first, 20, arrived, set};
    }
    QTest::newRow("1 ms, a slow PLC clock, then set") << 1 << slowClock << repeated("fs", 9020);
}

void TestStampedRowAssembler::rowsFollowTheStamps()
{
    QFETCH(int, periodMs);
    QFETCH(QVector<Batch>, batches);
    QFETCH(QString, rows);

    StampedRowAssembler assembler(uint64_t(periodMs) * Ms, 40 / periodMs + 5);
    const Clock::time_point start = Clock::now();
    QVector<Sample> out;
    for (const Batch &batch : batches) {
        for (int i = 0; i < batch.cycles; ++i) {
            const int64_t stamp = int64_t(Base) + (batch.firstCycle + i) * periodMs * int64_t(Ms)
                                  + batch.stampOffsetMs * int64_t(Ms);
            assembler.add(variableOf(batch.variable), uint64_t(stamp), int16_t(batch.firstCycle + i),
                          start + std::chrono::milliseconds(batch.arrivedMs), &out);
        }
    }
    assembler.flush(&out);
    QCOMPARE(rowsAsText(out), rows);
    for (int k = 0; k < out.size(); ++k) {
        // Numbered on the grid, never out of order.
        QCOMPARE(out[k].slot, qint64(k));
        if (out[k].force.ok() && out[k].stretch.ok())
            QCOMPARE(out[k].force.raw, out[k].stretch.raw);
    }
    QCOMPARE(assembler.lateSamples(), 0);
}

QTEST_GUILESS_MAIN(TestStampedRowAssembler)
#include "tst_stampedrowassembler.moc"
