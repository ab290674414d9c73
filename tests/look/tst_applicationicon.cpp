#include "applicationicon.h"

#include <QtTest>

// The window icon: every size the icon theme installs, each drawn at its
// own size from the same picture.
class ApplicationIconTest : public QObject
{
    Q_OBJECT

private slots:
    void everySize();
    void sameDrawingAtEachSize_data();
    void sameDrawingAtEachSize();
};

void ApplicationIconTest::everySize()
{
    QList<QSize> sizes = ApplicationIcon::icon().availableSizes();
    std::sort(sizes.begin(), sizes.end(), [](QSize a, QSize b) { return a.width() < b.width(); });
    QCOMPARE(sizes, (QList<QSize>{{16, 16}, {32, 32}, {48, 48}, {64, 64}, {128, 128}, {256, 256}}));
}

void ApplicationIconTest::sameDrawingAtEachSize_data()
{
    QTest::addColumn<int>("size");
    for (int size : {16, 32, 48, 64, 128})
        QTest::addRow("%d", size) << size;
}

void ApplicationIconTest::sameDrawingAtEachSize()
{
    QFETCH(int, size);
    const QIcon icon = ApplicationIcon::icon();
    const QImage drawn = icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(drawn.size(), QSize(size, size));
    // Round on a clear background.
    QCOMPARE(qAlpha(drawn.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(drawn.pixel(size / 2, size / 2)), 255);
    const QImage scaled = icon.pixmap(256).toImage().convertToFormat(QImage::Format_ARGB32).scaled(
        size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    qint64 difference = 0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const QRgb a = drawn.pixel(x, y);
            const QRgb b = scaled.pixel(x, y);
            difference += qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b))
                          + qAbs(qAlpha(a) - qAlpha(b));
        }
    }
    // Within antialiasing's differences: on average less than a tenth of
    // the range per channel.
    const double mean = double(difference) / (4.0 * size * size);
    QVERIFY2(mean < 25.5, qPrintable(QString::number(mean)));
}

QTEST_MAIN(ApplicationIconTest)
#include "tst_applicationicon.moc"
