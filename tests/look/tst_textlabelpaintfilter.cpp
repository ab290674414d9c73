/*
 * Checks that TextLabelPaintFilter spares a label repaints in rows its text does not touch,
 * without changing what is on screen. Two identical windows are driven side by side, one with the
 * filter and one without; paint counts show what was spared and screen grabs show that the result
 * is the same. A second test asks textArea() directly which kinds of label qualify.
 */
#include <QLCDNumber>
#include <QLabel>
#include <QScreen>
#include <QtTest>

#include "textlabelpaintfilter.h"
#include "windowlook.h"

namespace {

class CountingLabel : public QLabel
{
public:
    using QLabel::QLabel;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // Counts paint events that get as far as the label; one held back before it leaves the
        // number unchanged.
        ++paints;
        QLabel::paintEvent(event);
    }
};

// A read-out with its title above, overlapping it by a row, as in the window.
struct TitledReadout
{
    explicit TitledReadout(bool filtered)
    {
        window.resize(300, 120);
        WindowLook::applyBaseColour(&window);
        WindowLook::paintGradient(&window);
        lcd = new QLCDNumber(&window);
        lcd->setGeometry(50, 40, 99, 37);
        lcd->setDigitCount(9);
        lcd->setSegmentStyle(QLCDNumber::Flat);
        title = new CountingLabel(QStringLiteral("Current Force"), &window);
        // The title covers rows 20 to 40 and the read-out starts at row 40, so they share one row.
        // The title was created later and lies on top, so repainting the read-out makes the title
        // due there too.
        title->setGeometry(50, 20, 99, 21);
        if (filtered)
            filter.watch(title);
        window.show();
    }

    // What the window shows: its backing store, not a fresh paint of it.
    QImage shown() const
    {
        return window.screen()->grabWindow(window.winId()).toImage();
    }

    // Owns the read-out and the title as child widgets. The filter is declared last and is
    // therefore destroyed before them.
    QWidget window;
    QLCDNumber *lcd;
    CountingLabel *title;
    TextLabelPaintFilter filter;
};

}

class TextLabelPaintFilterTest : public QObject
{
    Q_OBJECT

private slots:
    void titleLeftOutWhereItsTextIsNot();
    void textArea_data();
    void textArea();
};

void TextLabelPaintFilterTest::titleLeftOutWhereItsTextIsNot()
{
    TitledReadout filtered(true);
    TitledReadout plain(false);
    QVERIFY(QTest::qWaitForWindowExposed(&filtered.window));
    QVERIFY(QTest::qWaitForWindowExposed(&plain.window));
    QTRY_VERIFY(filtered.title->paints > 0);
    QTRY_VERIFY(plain.title->paints > 0);

    // How many paints it takes to show a window is not fixed, so later checks compare with the
    // counts reached here.
    const int filteredPaints = filtered.title->paints;
    const int plainPaints = plain.title->paints;
    for (TitledReadout *readout : {&filtered, &plain}) {
        readout->lcd->display(QStringLiteral("-1234.56"));
        // repaint() paints at once instead of waiting for the event loop, so the counts can be
        // compared straight afterwards.
        readout->lcd->repaint();
    }
    // The unfiltered title shows that the read-out's repaint does reach the shared row; without
    // this the next check could pass for no reason.
    QCOMPARE(plain.title->paints, plainPaints + 1);
    QCOMPARE(filtered.title->paints, filteredPaints);
    QCOMPARE(filtered.shown(), plain.shown());

    // A new text is painted.
    for (TitledReadout *readout : {&filtered, &plain}) {
        readout->title->setText(QStringLiteral("Current tension"));
        readout->title->repaint();
    }
    QCOMPARE(filtered.title->paints, filteredPaints + 1);
    QCOMPARE(filtered.shown(), plain.shown());

    // A larger font reaches the shared row: a new number paints the title again.
    for (TitledReadout *readout : {&filtered, &plain}) {
        QFont large = readout->title->font();
        large.setPointSize(large.pointSize() * 2);
        readout->title->setFont(large);
        readout->title->repaint();
    }
    // Taken again because changing the font may cause paints of its own.
    const int largePaints = filtered.title->paints;
    for (TitledReadout *readout : {&filtered, &plain}) {
        readout->lcd->display(QStringLiteral("77.7"));
        readout->lcd->repaint();
    }
    QCOMPARE(filtered.title->paints, largePaints + 1);
    QCOMPARE(filtered.shown(), plain.shown());
}

void TextLabelPaintFilterTest::textArea_data()
{
    QTest::addColumn<QString>("setUp");
    QTest::addColumn<bool>("leftOut");
    QTest::newRow("plain text") << "plain" << true;
    QTest::newRow("framed") << "frame" << false;
    QTest::newRow("own background") << "background" << false;
    QTest::newRow("rich text") << "rich" << false;
    QTest::newRow("word wrap") << "wrap" << false;
    QTest::newRow("picture") << "pixmap" << false;
    QTest::newRow("style sheet") << "sheet" << false;
}

// Only a label whose pixels are its text alone may leave rows out.
void TextLabelPaintFilterTest::textArea()
{
    QFETCH(QString, setUp);
    QFETCH(bool, leftOut);
    QLabel label(QStringLiteral("Current Force"));
    label.resize(99, 21);
    // "plain" matches no branch and leaves the label as constructed, the one case expected to
    // qualify.
    if (setUp == "frame")
        label.setFrameStyle(QFrame::Box);
    else if (setUp == "background")
        label.setAutoFillBackground(true);
    else if (setUp == "rich")
        label.setText(QStringLiteral("<b>Current</b> Force"));
    else if (setUp == "wrap")
        label.setWordWrap(true);
    else if (setUp == "pixmap")
        label.setPixmap(QPixmap(20, 10));
    else if (setUp == "sheet")
        label.setStyleSheet(QStringLiteral("color: red"));
    const QRect area = TextLabelPaintFilter::textArea(&label);
    // A null rectangle means that no rows of the label may be left out.
    QCOMPARE(!area.isNull(), leftOut);
    if (leftOut) {
        // The text's ink, within the label, clear of its bottom row.
        QVERIFY(area.top() >= 0);
        // The label has rows 0 to 20, so the text must end above row 20, the row a title of this
        // height shares with its read-out.
        QVERIFY(area.bottom() < label.height() - 1);
        // Guards against an area too small to hold the capitals of the text.
        QVERIFY(area.height() >= label.fontMetrics().capHeight());
    }
}

QTEST_MAIN(TextLabelPaintFilterTest)
#include "tst_textlabelpaintfilter.moc"
