// LivePlotCanvas against QwtPlotCanvas: two plots set up like the window's,
// side by side on the window's gradient, must paint the very same canvas
// pixels, frame and corners included, whatever the scales show.

#include "livecurve.h"
#include "liveplotcanvas.h"
#include "liveplotrefresher.h"
#include "samplecolumn.h"
#include "windowlook.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

#include <qwt_legend.h>
#include <qwt_painter.h>
#include <qwt_plot.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_grid.h>

#include <cmath>
#include <memory>

namespace {

// Bounds of the bottom axis (x1 to x2) and the left axis (y1 to y2). x1 may be larger than x2,
// which turns the axis round.
struct Scales
{
    double x1, x2, y1, y2;
};

// The window's plot set-up; only the canvas differs.
class WindowPlot
{
public:
    // A null canvas keeps the one QwtPlot makes for itself; any other is handed to the plot, which
    // then owns it. The look is set at the end, on whichever canvas is in place, so both kinds get
    // the same frame, radius and palette.
    WindowPlot(QWidget *window, QwtPlotCanvas *canvas, int x, const QVector<QPointF> &points,
               const SampleColumn *liveX, const SampleColumn *liveY)
    {
        plot = new QwtPlot(window);
        if (canvas)
            plot->setCanvas(canvas);
        plot->move(x, 50);
        plot->setFixedSize(800, 680);
        // Autoscaling lasts only until show() gives the bottom and left axes fixed bounds.
        for (int axis : {QwtPlot::yLeft, QwtPlot::xBottom, QwtPlot::yRight})
            plot->setAxisAutoScale(axis, true);
        plot->enableAxis(QwtPlot::yRight, false);
        plot->setAutoReplot(true);

        auto *corners = new QwtPlotCurve(QStringLiteral("Force"));
        corners->setPen(QPen(Qt::blue, 0));
        corners->setSamples(points);
        corners->attach(plot);
        live = new LiveCurve(QStringLiteral("ForceExt"));
        live->setPen(QPen(Qt::red, 0));
        live->follow(liveX, liveY);
        live->attach(plot);
        grid = new QwtPlotGrid;
        grid->setPen(QPen(Qt::black, 0, Qt::DotLine));
        grid->attach(plot);
        plot->insertLegend(new QwtLegend, QwtPlot::RightLegend);
        plot->setAxisTitle(QwtPlot::xBottom, QStringLiteral("Time[s]"));
        plot->setAxisTitle(QwtPlot::yLeft, QStringLiteral("Force[N]"));

        QwtPlotCanvas *plotCanvas = this->canvas();
        plotCanvas->setLineWidth(1);
        plotCanvas->setFrameStyle(QFrame::Box | QFrame::Plain);
        plotCanvas->setBorderRadius(15);
        QPalette palette(Qt::white);
        // A plain box frame is drawn in the WindowText colour, so this sets the colour of the
        // border.
        palette.setColor(QPalette::WindowText, QColor(133, 190, 232));
        plotCanvas->setPalette(palette);
    }

    // Null if the plot's canvas is of another class; callers use the result unchecked, so a canvas
    // passed in has to derive from QwtPlotCanvas.
    QwtPlotCanvas *canvas() const { return qobject_cast<QwtPlotCanvas *>(plot->canvas()); }

    void show(const Scales &scales)
    {
        plot->setAxisScale(QwtPlot::xBottom, scales.x1, scales.x2);
        plot->setAxisScale(QwtPlot::yLeft, scales.y1, scales.y2);
        plot->replot();
    }

    // The canvas's whole kept picture, once a paint has made it.
    QImage picture() const
    {
        // There is no store before the first paint, and one left from before a resize has the
        // wrong size. Both give a null image, which paintBoth() reports as a failure.
        const QPixmap *store = canvas()->backingStore();
        if (!store || store->size() != canvas()->size())
            return QImage();
        return store->toImage();
    }

