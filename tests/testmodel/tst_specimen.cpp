/*
 * Runs table-driven checks on two Specimen functions: one derives the id that follows a given one,
 * the other works out the area of a specimen's cross-section. The data slots fill the tables, and
 * Qt Test then calls the slot of the matching name once per row. NaN stands both for a dimension
 * that is not given and for an area that cannot be worked out.
 */
#include "specimen.h"

#include <QtTest>

#include <cmath>

class tst_Specimen : public QObject
{
    Q_OBJECT

private slots:
    void nextId_data();
    void nextId();
    void crossSection_data();
    void crossSection();
};

void tst_Specimen::nextId_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("next");
    QTest::newRow("padded") << "S-0042" << "S-0043";
    QTest::newRow("carry keeps width") << "S-0099" << "S-0100";
    QTest::newRow("width grows") << "A9" << "A10";
    QTest::newRow("last run of digits") << "2026-S-007b" << "2026-S-008b";
    QTest::newRow("no digits") << "steel" << "steel-2";
    QTest::newRow("empty") << "" << "";
    // Twenty nines exceed the range of a 64-bit integer, so the carry cannot go through one.
    QTest::newRow("longer than 64 bits") << "X99999999999999999999" << "X100000000000000000000";
}

void tst_Specimen::nextId()
{
    QFETCH(QString, id);
    QFETCH(QString, next);
    QCOMPARE(Specimen::nextId(id), next);
}

void tst_Specimen::crossSection_data()
{
    QTest::addColumn<int>("shape");
    QTest::addColumn<double>("p1");
    QTest::addColumn<double>("p2");
    QTest::addColumn<double>("area");
    const double nan = std::nan("");
    QTest::newRow("round d10") << int(Specimen::Shape::Round) << 10.0 << nan << 78.5398163397;
    QTest::newRow("round missing") << int(Specimen::Shape::Round) << nan << nan << nan;
    QTest::newRow("round zero") << int(Specimen::Shape::Round) << 0.0 << nan << nan;
    QTest::newRow("rect 2x20") << int(Specimen::Shape::Rectangular) << 2.0 << 20.0 << 40.0;
    QTest::newRow("rect negative") << int(Specimen::Shape::Rectangular) << -2.0 << 20.0 << nan;
    // Mean diameter times pi times wall: (20 - 2) * pi * 2 = 113.097.
    QTest::newRow("tube 20x2") << int(Specimen::Shape::Tube) << 20.0 << 2.0 << 113.097335529;
    // A wall of half the diameter leaves no bore: the area is the full circle's, pi * 10 * 10.
    QTest::newRow("tube solid") << int(Specimen::Shape::Tube) << 20.0 << 10.0 << 314.159265359;
    QTest::newRow("tube wall too thick") << int(Specimen::Shape::Tube) << 20.0 << 11.0 << nan;
}

void tst_Specimen::crossSection()
{
    QFETCH(int, shape);
    QFETCH(double, p1);
    QFETCH(double, p2);
    QFETCH(double, area);
    Specimen s;
    s.shape = Specimen::Shape(shape);
    switch (s.shape) {
    case Specimen::Shape::Round:
        s.d0 = p1;
        break;
    case Specimen::Shape::Rectangular:
        s.a0 = p1;
        s.b0 = p2;
        break;
    case Specimen::Shape::Tube:
        s.outerDiameter = p1;
        s.wall = p2;
        break;
    }
    const double got = s.crossSection();
    // NaN compares unequal even to itself, so it needs its own branch.
    if (std::isnan(area))
        QVERIFY2(std::isnan(got), qPrintable(QString::number(got)));
    else
        QVERIFY2(std::abs(got - area) < 1e-6, qPrintable(QString::number(got, 'g', 12)));
}

QTEST_APPLESS_MAIN(tst_Specimen)
#include "tst_specimen.moc"
