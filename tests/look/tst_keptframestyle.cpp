/*
 * Checks KeptFrameStyle against the Fusion style by comparing images exactly, and counts how many
 * frame draws reach the style beneath it. CountingStyle is that lower style: it passes drawing on
 * to Fusion and keeps the count. One test paints a QLCDNumber's frame and expects repeated draws
 * to reuse a picture, so the count stays behind the number of draws. The other sets up painters
 * and options for which a picture would come out differently, and expects the count to equal the
 * number of draws. In both, the expected image comes from a separate Fusion object, so making it
 * does not touch the count.
 */
#include <QLCDNumber>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionFrame>
#include <QtTest>

#include "keptframestyle.h"
#include "windowlook.h"

namespace {

// The style below the kept one, counting the frames it is asked to draw.
class CountingStyle : public QProxyStyle
{
public:
    // QProxyStyle takes ownership of the style it is given, so the Fusion object is deleted
    // together with this one.
    CountingStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        // Other control elements pass through uncounted, so the number stands for shaped frames
        // alone.
        if (element == CE_ShapedFrame)
            ++frames;
        // Forwarding keeps the pixels Fusion's own, which lets the tests compare images as well as
        // counts.
        QProxyStyle::drawControl(element, option, painter, widget);
    }

    // Mutable because QStyle declares drawControl() const.
    mutable int frames = 0;
};

// The colour changes from row to row, so a frame drawn with the wrong background or at the wrong
// height shows up in the comparison.
QImage gradientImage(const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QLinearGradient gradient(0, 0, 0, size.height());
    gradient.setColorAt(0, Qt::white);
    gradient.setColorAt(1, QColor(165, 193, 228));
    // The temporary painter ends with this statement, so the image is no longer being painted on
    // when it is returned.
    QPainter(&image).fillRect(image.rect(), gradient);
    return image;
}

}

class KeptFrameStyleTest : public QObject
{
    Q_OBJECT

private slots:
    void readOutAsTheBaseStyleDrawsIt_data();
    void readOutAsTheBaseStyleDrawsIt();
    void baseStyleDrawsWhereAPictureWouldDiffer_data();
    void baseStyleDrawsWhereAPictureWouldDiffer();
};

void KeptFrameStyleTest::readOutAsTheBaseStyleDrawsIt_data()
{
    QTest::addColumn<int>("shape");
    QTest::addColumn<int>("shadow");
    QTest::addColumn<int>("lineWidth");
    QTest::addColumn<int>("midLineWidth");
    QTest::addColumn<bool>("enabled");
    const QPair<const char *, int> shapes[] = {{"box", QFrame::Box},
                                               {"panel", QFrame::Panel},
                                               {"win panel", QFrame::WinPanel},
                                               {"h line", QFrame::HLine},
                                               {"v line", QFrame::VLine}};
    const QPair<const char *, int> shadows[] = {
        {"plain", QFrame::Plain}, {"raised", QFrame::Raised}, {"sunken", QFrame::Sunken}};
    // Five shapes by three shadows by two line widths give 30 rows; the disabled box added below
    // makes 31.
    for (const auto &shape : shapes) {
        for (const auto &shadow : shadows) {
            const QByteArray name = QByteArray(shape.first) + ", " + shadow.first;
            QTest::newRow(name) << shape.second << shadow.second << 1 << 0 << true;
            QTest::newRow(name + ", wide") << shape.second << shadow.second << 3 << 2 << true;
        }
    }
    // The casts matter: the columns hold int, and QTest checks the streamed type against the
    // column's type, which a bare QFrame enumerator would not match.
    QTest::newRow("box, raised, disabled") << int(QFrame::Box) << int(QFrame::Raised) << 1 << 0
                                           << false;
}

