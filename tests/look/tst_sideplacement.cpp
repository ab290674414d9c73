/*
 * Checks where SidePlacement puts a new window beside an existing one, the anchor, and how far the
 * anchor moves to make room. Each row gives the anchor, the wanted and minimum sizes, and the two
 * rectangles expected back. The screen is the same throughout and spans x from 0 to 1600 and y
 * from 30 to 900.
 */
#include "sideplacement.h"

#include <QtTest>

class TestSidePlacement : public QObject
{
    Q_OBJECT

private slots:
    void beside_data();
    void beside();
};

void TestSidePlacement::beside_data()
{
    QTest::addColumn<QRect>("anchor");
    QTest::addColumn<QSize>("wanted");
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<QRect>("window");
    QTest::addColumn<QRect>("anchorAfter");

    // A screen of 1600 × 900 below a panel of 30 px.
    const QRect left(0, 30, 700, 500);
    QTest::newRow("right of it, at the size wanted")
        << left << QSize(900, 700) << QSize(600, 400) << QRect(700, 30, 900, 700) << left;
    const QRect right(900, 100, 700, 500);
    QTest::newRow("left of it when the right is full")
        << right << QSize(900, 700) << QSize(600, 400) << QRect(0, 100, 900, 700) << right;
    // The anchor leaves 500 px on either side, too little for 900. Moved left by 400 to x = 100 it
    // ends at 700, and 1600 - 700 = 900 is free.
    const QRect middle(500, 200, 600, 500);
    QTest::newRow("the other window gives way for the size wanted")
        << middle << QSize(900, 700) << QSize(450, 400) << QRect(700, 200, 900, 700)
        << QRect(100, 200, 600, 500);
    // Moved fully left, the anchor ends at 1000 and leaves 600 px, less than wanted but above the
    // minimum of 450.
    const QRect wide(300, 200, 1000, 500);
    QTest::newRow("narrower when the other cannot give way enough")
        << wide << QSize(900, 700) << QSize(450, 400) << QRect(1000, 200, 600, 700)
        << QRect(0, 200, 1000, 500);
    // The 600 px left are below the minimum of 700, so the window starts at 1600 - 700 = 900 and
    // covers 100 px of the anchor.
    QTest::newRow("covering the other only as far as its minimum needs")
        << wide << QSize(900, 700) << QSize(700, 400) << QRect(900, 200, 700, 700)
        << QRect(0, 200, 1000, 500);
    // There are 400 px free on the left and 200 on the right, so the anchor moves right to 600.
    QTest::newRow("to the left when that side has more room")
        << QRect(400, 200, 1000, 500) << QSize(900, 700) << QSize(450, 400)
        << QRect(0, 200, 600, 700) << QRect(600, 200, 1000, 500);
    // From y = 500 a height of 700 would end at 1200, below the screen's 900, so the top goes up
    // to 200.
    QTest::newRow("taller than the room below: moved up")
        << QRect(0, 500, 700, 300) << QSize(900, 700) << QSize(600, 400)
        << QRect(700, 200, 900, 700) << QRect(0, 500, 700, 300);
    QTest::newRow("larger than the screen: the room beside, the screen's height")
        << left << QSize(2000, 1200) << QSize(600, 400) << QRect(700, 30, 900, 870) << left;
}

void TestSidePlacement::beside()
{
    QFETCH(QRect, anchor);
    QFETCH(QSize, wanted);
    QFETCH(QSize, minimum);
    QFETCH(QRect, window);
    QFETCH(QRect, anchorAfter);
    const QRect screen(0, 30, 1600, 870);
    const SidePlacement placed = SidePlacement::beside(anchor, wanted, minimum, screen);
    QCOMPARE(placed.window, window);
    QCOMPARE(placed.anchor, anchorAfter);
    QVERIFY(screen.contains(placed.window));
}

QTEST_MAIN(TestSidePlacement)
#include "tst_sideplacement.moc"