    // The window owns the plot as its parent, and the plot deletes the items still attached to it,
    // so these pointers are good only while the window lives.
    QwtPlot *plot;
    QwtPlotGrid *grid;
    LiveCurve *live;
};

// Pixels Qwt leaves undefined: outside the rounded border, beyond the
// radius-sized squares it fills with the window's background, and not
// fully covered by its frame. There Qwt blends its frame over whatever
// memory the new picture got, so its own paints differ from each other.
QRegion undefinedInQwt(QwtPlotCanvas *canvas)
{
    QImage clip(canvas->size(), QImage::Format_ARGB32_Premultiplied);
    clip.fill(Qt::transparent);
    // Copied while still blank: the border's inside is painted into one image and the frame into
    // the other, so that each can be asked about on its own.
    QImage frame = clip;
    {
        QPainter painter(&clip);
        painter.setClipPath(canvas->borderPath(canvas->frameRect()));
        painter.fillRect(clip.rect(), Qt::black);
    }
    QPainter framePainter(&frame);
    QwtPainter::drawRoundedFrame(&framePainter, QRectF(canvas->frameRect()), canvas->borderRadius(),
                                 canvas->borderRadius(), canvas->palette(),
                                 canvas->frameWidth(), canvas->frameStyle());
    // Ended by hand, since this painter stays in scope while the frame's pixels are read below.
    framePainter.end();
    const double r = canvas->borderRadius();
    const QRectF whole(canvas->rect());
    // QRectF's right and bottom edges lie one past the last pixel, so no correction by one is
    // needed: with a width of 700 and a radius of 15 the top right square starts at 685 and covers
    // columns 685 to 699.
    const QRect filled[4] = {QRectF(whole.topLeft(), QSizeF(r, r)).toAlignedRect(),
                             QRectF(whole.topRight() - QPointF(r, 0), QSizeF(r, r)).toAlignedRect(),
                             QRectF(whole.bottomRight() - QPointF(r, r), QSizeF(r, r)).toAlignedRect(),
                             QRectF(whole.bottomLeft() - QPointF(0, r), QSizeF(r, r)).toAlignedRect()};
    QRegion undefined;
    for (int y = 0; y < clip.height(); ++y)
        for (int x = 0; x < clip.width(); ++x) {
            bool inFilled = false;
            for (const QRect &square : filled)
                inFilled = inFilled || square.contains(x, y);
            if (qAlpha(clip.pixel(x, y)) == 0 && qAlpha(frame.pixel(x, y)) != 255 && !inFilled)
                undefined += QRect(x, y, 1, 1);
        }
    return undefined;
}

// An empty string means the images are equal outside leftOut. Sizes are compared first, because
// the loops read both images with the coordinates of the first.
QString firstDifference(const QImage &a, const QImage &b, const QRegion &leftOut = QRegion())
{
    if (a.size() != b.size())
        return QStringLiteral("sizes %1x%2 and %3x%4")
            .arg(a.width()).arg(a.height()).arg(b.width()).arg(b.height());
    int differing = 0;
    QString first;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y) && !leftOut.contains(QPoint(x, y))) {
                // The counter is raised for each differing pixel, but only the first one is
                // written out, as position and two hexadecimal ARGB values.
                if (differing++ == 0)
                    first = QStringLiteral("%1,%2: %3 vs %4")
                                .arg(x).arg(y).arg(a.pixel(x, y), 8, 16).arg(b.pixel(x, y), 8, 16);
            }
    return differing ? QStringLiteral("%1 pixels differ, first at %2").arg(differing).arg(first)
                     : QString();
}

}

// Needed for Scales to be a test data column. It has to stand at global scope, after the unnamed
// namespace is closed.
Q_DECLARE_METATYPE(Scales)

class TestLivePlotCanvas : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init() and cleanup() around every data row as well as every test function, so
    // no row sees pictures kept by an earlier one.
    void init();
    void cleanup();
    void samePixelsAsQwt_data();
    void samePixelsAsQwt();
    void samePixelsAfterLookChanges();
    void samePixelsWhenALookComesBack();
    void newRowsPatchedOntoItsPicture();

private:
    bool paintBoth(const Scales &scales);
    // A failed check in here returns from compare() only: the test is marked as failed, but its
    // caller goes on with the next step.
    void compare(const char *what);

    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<WindowPlot> m_qwt;
    std::unique_ptr<WindowPlot> m_ours;
    // The curves get pointers to these columns. Members are destroyed in reverse order, columns
    // before window, so cleanup() has to delete the window first.
    SampleColumn m_liveX;
    SampleColumn m_liveY;
};

