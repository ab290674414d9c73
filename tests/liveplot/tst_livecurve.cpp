// The reduced drawing of LiveCurve against QwtPlotCurve drawing every sample:
// both are rendered into images of the same size and compared pixel by pixel.

#include "deterministicnoise.h"
#include "livecurve.h"
#include "liveseriesdata.h"
#include "plotworkers.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtTest>

#include <qwt_plot_curve.h>
#include <qwt_scale_map.h>

#include <cmath>
#include <limits>

namespace {

const QSize ImageSize(400, 300);
// The canvas contents inside a one-pixel frame, as on the plot.
const QRect CanvasRect(1, 1, 398, 298);
const QRgb Background = qRgb(255, 255, 255);
const double NaN = std::numeric_limits<double>::quiet_NaN();

struct Series
{
    QVector<double> x;
    QVector<double> y;
};

struct View
{
    double xMin;
    double xMax;
    double yMin;
    double yMax;
};

// Deterministic noise in [-0.5, 0.5].
class Noise : public DeterministicNoise
{
public:
    Noise() : DeterministicNoise(2024) {}
};

QwtScaleMap makeMap(double s1, double s2, double p1, double p2)
{
    QwtScaleMap map;
    map.setScaleInterval(s1, s2);
    map.setPaintInterval(p1, p2);
    return map;
}

QwtScaleMap xMapOf(const View &view)
{
    return makeMap(view.xMin, view.xMax, CanvasRect.left(), CanvasRect.right());
}

QwtScaleMap yMapOf(const View &view)
{
    return makeMap(view.yMin, view.yMax, CanvasRect.bottom(), CanvasRect.top());
}

// Paints one or more curves as the plot canvas does: white background and,
// if asked, the clip path of a rounded border of radius 15.
QImage render(const QList<const QwtPlotItem *> &curves, const View &view, bool roundedClip)
{
    QImage image(ImageSize, QImage::Format_RGB32);
    image.fill(Background);
    QPainter painter(&image);
    if (roundedClip) {
        QPainterPath border;
        border.addRoundedRect(QRectF(image.rect()), 15, 15);
        painter.setClipPath(border);
    }
    for (const QwtPlotItem *curve : curves)
        curve->draw(&painter, xMapOf(view), yMapOf(view), CanvasRect);
    return image;
}

// Every sample drawn by QwtPlotCurve; NaN samples split the line, as the
// live curve does.
QImage renderPlain(const Series &series, const View &view, bool roundedClip)
{
    QList<QwtPlotCurve *> runs;
    QVector<double> x;
    QVector<double> y;
    auto endRun = [&]() {
        if (!x.isEmpty()) {
            auto *curve = new QwtPlotCurve;
            curve->setPen(QPen(Qt::blue, 0));
            curve->setSamples(x, y);
            runs << curve;
        }
        x.clear();
        y.clear();
    };
    for (int i = 0; i < series.x.size(); ++i) {
        if (std::isnan(series.x.at(i)) || std::isnan(series.y.at(i))) {
            endRun();
            continue;
        }
        x << series.x.at(i);
        y << series.y.at(i);
    }
    endRun();
    QList<const QwtPlotItem *> items;
    for (QwtPlotCurve *curve : runs)
        items << curve;
    const QImage image = render(items, view, roundedClip);
    qDeleteAll(runs);
    return image;
}

QImage renderLive(const LiveCurve &curve, const View &view, bool roundedClip)
{
    return render({&curve}, view, roundedClip);
}

bool isInk(const QImage &image, int x, int y)
{
    return x >= 0 && y >= 0 && x < image.width() && y < image.height()
           && image.pixel(x, y) != Background;
}

bool inkNear(const QImage &image, int x, int y)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (isInk(image, x + dx, y + dy))
                return true;
    return false;
}

struct Comparison
{
    int ink = 0; // pixels drawn in the plain image
    int differing = 0;
    int farFromOther = 0; // differing pixels with no ink of the other image next to them
};

Comparison compare(const QImage &live, const QImage &plain)
{
    Comparison result;
    for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x) {
            const bool livePixel = isInk(live, x, y);
            const bool plainPixel = isInk(plain, x, y);
            if (plainPixel)
                ++result.ink;
            if (live.pixel(x, y) == plain.pixel(x, y))
                continue;
            ++result.differing;
            if ((livePixel && !inkNear(plain, x, y)) || (plainPixel && !inkNear(live, x, y)))
                ++result.farFromOther;
        }
    }
    return result;
}

