// The live curves write most of their pixels straight into memory instead
// of through Qt's stroker: those pixels must be exactly the ones Qt's
// cosmetic pen draws for the same segments.

#include "polylinecompactor.h"
#include "polylinepainter.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

namespace {

const QSize ImageSize(80, 120);
const QPoint Start(37, 58);

QImage blank()
{
    QImage image(ImageSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QPen linePen()
{
    return QPen(QColor(20, 60, 200), 0);
}

// Each segment on its own, drawn by Qt.
QImage drawnByQt(const QVector<QPointF> &points)
{
    QImage image = blank();
    QPainter painter(&image);
    painter.setPen(linePen());
    for (int i = 0; i + 1 < points.size(); ++i)
        painter.drawLine(QLineF(points.at(i), points.at(i + 1)));
    return image;
}

QImage drawnStraight(const QVector<QPointF> &points)
{
    QImage image = blank();
    QPainter painter(&image);
    painter.setPen(linePen());
    const PolylinePainter::PixelTarget target{reinterpret_cast<quint32 *>(image.bits()),
                                              image.bytesPerLine() / 4, image.width(),
                                              image.height(), QPoint(0, 0),
                                              qPremultiply(linePen().color().rgba())};
    QPolygonF scratch;
    QVector<QLineF> slanted;
    PolylinePainter(&painter, QRectF(QPointF(1, 1), QSizeF(ImageSize) - QSizeF(2, 2)), &target,
                    scratch, slanted)
        .draw(points);
    painter.end();
    return image;
}

QString differences(const QImage &a, const QImage &b)
{
    QStringList pixels;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                pixels << QStringLiteral("(%1,%2)").arg(x - Start.x()).arg(y - Start.y());
    return pixels.join(' ');
}

}

class TestPolylinePainter : public QObject
{
    Q_OBJECT

private slots:
    void segmentsMatchQt_data();
    void segmentsMatchQt();
    void reducedColumnsMatchQt();
    void compactedLinesDrawTheSame_data();
    void compactedLinesDrawTheSame();
};

void TestPolylinePainter::segmentsMatchQt_data()
{
    QTest::addColumn<int>("dx");
    for (int dx = -3; dx <= 3; ++dx)
        QTest::addRow("dx %d", dx) << dx;
}

// Every direction and length a reduced polyline's segments take between
// neighbouring columns, from an even and an odd start.
void TestPolylinePainter::segmentsMatchQt()
{
    QFETCH(int, dx);
    for (const QPoint &start : {Start, Start + QPoint(1, 1)}) {
        for (int dy = -50; dy <= 50; ++dy) {
            const QVector<QPointF> segment{QPointF(start), QPointF(start + QPoint(dx, dy))};
            const QImage qt = drawnByQt(segment);
            const QImage straight = drawnStraight(segment);
            QVERIFY2(straight == qt, qPrintable(QStringLiteral("dy %1 from (%2,%3): %4")
                                                    .arg(dy).arg(start.x()).arg(start.y())
                                                    .arg(differences(straight, qt))));
        }
    }
}

// A polyline as the reducer gives it: per column first, low, high, last.
void TestPolylinePainter::reducedColumnsMatchQt()
{
    QVector<QPointF> points;
    int y = 60;
    for (int x = 5; x < 75; ++x) {
        const int low = y - (x * 7) % 13;
        const int high = y + (x * 5) % 11;
        points << QPointF(x, y) << QPointF(x, low) << QPointF(x, high);
        y = 20 + (x * 37) % 80;
        points << QPointF(x, y);
    }
    const QImage qt = drawnByQt(points);
    QCOMPARE(differences(drawnStraight(points), qt), QString());
}

void TestPolylinePainter::compactedLinesDrawTheSame_data()
{
    QTest::addColumn<QVector<QPointF>>("points");
    QTest::addColumn<int>("mostPoints");

    // Samples near a column's edge: to and fro across it, a row up or down.
    QVector<QPointF> edge;
    for (int i = 0; i < 400; ++i)
        edge << QPointF(30 + (i * 7 % 3 == 0), 20 + i / 9 + (i * 5 % 4 == 0));
    QTest::newRow("to and fro across an edge") << edge << 150;

    // Small steps now and then broken by long ones, back over pixels drawn before.
    QVector<QPointF> wandering;
    int x = 40;
    int y = 60;
    for (int i = 0; i < 600; ++i) {
        const int r = (i * 2654435761u) >> 24;
        const int reach = r % 17 == 0 ? 9 : 1;
        x = std::clamp(x + r % (2 * reach + 1) - reach, 3, 76);
        y = std::clamp(y + (r / 7) % (2 * reach + 1) - reach, 3, 116);
        wandering << QPointF(x, y);
    }
    QTest::newRow("wandering") << wandering << 500;

    // A reduced column's span and long steps: nothing to leave out.
    QTest::newRow("spans") << QVector<QPointF>{{10, 10}, {10, 30}, {12, 5}, {12, 90}, {40, 40}}
                           << 5;
    QTest::newRow("back to the start") << QVector<QPointF>{{20, 20}, {21, 20}, {21, 21}, {20, 20}}
                                       << 4;
    QTest::newRow("one point") << QVector<QPointF>{{20, 20}} << 1;

    // Far beyond the canvas points stay unrounded: more than four fit a box.
    QVector<QPointF> far{{40, 40}};
    for (int k = 0; k < 12; ++k)
        far << QPointF(2e9 + 0.08 * k, 50 + 0.05 * k);
    far << QPointF(40, 41);
    QTest::newRow("far off the pixel grid") << far << int(far.size());
}

// The compacted line draws exactly the pixels Qt draws for every point,
// with fewer points where it runs within small boxes.
void TestPolylinePainter::compactedLinesDrawTheSame()
{
    QFETCH(QVector<QPointF>, points);
    QFETCH(int, mostPoints);
    QVector<QPointF> compacted;
    PolylineCompactor compactor(compacted);
    for (const QPointF &point : points)
        compactor.add(point);
    compactor.flush();

    QCOMPARE(compacted.first(), points.first());
    QCOMPARE(compacted.last(), points.last());
    QVERIFY2(compacted.size() <= mostPoints,
             qPrintable(QStringLiteral("%1 of %2 points").arg(compacted.size()).arg(points.size())));
    const QImage qt = drawnByQt(points);
    QCOMPARE(differences(drawnStraight(compacted), qt), QString());
}

QTEST_GUILESS_MAIN(TestPolylinePainter)
#include "tst_polylinepainter.moc"