void TestLivePlotCanvas::init()
{
    m_window.reset(new QWidget);
    m_window->resize(1700, 800);
    WindowLook::applyBaseColour(m_window.get());
    WindowLook::paintGradient(m_window.get());

    // Lines into all four corners, across the frame and far outside.
    const QVector<QPointF> corners = {{0, 0}, {100, 100}, {0, 100}, {100, 0}, {-50, 50},
                                      {50, 150}, {99.5, 0.4}, {0.3, 99.2}};
    // Emptied before the plots are built, as one of the tests appends rows.
    m_liveX = SampleColumn();
    m_liveY = SampleColumn();
    // x runs from 0 to 3999 * 0.025 = 99.975, and y stays within 50 ± 52, so the curve may just
    // cross the edges of a 0 to 100 view.
    for (int i = 0; i < 4000; ++i) {
        m_liveX.append(i * 0.025);
        m_liveY.append(50 + 49 * std::sin(i * 0.01) + 3 * std::sin(i * 0.7));
    }
    // The plots are 800 wide, at 0 and 850, so they end at 1650 inside the 1700 of the window and
    // never overlap. Both have the same height and vertical position, so they lie over the same
    // rows of the window's background.
    m_qwt.reset(new WindowPlot(m_window.get(), nullptr, 0, corners, &m_liveX, &m_liveY));
    m_ours.reset(new WindowPlot(m_window.get(), new LivePlotCanvas, 850, corners, &m_liveX,
                                &m_liveY));
    m_window->show();
    // repaint() does nothing on a widget that is not visible, so the tests may start only once the
    // window is on screen.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestLivePlotCanvas::cleanup()
{
    m_ours.reset();
    m_qwt.reset();
    // This deletes the plots; the two resets above free only the structs pointing to them.
    m_window.reset();
}

bool TestLivePlotCanvas::paintBoth(const Scales &scales)
{
    m_qwt->show(scales);
    m_ours->show(scales);
    // repaint() paints at once, whereas a replot may only schedule it; picture() needs the
    // finished store right afterwards.
    m_qwt->canvas()->repaint();
    m_ours->canvas()->repaint();
    return !m_qwt->picture().isNull() && !m_ours->picture().isNull();
}

void TestLivePlotCanvas::compare(const char *what)
{
    // RGB32 has no alpha, so only the colours are compared.
    const QImage qwt = m_qwt->picture().convertToFormat(QImage::Format_RGB32);
    const QImage ours = m_ours->picture().convertToFormat(QImage::Format_RGB32);
    QVERIFY2(!qwt.isNull() && !ours.isNull(), what);
    const QRegion undefined = undefinedInQwt(m_qwt->canvas());
    // A handful where the frame's arcs meet its straight sides.
    QVERIFY2(undefined.boundingRect().isEmpty() || QRegion(undefined).rectCount() <= 16, what);
    const QString difference = firstDifference(qwt, ours, undefined);
    QVERIFY2(difference.isEmpty(),
             qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(what), difference)));
    // Ours are defined there: a full paint again gives the very same picture.
    m_ours->plot->replot();
    m_ours->canvas()->repaint();
    // No region is left out here, unlike in the comparison with Qwt.
    const QString again = firstDifference(ours, m_ours->picture().convertToFormat(QImage::Format_RGB32));
    QVERIFY2(again.isEmpty(), qPrintable(QStringLiteral("%1, painted again: %2")
                                             .arg(QLatin1String(what), again)));
}

void TestLivePlotCanvas::samePixelsAsQwt_data()
{
    QTest::addColumn<Scales>("scales");
    QTest::newRow("grid lines on the frame") << Scales{0, 100, 0, 100};
    QTest::newRow("panned") << Scales{-3.7, 96.3, 12.5, 112.5};
    // The corner lines never go below 0 and the live curve not below -2, so this view is left to
    // grid and frame.
    QTest::newRow("zoomed, negative force") << Scales{10.2, 55.9, -40, -2};
    QTest::newRow("eight hours") << Scales{0, 28800, 0, 5000};
    QTest::newRow("tiny steps far from zero") << Scales{-0.0012, 0.0007, 1e6, 1e6 + 0.02};
    // The diagonals cross this view between x of about 45 and 55, away from its corners at 40 and
    // 60.
    QTest::newRow("nothing in the corners") << Scales{40, 60, 45, 55};
    QTest::newRow("reversed") << Scales{100, 0, 100, 0};
}

void TestLivePlotCanvas::samePixelsAsQwt()
{
    QFETCH(Scales, scales);
    QVERIFY(paintBoth(scales));
    // Asked before compare(), which paints our canvas once more.
    QVERIFY(qobject_cast<LivePlotCanvas *>(m_ours->canvas())->lastPaintFromKept());
    compare("first paint");
    // A second full paint draws onto the kept picture's place again.
    QVERIFY(paintBoth(scales));
    compare("second paint");
    // Painting must not leave any item hidden.
    for (const QwtPlotItem *item : m_ours->plot->itemList())
        QVERIFY(item->isVisible());
}