// The reduced drawing may place a pixel differently only where Qt's
// stroker joins segments (one pixel at a line's end): never away from a
// line of the full drawing, and hardly ever (one pixel, plus one in fifty).
void verifyLooksTheSame(const QImage &live, const QImage &plain)
{
    const Comparison c = compare(live, plain);
    QVERIFY2(c.ink > 0, "the plain drawing shows nothing");
    QVERIFY2(c.farFromOther == 0,
             qPrintable(QString("%1 pixels off the other drawing").arg(c.farFromOther)));
    QVERIFY2(c.differing <= 1 + c.ink / 50,
             qPrintable(QString("%1 of %2 pixels differ").arg(c.differing).arg(c.ink)));
}

Series testCycles(int n)
{
    Series s;
    Noise noise;
    for (int i = 0; i < n; ++i) {
        const double phase = std::fmod(i, 5000.0) / 5000.0;
        const double stretch = (phase < 0.5 ? phase : 1.0 - phase) * 20.0 + 0.02 * noise.next();
        s.x << stretch;
        s.y << 1500.0 * std::tanh(stretch / 4.0) + 8.0 * noise.next();
    }
    return s;
}

}

Q_DECLARE_METATYPE(Series)
Q_DECLARE_METATYPE(View)

class TestLiveCurve : public QObject
{
    Q_OBJECT

private slots:
    void drawsLikeEverySample_data();
    void drawsLikeEverySample();
    void piecesDrawLikeTheWhole_data();
    void piecesDrawLikeTheWhole();
    void appendedSamplesExtendTheDrawing();
    void newScalesRedrawEverything();
    void clearedCurveForgetsOldPixels();
    void layerPreparedMeanwhile_data();
    void layerPreparedMeanwhile();
    void seriesBoundsAndGenerations();
};

void TestLiveCurve::drawsLikeEverySample_data()
{
    QTest::addColumn<Series>("series");
    QTest::addColumn<View>("view");

    Noise noise;
    Series monotonic;
    for (int i = 0; i < 200000; ++i) {
        monotonic.x << i * 0.02;
        monotonic.y << 100.0 * std::sin(i * 0.0005) + 20.0 * noise.next();
    }
    QTest::newRow("time on x, 200 000 noisy samples") << monotonic << View{0, 4000, -150, 150};

    QTest::newRow("stretch on x, back and forth")
        << testCycles(60000) << View{-1, 11, -100, 1600};

    Series sparse;
    for (int i = 0; i < 300; ++i) {
        sparse.x << i;
        sparse.y << 50.0 * std::cos(i * 0.1) + 10.0 * noise.next();
    }
    QTest::newRow("fewer samples than pixel columns") << sparse << View{0, 299, -70, 70};

    Series spikes;
    for (int i = 0; i < 100000; ++i) {
        spikes.x << i;
        // Every 10 000 samples a stretch far above the view.
        spikes.y << ((i / 2000) % 5 == 4 ? 1e6 : 10.0 * noise.next());
    }
    QTest::newRow("zoomed in, blocks beyond every edge")
        << spikes << View{30000, 70000, -20, 20};

    Series flat;
    for (int i = 0; i < 50000; ++i) {
        flat.x << i;
        flat.y << 5.0 + 1e-4 * noise.next();
    }
    QTest::newRow("flat line") << flat << View{0, 50000, 0, 10};

    Series vertical;
    for (int i = 0; i < 50000; ++i) {
        vertical.x << 3.0;
        vertical.y << std::fmod(i * 0.37, 10.0);
    }
    QTest::newRow("one column") << vertical << View{0, 10, -1, 11};

    Series gaps = monotonic;
    for (int i = 0; i < gaps.y.size(); ++i)
        if ((i / 7000) % 3 == 1 || i % 997 == 0)
            gaps.y[i] = NaN;
    QTest::newRow("NaN gaps") << gaps << View{0, 4000, -150, 150};

    // A slow stretch sampled at 1 kHz: noise alone takes hundreds of
    // samples to and fro across each column's edge, a row up or down.
    Series edges;
    for (int i = 0; i < 200000; ++i) {
        const double stretch = i * 2e-5 + 0.004 * noise.next();
        edges.x << stretch;
        edges.y << 60.0 * std::sin(stretch) + 0.3 * noise.next();
    }
    QTest::newRow("noise across column edges") << edges << View{0, 4, -70, 70};

    Series steps;
    for (int i = 0; i < 100000; ++i) {
        steps.x << i;
        steps.y << ((i / 333) % 2 ? 90.0 : -90.0) + noise.next();
    }
    QTest::newRow("square wave") << steps << View{0, 100000, -100, 100};
}

