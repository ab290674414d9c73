#include "resultcalculator.h"
#include "seriesreport.h"
#include "syntheticcurve.h"

#include <QApplication>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A series of `count` specimens of one curve, one of them invalid.
SeriesReportContent series(int count)
{
    const Specimen wire = SyntheticCurve::round(4, 200);
    const TestRows rows = SyntheticCurve(SyntheticCurve::aluminium(), SyntheticCurve::Loading(),
                                         SyntheticCurve::Sensors())
                              .rows(wire.crossSection(), 200);
    const TestResults results = ResultCalculator::compute(rows, wire);
    TestMethod method;
    method.id = 1;
    method.version = 2;
    method.name = QStringLiteral("Wire");
    method.rule(TestResults::Quantity::Rm).limit = {250, 350};
    method.reportNotes = QStringLiteral("Specimens from coil 7.");
    QVector<SeriesMember> members;
    QVector<OverlayCurve> curves;
    for (int i = 0; i < count; ++i) {
        SeriesMember m;
        m.testId = i + 1;
        m.number = i + 1;
        m.specimen = wire;
        m.specimen.id = QStringLiteral("W-%1").arg(i + 1);
        m.methodId = 1;
        m.methodVersion = 2;
        m.valid = i != 2;
        m.invalidReason = m.valid ? QString() : QStringLiteral("broke outside the gauge length");
        m.hasResults = true;
        m.results = results;
        members << m;
        curves << OverlayCurve::of(m.number, m.valid, rows, results);
    }
    return {QStringLiteral("Coil 7"), SeriesEvaluation(members, {{2, method}}, method), curves,
            QDateTime::currentDateTime(), QStringLiteral("1.0")};
}

int pdfPages(const QByteArray &pdf)
{
    return QString::fromLatin1(pdf.constData(), pdf.size()).count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]")));
}

}

class tst_SeriesReport : public QObject
{
    Q_OBJECT

private slots:
    void tableRunsOntoMorePages_data();
    void tableRunsOntoMorePages();
    void curvesAreThinned();
};

void tst_SeriesReport::tableRunsOntoMorePages_data()
{
    QTest::addColumn<int>("specimens");
    QTest::addColumn<int>("pages");
    // Twenty specimens: the table and statistics on the first page, the
    // curves and signatures on the second.
    QTest::newRow("5") << 5 << 2;
    QTest::newRow("20") << 20 << 2;
    QTest::newRow("60") << 60 << 3;
    QTest::newRow("120") << 120 << 4;
}

void tst_SeriesReport::tableRunsOntoMorePages()
{
    QFETCH(int, specimens);
    QFETCH(int, pages);
    const SeriesReport report(series(specimens));
    QCOMPARE(report.pageCount(), pages);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("series.pdf"));
    QString error;
    QVERIFY2(report.writePdf(path, &error), qPrintable(error));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    QVERIFY(pdf.startsWith("%PDF-"));
    QCOMPARE(pdfPages(pdf), pages);
    // The curves are vectors, not a picture.
    QVERIFY(!pdf.contains("/Subtype /Image"));
    QVERIFY(!report.writePdf(dir.filePath(QStringLiteral("missing/series.pdf")), &error));
    QVERIFY(!error.isEmpty());
}

void tst_SeriesReport::curvesAreThinned()
{
    const SeriesReportContent content = series(1);
    const OverlayCurve &curve = content.curves.first();
    QVERIFY(curve.points.size() <= OverlayCurve::MaxPoints + 2);
    QVERIFY(curve.hasStress());
    // The peak survives thinning: Fm is in the kept points.
    double peak = 0;
    for (const QPointF &p : curve.points)
        peak = std::max(peak, p.y());
    QCOMPARE(peak, content.evaluation.members().first().results.fmN.value());
}

QTEST_MAIN(tst_SeriesReport)
#include "tst_seriesreport.moc"