void TestLivePlotCanvas::samePixelsAfterLookChanges()
{
    const Scales scales{-3.7, 96.3, 12.5, 112.5};
    // Painted once in the first look, so that anything wrongly kept from it would show in the
    // steps below. The changes add up: each step starts from the look of the one before.
    QVERIFY(paintBoth(scales));
    compare("window's look");

    for (WindowPlot *plot : {m_qwt.get(), m_ours.get()}) {
        QPalette palette = plot->canvas()->palette();
        palette.setColor(QPalette::WindowText, Qt::darkRed);
        palette.setColor(QPalette::Window, QColor(250, 250, 220));
        plot->canvas()->setPalette(palette);
    }
    QVERIFY(paintBoth(scales));
    compare("new canvas colours");

    for (WindowPlot *plot : {m_qwt.get(), m_ours.get()}) {
        plot->canvas()->setBorderRadius(6);
        plot->canvas()->setLineWidth(2);
    }
    QVERIFY(paintBoth(scales));
    compare("smaller corners, wider frame");

    // The grid stays off for the remaining steps.
    for (WindowPlot *plot : {m_qwt.get(), m_ours.get()})
        plot->grid->detach();
    QVERIFY(paintBoth(scales));
    compare("without grid");

    // The window's background behind the corners moves with the plot.
    for (WindowPlot *plot : {m_qwt.get(), m_ours.get()})
        plot->plot->move(plot->plot->x(), 90);
    QVERIFY(paintBoth(scales));
    QVERIFY(qobject_cast<LivePlotCanvas *>(m_ours->canvas())->lastPaintFromKept());
    compare("plot moved down");

    for (WindowPlot *plot : {m_qwt.get(), m_ours.get()})
        plot->canvas()->setBorderRadius(0);
    QVERIFY(paintBoth(scales));
    compare("square corners");
}

// Tick labels of another width move the canvas to and fro; a look it comes
// back to is made again from what was kept of it.
void TestLivePlotCanvas::samePixelsWhenALookComesBack()
{
    const Scales narrow{0, 100, 0, 100};
    const Scales wide{-0.0012, 0.0007, 1e6, 1e6 + 0.02};
    QVERIFY(paintBoth(narrow));
    const QRect narrowPlace = m_ours->canvas()->geometry();
    QVERIFY(paintBoth(wide));
    // Makes sure that the two scales really give the canvas different places; otherwise the steps
    // below would not test a look coming back.
    QVERIFY(m_ours->canvas()->geometry() != narrowPlace);
    int step = 0;
    // The canvas was last painted with the wide scales, so every step, the first included,
    // switches to the other look.
    for (const Scales &scales : {narrow, wide, narrow, wide}) {
        QVERIFY(paintBoth(scales));
        QVERIFY(qobject_cast<LivePlotCanvas *>(m_ours->canvas())->lastPaintFromKept());
        compare(qPrintable(QStringLiteral("back again, step %1").arg(++step)));
    }
    // The window's background behind the corners differs down there.
    for (int y : {90, 50, 90}) {
        for (WindowPlot *plot : {m_qwt.get(), m_ours.get()})
            plot->plot->move(plot->plot->x(), y);
        QVERIFY(paintBoth(narrow));
        compare(qPrintable(QStringLiteral("moved to %1").arg(y)));
    }
}

// The tick draws new rows onto the canvas's kept picture; that must work
// on this canvas as on Qwt's and give the picture of a full paint.
void TestLivePlotCanvas::newRowsPatchedOntoItsPicture()
{
    LivePlotRefresher refresher(m_ours->plot);
    // The x axis reaches beyond the data: 20 ticks of 5 rows end at row 4099, x = 102.475, and the
    // new y values stay within 10 and 90. All new rows thus fall inside the view without a change
    // of scale.
    const Scales scales{0, 150, 0, 100};
    QVERIFY(paintBoth(scales));
    for (int tick = 0; tick < 20; ++tick) {
        for (int i = 0; i < 5; ++i) {
            // Read before either column grows, so x and y of a row use the same number and x goes
            // on without a gap: row 4000 gets 100.0.
            const int row = m_liveX.size();
            m_liveX.append(row * 0.025);
            m_liveY.append(50 + 40 * std::sin(row * 0.01));
        }
        m_ours->live->follow(&m_liveX, &m_liveY);
        refresher.refresh();
        // Had the tick redrawn everything, the comparison at the end would only set one full paint
        // against another.
        QVERIFY(!refresher.lastRefreshRedrewAll());
        QCoreApplication::processEvents();
    }
    // Taken before the replot, which replaces the patched picture with a full paint.
    const QImage patched = m_ours->picture();
    m_ours->plot->replot();
    m_ours->canvas()->repaint();
    QVERIFY(qobject_cast<LivePlotCanvas *>(m_ours->canvas())->lastPaintFromKept());
    const QString difference = firstDifference(patched, m_ours->picture());
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

QTEST_MAIN(TestLivePlotCanvas)
#include "tst_liveplotcanvas.moc"