void TestLiveCurve::drawsLikeEverySample()
{
    QFETCH(Series, series);
    QFETCH(View, view);

    LiveCurve curve("Force");
    curve.setPen(QPen(Qt::blue, 0));
    curve.follow(&series.x, &series.y);
    QCOMPARE(curve.dataSize(), size_t(series.x.size()));

    for (bool rounded : {true, false}) {
        const QImage plain = renderPlain(series, view, rounded);
        verifyLooksTheSame(renderLive(curve, view, rounded), plain);
        // Drawn again from the kept pixels.
        verifyLooksTheSame(renderLive(curve, view, rounded), plain);
    }
}

void TestLiveCurve::piecesDrawLikeTheWhole_data()
{
    QTest::addColumn<Series>("series");
    QTest::addColumn<View>("view");

    Noise noise;
    Series time;
    for (int i = 0; i < 300000; ++i) {
        time.x << i * 0.02;
        time.y << ((i / 9000) % 4 == 3 ? NaN : 100.0 * std::sin(i * 0.0004) + 20.0 * noise.next());
    }
    QTest::newRow("time on x, gaps") << time << View{0, 6000, -150, 150};
    QTest::newRow("time on x, zoomed in, beyond the edges") << time << View{1234.5, 2345.6, -60, 40};
    QTest::newRow("time on x, reversed axis") << time << View{6000, 0, 150, -150};
    Series stretch = testCycles(300000);
    for (int i = 0; i < stretch.y.size(); i += 4099)
        stretch.y[i] = NaN;
    QTest::newRow("stretch on x, back and forth") << stretch << View{-1, 11, -100, 1600};
    QTest::newRow("stretch on x, zoomed in") << stretch << View{3.3, 4.1, 800, 1200};
}

// A long series is reduced in pieces, on several threads: the pieces'
// picture must be exactly that of the whole reduced at once, however many.
void TestLiveCurve::piecesDrawLikeTheWhole()
{
    QFETCH(Series, series);
    QFETCH(View, view);

    QVector<QImage> pictures;
    for (int pieces : {1, 2, 5, 8}) {
        PlotWorkers::overrideParallelism(pieces);
        LiveCurve curve("Force");
        curve.setPen(QPen(Qt::blue, 0));
        curve.follow(&series.x, &series.y);
        pictures << renderLive(curve, view, true);
    }
    PlotWorkers::overrideParallelism(0);
    QVERIFY(compare(pictures.first(), render({}, view, true)).differing > 0);
    for (int k = 1; k < pictures.size(); ++k)
        QCOMPARE(compare(pictures.at(k), pictures.first()).differing, 0);
}

void TestLiveCurve::appendedSamplesExtendTheDrawing()
{
    const Series all = testCycles(40000);
    const View view{-1, 11, -100, 1600};
    Series live;
    LiveCurve curve("Force");
    curve.setPen(QPen(Qt::blue, 0));
    // A short start, then one tick at a time, then steps beyond what is
    // drawn onto the kept pixels.
    int step = 100;
    while (live.x.size() < all.x.size()) {
        const int n = std::min(all.x.size() - live.x.size(), step);
        live.x << all.x.mid(live.x.size(), n);
        live.y << all.y.mid(live.y.size(), n);
        curve.follow(&live.x, &live.y);
        const QImage drawn = renderLive(curve, view, true);
        step = step == 100 ? 1 : std::min(step * 3, 10000);
        verifyLooksTheSame(drawn, renderPlain(live, view, true));
    }
}

void TestLiveCurve::newScalesRedrawEverything()
{
    const Series series = testCycles(30000);
    LiveCurve curve("Force");
    curve.setPen(QPen(Qt::blue, 0));
    curve.follow(&series.x, &series.y);
    for (const View &view : {View{-1, 11, -100, 1600}, View{2, 6, 0, 1000}, View{-1, 11, -100, 1600}})
        verifyLooksTheSame(renderLive(curve, view, true), renderPlain(series, view, true));
}

