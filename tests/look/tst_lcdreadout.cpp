/*
 * Checks how LcdReadout turns a number into text for a limited number of cells, and that the text
 * really reaches a QLCDNumber. The first test calls the text function directly with tables of
 * values, decimals and cells. The second shows a value on a real display and watches its overflow
 * signal, since a QLCDNumber that cannot fit a number emits that signal.
 */
#include <QLCDNumber>
#include <QSignalSpy>
#include <QtTest>

#include <limits>

#include "lcdpicture.h"
#include "lcdreadout.h"

class LcdReadoutTest : public QObject
{
    Q_OBJECT

private slots:
    void text_data();
    void text();
    void shownWithoutOverflow_data();
    void shownWithoutOverflow();
};

void LcdReadoutTest::text_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<int>("cells");
    QTest::addColumn<bool>("smallPoint");
    QTest::addColumn<QString>("expected");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("-40 kN") << -40000.0 << 2 << 9 << false << "-40000.00";
    QTest::newRow("+40 kN") << 40000.0 << 2 << 9 << false << "40000.00";
    QTest::newRow("rounded") << 12.7324 << 2 << 9 << false << "12.73";
    QTest::newRow("raw minimum") << -32768.0 << 0 << 6 << false << "-32768";
    QTest::newRow("raw relative to a zero point") << -65535.0 << 0 << 6 << false << "-65535";
    // With two decimals, -123456.79 needs ten cells; one decimal fewer gives nine, which fits.
    QTest::newRow("decimals give way") << -123456.789 << 2 << 9 << false << "-123456.8";
    QTest::newRow("only the whole number fits") << -12345678.9 << 2 << 9 << false << "-12345679";
    // The text has nine characters, but the small point shares a digit's cell, so eight cells are
    // enough. In the next row the point needs its own cell and one decimal is dropped.
    QTest::newRow("small point takes no cell") << -40000.0 << 2 << 8 << true << "-40000.00";
    QTest::newRow("large point takes a cell") << -40000.0 << 2 << 8 << false << "-40000.0";
    QTest::newRow("rounds to zero without sign") << -0.004 << 2 << 9 << false << "0.00";
    // The whole part, 1000000000, already has ten digits, so dropping decimals cannot make it fit
    // nine cells.
    QTest::newRow("overload") << 1e9 << 2 << 9 << false << "OL";
    QTest::newRow("negative overload") << -1e9 << 2 << 9 << false << "-OL";
    QTest::newRow("infinite") << inf << 2 << 9 << false << "OL";
    QTest::newRow("missing") << nan << 2 << 9 << false << "----";
    // The dashes are cut to the number of cells: three here, against four in the row above with
    // nine cells.
    QTest::newRow("missing, few cells") << nan << 0 << 3 << false << "---";
}

void LcdReadoutTest::text()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(int, cells);
    QFETCH(bool, smallPoint);
    QFETCH(QString, expected);
    QCOMPARE(LcdReadout::text(value, decimals, cells, smallPoint), expected);
}

void LcdReadoutTest::shownWithoutOverflow_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<int>("cells");
    QTest::addColumn<QString>("expected");
    // Five cells, as the read-outs had: these overflowed and kept the old value.
    QTest::newRow("raw -18300 in six cells") << -18300.0 << 0 << 6 << "-18300";
    QTest::newRow("-24000 N in nine cells") << -24000.0 << 2 << 9 << "-24000.00";
    // Even without decimals, -24000 needs six cells.
    QTest::newRow("too large for five cells") << -24000.0 << 2 << 5 << "-OL";
}

void LcdReadoutTest::shownWithoutOverflow()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(int, cells);
    QFETCH(QString, expected);
    QWidget window;
    auto *lcd = new QLCDNumber(&window);
    lcd->setGeometry(0, 0, 101, 51);
    lcd->setDigitCount(cells);
    QSignalSpy overflows(lcd, &QLCDNumber::overflow);
    // An earlier value is put on the display first, so that a read-out which kept its old number
    // is caught by the last check.
    lcd->display(7);
    LcdReadout::show(lcd, value, decimals);
    QVERIFY(overflows.isEmpty());
    QVERIFY(lcdShows(lcd, expected));
    QVERIFY(!lcdShows(lcd, "7"));
}

QTEST_MAIN(LcdReadoutTest)
#include "tst_lcdreadout.moc"
