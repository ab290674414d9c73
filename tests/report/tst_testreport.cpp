#include "curveplot.h"
#include "reportcurve.h"
#include "resultcalculator.h"
#include "resultpoints.h"
#include "scopedworkdir.h"
#include "syntheticcurve.h"
#include "testreport.h"

#include <QFile>
#include <QProcess>
#include <QPrinter>
#include <QRegularExpression>
#include <QtTest>

#include <qwt_plot_marker.h>
#include <qwt_scale_map.h>

Q_DECLARE_METATYPE(SyntheticCurve::Material)

namespace {
ReportContent content()
{
    ReportContent c;
    c.labName = QStringLiteral("Materials laboratory");
    c.benchName = QStringLiteral("Bench 1");
    c.info.id = 42;
    c.info.started = QDateTime(QDate(2026, 12, 1), QTime(8, 30), Qt::UTC);
    c.info.programVersion = QStringLiteral("0.0.6");
    c.info.specimen.id = QStringLiteral("S-0042");
    c.info.specimen.d0 = 4;
    c.info.specimen.gaugeLength = 200;
    c.info.calibration.kulmakerroin = 0.5;
    c.rows = SyntheticCurve(SyntheticCurve::aluminium(), SyntheticCurve::Loading(), SyntheticCurve::Sensors())
                 .rows(c.info.specimen.crossSection(), 200);
    c.info.rows = c.rows.size();
    c.results = ResultCalculator::compute(c.rows, c.info.specimen);
    return c;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One page, and no raster image: the curve is drawn as vectors.
void checkOnePageOfVectors(const QByteArray &pdf)
{
    QVERIFY(pdf.startsWith("%PDF-"));
    const int pages = QString::fromLatin1(pdf.constData(), pdf.size()).count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]")));
    QCOMPARE(pages, 1);
    QVERIFY(!pdf.contains("/Subtype /Image"));
}
}

class tst_TestReport : public QObject
{
    Q_OBJECT

private slots:
    void pdfIsOnePageOfVectors();
    void printsThroughThePrinter();
    void unwritablePdfIsReported();
    void signOffPageNamesTheEntriesThatDoNotFit_data();
    void signOffPageNamesTheEntriesThatDoNotFit();
    void shapeTexts_data();
    void shapeTexts();
    void thinningKeepsPeaks();
    void marksSitOnTheResults();
    void labelsStayInsideThePlot_data();
    void labelsStayInsideThePlot();
};

void tst_TestReport::pdfIsOnePageOfVectors()
{
    ScopedWorkDir dir;
    QString error;
    QVERIFY2(TestReport(content()).writePdf(dir.filePath("report.pdf"), &error), qPrintable(error));
    checkOnePageOfVectors(readAll(dir.filePath("report.pdf")));
}

void tst_TestReport::printsThroughThePrinter()
{
    ScopedWorkDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("printed.pdf"));
    QString error;
    QVERIFY2(TestReport(content()).print(&printer, &error), qPrintable(error));
    checkOnePageOfVectors(readAll(dir.filePath("printed.pdf")));
}

void tst_TestReport::unwritablePdfIsReported()
{
    ScopedWorkDir dir;
    QVERIFY(QDir(dir.path()).mkdir("taken.pdf"));
    QString error;
    QVERIFY(!TestReport(content()).writePdf(dir.filePath("taken.pdf"), &error));
    QVERIFY(!error.isEmpty());
}

void tst_TestReport::signOffPageNamesTheEntriesThatDoNotFit_data()
{
    QTest::addColumn<int>("entries");
    QTest::newRow("a few") << 3;
    QTest::newRow("more than a page") << 120;
}

void tst_TestReport::signOffPageNamesTheEntriesThatDoNotFit()
{
    QFETCH(int, entries);
    ReportContent c = content();
    c.info.uuid = QStringLiteral("0b5e1c3a-test");
    Signature signature;
    signature.account = QStringLiteral("sup");
    signature.fullName = QStringLiteral("Sue Pervisor");
    signature.meaning = QLatin1String(Signature::Approved);
    signature.signedAt = QDateTime(QDate(2026, 12, 2), QTime(9, 15, 30), Qt::UTC);
    c.signOff.signatures << signature;
    for (int i = 1; i <= entries; ++i) {
        AuditEntry e;
        e.seq = i;
        e.at = c.info.started.addSecs(i);
        e.who = QStringLiteral("sup");
        e.action = QStringLiteral("marked invalid");
        e.reason = QStringLiteral("entry-%1.").arg(i);
        c.signOff.auditTrail << e;
    }
    ScopedWorkDir dir;
    const QString pdf = dir.filePath("signed.pdf");
    QString error;
    QVERIFY2(TestReport(c).writePdf(pdf, &error), qPrintable(error));
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    QVERIFY(pdftotext.waitForFinished(30000));
    QCOMPARE(pdftotext.exitCode(), 0);
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());

    QVERIFY2(text.contains("approved by Sue Pervisor (sup), 2026-12-02 09:15:30 UTC"), qPrintable(text));
    QVERIFY(text.contains("Signed electronically: see page 2"));
    QVERIFY(text.contains("Page 1 of 2") && text.contains("Page 2 of 2"));
    // Each entry either stands on the page or is counted in the line that names the rest.
    int shown = 0;
    while (text.contains(QStringLiteral("entry-%1.").arg(shown + 1)))
        ++shown;
    QVERIFY(!text.contains(QStringLiteral("entry-%1.").arg(shown + 1)));
    const QRegularExpression rest(QStringLiteral("… and (\\d+) more entries: tensimo-archive audit list "
                                                 "--object test:0b5e1c3a-test"));
    const QRegularExpressionMatch match = rest.match(text);
    QCOMPARE(shown + (match.hasMatch() ? match.captured(1).toInt() : 0), entries);
    QCOMPARE(match.hasMatch(), shown < entries);
    QVERIFY2(shown == entries || shown > 40, qPrintable(QString::number(shown)));
}

