#include <QtTest>

#include "medianbits.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

namespace {

uint64_t bitsOf(double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

enum class Kind { AnyBits, FewMagnitudes, LowestBitOnly, AllEqual, NoisyDoubles, TwoHalves };

std::vector<uint64_t> values(Kind kind, int count)
{
    std::mt19937_64 random(7);
    std::vector<uint64_t> v(static_cast<size_t>(count));
    for (size_t i = 0; i < v.size(); ++i) {
        uint64_t &x = v[i];
        switch (kind) {
        case Kind::AnyBits:
            x = random();
            break;
        case Kind::FewMagnitudes:
            // Second differences of readings in steps of 0.25 N.
            x = bitsOf(0.25 * double(random() % 5));
            break;
        case Kind::LowestBitOnly:
            // Alike down to the last digit.
            x = bitsOf(2.0) | (random() & 1);
            break;
        case Kind::AllEqual:
            x = bitsOf(0.5);
            break;
        case Kind::TwoHalves:
            // The median is the first of the upper half.
            x = bitsOf(2 * i < v.size() ? 1.0 : 2.0);
            break;
        case Kind::NoisyDoubles:
            // Steps that are no binary fraction: clusters a few units apart in their last place.
            x = bitsOf(std::abs(0.0123 * double(int(random() % 9) - 4) * (1.0 + 1e-15 * double(random() % 7))));
            break;
        }
    }
    return v;
}

}

Q_DECLARE_METATYPE(Kind)

class TestMedianBits : public QObject
{
    Q_OBJECT

private slots:
    void isTheMiddleOfTheSortedValues_data();
    void isTheMiddleOfTheSortedValues();
};

void TestMedianBits::isTheMiddleOfTheSortedValues_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("count");
    QTest::newRow("one") << Kind::AnyBits << 1;
    QTest::newRow("fewer than a pass") << Kind::AnyBits << 50;
    QTest::newRow("any bits, even count") << Kind::AnyBits << 100000;
    QTest::newRow("any bits, odd count") << Kind::AnyBits << 100001;
    QTest::newRow("few magnitudes, many equal") << Kind::FewMagnitudes << 300000;
    QTest::newRow("alike but for the lowest bit") << Kind::LowestBitOnly << 200001;
    QTest::newRow("all equal") << Kind::AllEqual << 5000;
    QTest::newRow("noisy doubles") << Kind::NoisyDoubles << 400000;
    QTest::newRow("two halves") << Kind::TwoHalves << 100000;
}

void TestMedianBits::isTheMiddleOfTheSortedValues()
{
    QFETCH(Kind, kind);
    QFETCH(int, count);
    std::vector<uint64_t> v = values(kind, count);
    std::vector<uint64_t> sorted = v;
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(MedianBits::of(v.data(), count), sorted[size_t(count / 2)]);
}

QTEST_GUILESS_MAIN(TestMedianBits)
#include "tst_medianbits.moc"