// A read-out on the window's gradient, as the window has them, painted by
// the kept style twice (the picture made, then copied) and by the base style.
void KeptFrameStyleTest::readOutAsTheBaseStyleDrawsIt()
{
    QFETCH(int, shape);
    QFETCH(int, shadow);
    QFETCH(int, lineWidth);
    QFETCH(int, midLineWidth);
    QFETCH(bool, enabled);
    QWidget window;
    window.resize(300, 200);
    WindowLook::applyBaseColour(&window);
    WindowLook::paintGradient(&window);
    auto *lcd = new QLCDNumber(&window);
    lcd->setGeometry(50, 40, 99, 37);
    lcd->setDigitCount(9);
    lcd->setSegmentStyle(QLCDNumber::Flat);
    lcd->setFrameStyle(shape | shadow);
    lcd->setLineWidth(lineWidth);
    lcd->setMidLineWidth(midLineWidth);
    lcd->setEnabled(enabled);
    lcd->display(QStringLiteral("-1234.56"));

    // QWidget::setStyle() does not take ownership, so the scoped pointer keeps this style alive
    // and deletes it at the end of the test.
    QScopedPointer<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    lcd->setStyle(fusion.data());
    const QImage expected = lcd->grab().toImage();

    auto *counting = new CountingStyle;
    KeptFrameStyle kept(counting);
    lcd->setStyle(&kept);
    QCOMPARE(lcd->grab().toImage(), expected);
    QCOMPARE(lcd->grab().toImage(), expected);
    // Two grabs but one counted frame: the first reached the base style, the second was served
    // from the picture. Equal images alone would not show that.
    QCOMPARE(counting->frames, 1);

    // Another size is another picture.
    lcd->resize(120, 37);
    lcd->setStyle(fusion.data());
    const QImage wider = lcd->grab().toImage();
    lcd->setStyle(&kept);
    QCOMPARE(lcd->grab().toImage(), wider);
    // The new width of 120 adds one draw by the base style, taking the count from 1 to 2.
    QCOMPARE(counting->frames, 2);
    // The styles are declared after the window and so are destroyed before it. Resetting the style
    // keeps the read-out from pointing at a destroyed one.
    lcd->setStyle(nullptr);
}

void KeptFrameStyleTest::baseStyleDrawsWhereAPictureWouldDiffer_data()
{
    QTest::addColumn<int>("shape");
    QTest::addColumn<QTransform>("transform");
    QTest::addColumn<bool>("antialiased");
    QTest::addColumn<int>("lightAlpha");
    QTest::addColumn<bool>("brush");
    // Each row changes one thing from a plain opaque box with an identity transform, so a failure
    // points at the condition that was overlooked.
    QTest::newRow("scaled") << int(QFrame::Box) << QTransform::fromScale(2, 2) << false << 255
                            << false;
    QTest::newRow("half-pixel shift") << int(QFrame::Box) << QTransform::fromTranslate(0.5, 0.5)
                                      << false << 255 << false;
    QTest::newRow("antialiased") << int(QFrame::Box) << QTransform() << true << 255 << false;
    QTest::newRow("translucent line") << int(QFrame::Box) << QTransform() << false << 128 << false;
    QTest::newRow("painter's brush") << int(QFrame::Box) << QTransform() << false << 255 << true;
    QTest::newRow("styled panel") << int(QFrame::StyledPanel) << QTransform() << false << 255
                                  << false;
}

// Each draw goes to the base style, and the pixels are its own.
void KeptFrameStyleTest::baseStyleDrawsWhereAPictureWouldDiffer()
{
    QFETCH(int, shape);
    QFETCH(QTransform, transform);
    QFETCH(bool, antialiased);
    QFETCH(int, lightAlpha);
    QFETCH(bool, brush);
    QStyleOptionFrame option;
    // Scaled by 2, the rectangle ends at x = (3 + 60) · 2 = 126 and y = (4 + 30) · 2 = 68, still
    // inside the 160 × 100 image.
    option.rect = QRect(3, 4, 60, 30);
    option.frameShape = QFrame::Shape(shape);
    option.state = QStyle::State_Enabled | QStyle::State_Raised;
    option.lineWidth = 1;
    QColor light = option.palette.light().color();
    // An alpha of 255 leaves the line opaque; 128 lets the gradient show through it, so its pixels
    // depend on what lies beneath.
    light.setAlpha(lightAlpha);
    option.palette.setColor(QPalette::Light, light);

    auto *counting = new CountingStyle;
    KeptFrameStyle kept(counting);
    QScopedPointer<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    // Image and painter are made anew for each call, so nothing from one draw can affect the next.
    const auto draw = [&](const QStyle *style) {
        QImage image = gradientImage(QSize(160, 100));
        QPainter painter(&image);
        painter.setTransform(transform);
        painter.setRenderHint(QPainter::Antialiasing, antialiased);
        if (brush)
            painter.setBrush(Qt::red);
        style->drawControl(QStyle::CE_ShapedFrame, &option, &painter, nullptr);
        return image;
    };
    const QImage expected = draw(fusion.data());
    QCOMPARE(draw(&kept), expected);
    QCOMPARE(draw(&kept), expected);
    // Two draws and two counted frames, where the read-out test has one for two: no picture was
    // used on the second draw either.
    QCOMPARE(counting->frames, 2);
}

QTEST_MAIN(KeptFrameStyleTest)
#include "tst_keptframestyle.moc"