void tst_TestReport::shapeTexts_data()
{
    QTest::addColumn<int>("shape");
    QTest::addColumn<QString>("text");
    QTest::newRow("round") << int(Specimen::Shape::Round) << "round, d0 = 4.00 mm";
    QTest::newRow("rectangular") << int(Specimen::Shape::Rectangular) << "rectangular, a0 × b0 = 1.50 × 10.00 mm";
    QTest::newRow("tube") << int(Specimen::Shape::Tube) << "tube, D0 × a0 = 20.00 × 2.00 mm";
}

void tst_TestReport::shapeTexts()
{
    QFETCH(int, shape);
    QFETCH(QString, text);
    Specimen s;
    s.shape = Specimen::Shape(shape);
    s.d0 = 4;
    s.a0 = 1.5;
    s.b0 = 10;
    s.outerDiameter = 20;
    s.wall = 2;
    QCOMPARE(TestReport::shapeText(s), text);
}

void tst_TestReport::thinningKeepsPeaks()
{
    QPolygonF points;
    for (int i = 0; i < 100000; ++i)
        points.append(QPointF(i, i == 54321 ? 999.0 : (i == 77777 ? -999.0 : std::sin(i / 1000.0))));
    const QPolygonF thin = ReportCurve::thinned(points, 4000);
    QVERIFY(thin.size() <= 4000);
    QVERIFY(thin.contains(QPointF(54321, 999.0)));
    QVERIFY(thin.contains(QPointF(77777, -999.0)));
    for (int i = 1; i < thin.size(); ++i)
        QVERIFY(thin[i].x() > thin[i - 1].x()); // order kept
    QCOMPARE(ReportCurve::thinned(points.mid(0, 10), 4000), points.mid(0, 10));
}

void tst_TestReport::marksSitOnTheResults()
{
    const ReportContent c = content();
    const ResultPoints points = ResultPoints::locate(c.rows, c.results);
    QVERIFY(points.rp.valid && points.rm.valid && points.fracture.valid);
    QCOMPARE(points.rm.row, c.results.fmRow);
    QCOMPARE(points.fracture.row, int(c.results.breakRow.value()));
    QVERIFY(std::abs(points.rp.stressMPa - c.results.rpMPa.value()) < 0.01 * c.results.rpMPa.value());

    CurvePlot plot;
    plot.setTest(c.rows, c.results);
    QVERIFY(plot.showsStress());
    QwtPlotMarker *rm = plot.markers().marker(1);
    QVERIFY(rm->isVisible());
    QCOMPARE(rm->yValue(), points.rm.stressMPa);
    QVERIFY(rm->label().text().contains("300.0"));
    plot.markers().setVisible(false);
    QVERIFY(!rm->isVisible());
    plot.markers().setVisible(true);
    QVERIFY(rm->isVisible());
}

void tst_TestReport::labelsStayInsideThePlot_data()
{
    QTest::addColumn<SyntheticCurve::Material>("material");
    QTest::addColumn<int>("marks");
    QTest::newRow("continuous yielding") << SyntheticCurve::aluminium() << 3;
    QTest::newRow("upper and lower yield") << SyntheticCurve::mildSteel() << 5;
    // Linear to a fracture at Rm: Rm lies at the top right corner.
    SyntheticCurve::Material brittle;
    brittle.elasticLimitMPa = 1000;
    brittle.rp02MPa = 1100;
    brittle.rmMPa = 300;
    brittle.fractureStrain = 300.0 / brittle.eMPa + 1e-6;
    brittle.fractureMPa = 299.9;
    QTest::newRow("brittle") << brittle << 2;
}

void tst_TestReport::labelsStayInsideThePlot()
{
    QFETCH(SyntheticCurve::Material, material);
    QFETCH(int, marks);
    const Specimen wire = SyntheticCurve::round(4, 200);
    const TestRows rows = SyntheticCurve(material, SyntheticCurve::Loading(), SyntheticCurve::Sensors())
                              .rows(wire.crossSection(), 200);
    const TestResults results = ResultCalculator::compute(rows, wire);
    CurvePlot plot;
    plot.resize(700, 400);
    plot.setTest(rows, results);
    plot.updateLayout();
    const QwtScaleMap x = plot.canvasMap(QwtPlot::xBottom);
    const QwtScaleMap y = plot.canvasMap(QwtPlot::yLeft);
    const QRectF canvas = plot.canvas()->contentsRect();
    QVector<QRectF> labels;
    for (int i = 0; i < ResultMarkers::Count; ++i) {
        const QwtPlotMarker *m = plot.markers().marker(i);
        if (!m->isVisible())
            continue;
        const QPointF at(x.transform(m->xValue()), y.transform(m->yValue()));
        QVERIFY2(canvas.contains(at), qPrintable(m->label().text()));
        const QRectF box = ResultMarkers::labelRect(m, at);
        QVERIFY2(canvas.contains(box), qPrintable(m->label().text()));
        for (const QRectF &other : labels)
            QVERIFY2(!box.intersects(other), qPrintable(m->label().text()));
        labels.append(box);
    }
    const int shown = labels.size();
    QCOMPARE(shown, marks);
}

QTEST_MAIN(tst_TestReport)
#include "tst_testreport.moc"