void TestLiveCurve::clearedCurveForgetsOldPixels()
{
    const View view{-1, 11, -100, 1600};
    Series series = testCycles(20000);
    LiveCurve curve("Force");
    curve.setPen(QPen(Qt::blue, 0));
    curve.follow(&series.x, &series.y);
    renderLive(curve, view, true);

    // Cleared and refilled in place with a shifted series of the same length.
    curve.clearSamples();
    QCOMPARE(curve.dataSize(), size_t(0));
    const QImage empty = renderLive(curve, view, true);
    QCOMPARE(compare(empty, render({}, view, true)).differing, 0);
    for (double &y : series.y)
        y -= 500.0;
    curve.follow(&series.x, &series.y);
    verifyLooksTheSame(renderLive(curve, view, true), renderPlain(series, view, true));
}

void TestLiveCurve::seriesBoundsAndGenerations()
{
    QVector<double> x{0, 1, 2};
    QVector<double> y{5, NaN, -3};
    LiveSeriesData data;
    data.bind(&x, &y);
    data.sync();
    QCOMPARE(data.size(), size_t(3));
    // The NaN sample counts but has no extent.
    QCOMPARE(data.boundingRect(), QRectF(0, -3, 2, 8));
    const unsigned first = data.generation();

    x << 10;
    y << 7;
    data.sync();
    QCOMPARE(data.generation(), first);
    QCOMPARE(data.boundingRect(), QRectF(0, -3, 10, 10));
    QCOMPARE(data.block(1, 0).invalidCount, 1);
    QCOMPARE(data.block(1, 0).maxY, 7.0);

    // Shrunk vectors are a new series.
    x.resize(1);
    y.resize(1);
    data.sync();
    QCOMPARE(data.size(), size_t(1));
    QVERIFY(data.generation() != first);
    QCOMPARE(data.boundingRect(), QRectF(0, 5, 0, 0));

    LiveSeriesData other;
    QVERIFY(other.generation() != data.generation());
    QVERIFY(other.boundingRect().width() < 0);
}

// A layer prepared on a worker while the caller goes on is the layer
// prepared in place, and samples followed meanwhile wait for it.
void TestLiveCurve::layerPreparedMeanwhile_data()
{
    QTest::addColumn<Series>("first");
    QTest::addColumn<Series>("longer");
    QTest::addColumn<View>("view");
    Series longer = testCycles(260000);
    for (double &y : longer.y)
        y += 200.0;
    QTest::newRow("stretch on x") << testCycles(200000) << longer << View{-1, 11, -100, 1600};
    Noise noise;
    Series growing;
    for (int i = 0; i < 260000; ++i) {
        growing.x << i * 0.02;
        growing.y << 100.0 * std::sin(i * 0.0005) + 20.0 * noise.next();
    }
    Series first = growing;
    first.x.resize(200000);
    first.y.resize(200000);
    QTest::newRow("time on x") << first << growing << View{0, 5200, -150, 150};
}

// A layer prepared on the workers, in pieces, is the one prepared in place.
void TestLiveCurve::layerPreparedMeanwhile()
{
    QFETCH(Series, first);
    QFETCH(Series, longer);
    QFETCH(View, view);
    auto inPlace = [&](const Series &series) {
        LiveCurve curve("Force");
        curve.setPen(QPen(Qt::blue, 0));
        curve.follow(&series.x, &series.y);
        return renderLive(curve, view, true);
    };
    LiveCurve curve("Force");
    curve.setPen(QPen(Qt::blue, 0));
    curve.follow(&first.x, &first.y);
    QVERIFY(!curve.layerShows(xMapOf(view), yMapOf(view), CanvasRect));
    curve.startPreparingLayer(xMapOf(view), yMapOf(view), CanvasRect);
    QVERIFY(curve.layerShows(xMapOf(view), yMapOf(view), CanvasRect));
    const QImage prepared = renderLive(curve, view, true);
    verifyLooksTheSame(prepared, renderPlain(first, view, true));
    QCOMPARE(compare(prepared, inPlace(first)).differing, 0);

    curve.startPreparingLayer(xMapOf(view), yMapOf(view), CanvasRect);
    curve.follow(&longer.x, &longer.y);
    const QImage followed = renderLive(curve, view, true);
    verifyLooksTheSame(followed, renderPlain(longer, view, true));
    QCOMPARE(compare(followed, inPlace(longer)).differing, 0);
}

QTEST_MAIN(TestLiveCurve)
#include "tst_livecurve.moc"
