/*
 * Checks test methods and the evaluation of a series of specimens against them. Small helpers
 * build specimens with given results and a steel method with limits; SeriesEvaluation combines
 * them into statistics and into verdicts for single specimens and the whole series. Further tests
 * cover the gauge length a method derives, its JSON form including what must be refused, building
 * a method from result settings, and the rates measured from recorded rows. Expected values are
 * worked out by hand, and NaN stands for a number that does not exist.
 */
#include "measuredrates.h"
#include "methodjson.h"
#include "resultsettings.h"
#include "seriesevaluation.h"
#include "testmethod.h"
#include "testrecord.h"

#include <QJsonDocument>
#include <QtTest>

#include <cmath>

namespace {

using Q = TestResults::Quantity;
using Verdict = TestMethod::Verdict;

// A test whose results are given, as the archive stores them.
SeriesMember member(int number, double rm, double a, bool valid = true, int version = 1)
{
    SeriesMember m;
    // Id and number are the same here, and the method id matches the one steel() carries.
    m.testId = number;
    m.number = number;
    m.methodId = 7;
    m.methodVersion = version;
    m.valid = valid;
    m.hasResults = true;
    m.results.rmMPa = ResultValue::of(rm);
    m.results.aPercent = ResultValue::of(a);
    // ReH is marked as absent with a reason, which gives the statistics test a quantity without
    // values.
    m.results.rehMPa = ResultValue::notPresent(QStringLiteral("continuous yielding"));
    return m;
}

// The method the tests judge by: Rm from 470 to 630 MPa, A at least 20 %, five specimens required.
// Tests change their own copy, so one cannot affect another.
TestMethod steel()
{
    TestMethod m;
    m.id = 7;
    m.version = 1;
    m.name = QStringLiteral("S355 bar");
    m.rule(Q::Rm).limit = {470, 630};
    // Only the minimum is set, so a large elongation such as 80 % still passes.
    m.rule(Q::A).limit.minimum = 20;
    m.requiredCount = 5;
    return m;
}

// Five specimens whose statistics are known exactly.
QVector<SeriesMember> fiveSpecimens()
{
    return {member(1, 500, 22), member(2, 510, 24), member(3, 520, 26), member(4, 530, 28),
            member(5, 540, 30)};
}

}

class tst_Methods : public QObject
{
    Q_OBJECT

private slots:
    void statisticsOfFiveKnownTests();
    void invalidSpecimenLeavesTheStatistics();
    void verdictAtTheLimitsEdges_data();
    void verdictAtTheLimitsEdges();
    void seriesVerdict_data();
    void seriesVerdict();
    void methodChangedMidSeriesJudgesEachTestByItsVersion();
    void proportionalGaugeLength();
    void jsonRoundTrip();
    void jsonRefusesWhatItCannotRead_data();
    void jsonRefusesWhatItCannotRead();
    void defaultMethodFromResultSettings();
    void ratesMeasuredOverTheElasticRangeAndToFm();
};

void tst_Methods::statisticsOfFiveKnownTests()
{
    // The map's keys are method versions, matched with each member's methodVersion, which is 1 for
    // these specimens.
    const SeriesEvaluation series(fiveSpecimens(), {{1, steel()}}, steel());
    const QuantityStatistics rm = series.statistics(Q::Rm);
    QCOMPARE(rm.n, 5);
    QCOMPARE(rm.mean, 520.0);
    // Deviations -20, -10, 0, 10, 20: 1000 / (5 - 1) = 250.
    QCOMPARE(rm.sd, std::sqrt(250.0));
    // The spread relative to the mean: 100 · 15.81 / 520, about 3.04 %.
    QCOMPARE(rm.cvPercent, 100.0 * std::sqrt(250.0) / 520.0);
    QCOMPARE(rm.min, 500.0);
    QCOMPARE(rm.max, 540.0);
    const QuantityStatistics a = series.statistics(Q::A);
    QCOMPARE(a.mean, 26.0);
    // Deviations -4, -2, 0, 2, 4: the squares sum to 40, divided by 5 - 1.
    QCOMPARE(a.sd, std::sqrt(40.0 / 4));
    // A result no test gave has no statistics, and no number.
    const QuantityStatistics reh = series.statistics(Q::ReH);
    QCOMPARE(reh.n, 0);
    // NaN compares unequal to everything, itself included, so it has to be tested with isnan().
    QVERIFY(std::isnan(reh.mean) && std::isnan(reh.sd) && std::isnan(reh.min));
    QCOMPARE(series.counted(), 5);
    QCOMPARE(series.verdict(), Verdict::Pass);
}

void tst_Methods::invalidSpecimenLeavesTheStatistics()
{
    QVector<SeriesMember> members = fiveSpecimens();
    // A specimen that broke outside its gauge length, far off the others and
    // out of the limits: invalid, it neither moves the mean nor fails the series.
    members << member(6, 400, 5, false);
    members.last().invalidReason = QStringLiteral("broke outside the gauge length");
    TestMethod method = steel();
    const SeriesEvaluation series(members, {{1, method}}, method);
    QCOMPARE(series.statistics(Q::Rm).n, 5);
    // Were the sixth specimen counted, the mean would be 3000 / 6 = 500 and the minimum 400.
    QCOMPARE(series.statistics(Q::Rm).mean, 520.0);
    QCOMPARE(series.statistics(Q::Rm).min, 500.0);
    // The index counts from zero, so 5 is the specimen just added. Its own verdict can be Fail
    // while the series passes.
    QCOMPARE(series.verdict(5), Verdict::Fail); // still judged, shown as it is
    QCOMPARE(series.verdict(), Verdict::Pass);

    // Valid again, it counts and fails the series.
    members.last().valid = true;
    const SeriesEvaluation counted(members, {{1, method}}, method);
    QCOMPARE(counted.statistics(Q::Rm).n, 6);
    // The first five sum to 2600, and 400 more makes 3000 over six specimens.
    QCOMPARE(counted.statistics(Q::Rm).mean, 3000.0 / 6);
    // Its Rm of 400 is below 470 and its A of 5 below 20, and one counted failure fails the
    // series.
    QCOMPARE(counted.verdict(), Verdict::Fail);

    // One value alone has a mean but no spread.
    const QuantityStatistics one = QuantityStatistics::of({512.5});
    QCOMPARE(one.mean, 512.5);
    // The divisor n - 1 would be zero, so the deviation, and the variation derived from it, have
    // no value.
    QVERIFY(std::isnan(one.sd) && std::isnan(one.cvPercent));
}

void tst_Methods::verdictAtTheLimitsEdges_data()
{
    QTest::addColumn<double>("rm");
    QTest::addColumn<double>("a");
    QTest::addColumn<int>("verdict");
    // Rm is judged as reported, rounded to 1 MPa; A to 0.5 %.
    QTest::newRow("Rm at the minimum") << 470.0 << 25.0 << int(Verdict::Pass);
    // 469.5 is reported as 470 and passes, while 469.49 becomes 469 and fails. Comparing the
    // unrounded value would fail both.
    QTest::newRow("Rm rounds up to the minimum") << 469.5 << 25.0 << int(Verdict::Pass);
    QTest::newRow("Rm rounds below the minimum") << 469.49 << 25.0 << int(Verdict::Fail);
    QTest::newRow("Rm at the maximum") << 630.0 << 25.0 << int(Verdict::Pass);
    QTest::newRow("Rm rounds down to the maximum") << 630.49 << 25.0 << int(Verdict::Pass);
    // Half a step rounds up, to 631, one above the maximum.
    QTest::newRow("Rm rounds above the maximum") << 630.5 << 25.0 << int(Verdict::Fail);
    // In steps of 0.5, 19.75 is 39.5 steps and rounds up to 40, which is 20.0. In the next row
    // 19.74 is 39.48 steps and rounds to 39, which is 19.5.
    QTest::newRow("A rounds up to 20") << 500.0 << 19.75 << int(Verdict::Pass);
    QTest::newRow("A rounds to 19.5") << 500.0 << 19.74 << int(Verdict::Fail);
    QTest::newRow("A without upper limit") << 500.0 << 80.0 << int(Verdict::Pass);
}

void tst_Methods::verdictAtTheLimitsEdges()
{
    QFETCH(double, rm);
    QFETCH(double, a);
    QFETCH(int, verdict);
    // Verdicts travel through the table as int, so both sides are compared as int.
    QCOMPARE(int(steel().judge(member(1, rm, a).results)), verdict);
}

void tst_Methods::seriesVerdict_data()
{
    QTest::addColumn<int>("specimens");
    QTest::addColumn<int>("required");
    QTest::addColumn<bool>("limits");
    QTest::addColumn<int>("verdict");
    QTest::newRow("five of five") << 5 << 5 << true << int(Verdict::Pass);
    // The four specimens are within the limits; the series fails for being one short.
    QTest::newRow("four of five") << 4 << 5 << true << int(Verdict::Fail);
    // A required count of 0 asks for no particular number.
    QTest::newRow("no count set") << 2 << 0 << true << int(Verdict::Pass);
    QTest::newRow("count only") << 3 << 3 << false << int(Verdict::Pass);
    QTest::newRow("count only, short") << 2 << 3 << false << int(Verdict::Fail);
    // With neither limits nor a count there is no basis for a verdict, so the result is None
    // rather than Pass.
    QTest::newRow("nothing to judge") << 5 << 0 << false << int(Verdict::None);
    // Limits without a specimen to meet them give Fail, not None.
    QTest::newRow("limits, no specimen") << 0 << 0 << true << int(Verdict::Fail);
}

void tst_Methods::seriesVerdict()
{
    QFETCH(int, specimens);
    QFETCH(int, required);
    QFETCH(bool, limits);
    QFETCH(int, verdict);
    // A default method has no limits. Id and count are then set for both kinds, so that the
    // members' method id of 7 fits either.
    TestMethod method = limits ? steel() : TestMethod();
    method.id = 7;
    method.requiredCount = required;
    // Takes the first specimens of the five; zero gives an empty series.
    const SeriesEvaluation series(fiveSpecimens().mid(0, specimens), {{1, method}}, method);
    QCOMPARE(int(series.verdict()), verdict);
}

void tst_Methods::methodChangedMidSeriesJudgesEachTestByItsVersion()
{
    // Version 2 raised the minimum of Rm to 515 MPa after the first two tests.
    TestMethod first = steel();
    TestMethod second = steel();
    second.version = 2;
    second.rule(Q::Rm).limit.minimum = 515;
    QVector<SeriesMember> members = fiveSpecimens();
    // Indexes 2 to 4 move to version 2. Their 520, 530 and 540 MPa meet its minimum of 515, while
    // the first two, 500 and 510, would not.
    for (int i = 2; i < members.size(); ++i)
        members[i].methodVersion = 2;
    const SeriesEvaluation series(members, {{1, first}, {2, second}}, second);
    QCOMPARE(series.methodOf(0).version, 1);
    QCOMPARE(series.methodOf(4).version, 2);
    QCOMPARE(series.verdict(0), Verdict::Pass); // 500 MPa was within version 1's limits
    QCOMPARE(series.verdict(), Verdict::Pass);

    // Under version 2 the same first test fails.
    members[0].methodVersion = 2;
    const SeriesEvaluation judgedAgain(members, {{1, first}, {2, second}}, second);
    // 500 is below 515. The verdict follows the version stored with the specimen, though the
    // methods passed in are the same as before.
    QCOMPARE(judgedAgain.verdict(0), Verdict::Fail);
    QCOMPARE(judgedAgain.verdict(), Verdict::Fail);
}

void tst_Methods::proportionalGaugeLength()
{
    TestMethod method;
    method.proportionalK = 5.65;
    Specimen bar;
    bar.d0 = 10;
    bar.gaugeLength = 50;
    // L0 = 5.65 · √(π · 10² / 4) = 50.07 mm.
    QCOMPARE(method.evaluated(bar).gaugeLength, 5.65 * std::sqrt(M_PI * 25));
    // Without a diameter there is no cross-section to derive a length from.
    bar.d0 = std::nan("");
    QCOMPARE(method.evaluated(bar).gaugeLength, 50.0); // no S0: the specimen's own L0
    // Now the diameter is back but the factor is NaN, which turns the proportional length off.
    method.proportionalK = std::nan("");
    bar.d0 = 10;
    QCOMPARE(method.evaluated(bar).gaugeLength, 50.0);
}

void tst_Methods::jsonRoundTrip()
{
    // Fields of many kinds are given values here, because one lost in the JSON would come back as
    // a default and be noticed in the comparison only where it differs from that.
    TestMethod method = steel();
    method.locked = true;
    method.version = 4;
    method.methodLabel = QStringLiteral("method A1, closed loop");
    method.nominal.shape = Specimen::Shape::Rectangular;
    method.nominal.a0 = 2;
    method.nominal.b0 = 20;
    method.proportionalK = 11.3;
    method.parallelLengthMm = 120;
    method.measuredDimensionsRequired = true;
    method.options.proofOffsetPercent = 0.5;
    method.options.elasticLowerMPa = 20;
    method.options.elasticUpperMPa = 120;
    method.options.breakDropPercent = 40;
    method.stopAtBreak = true;
    method.elasticSpeedMmPerMin = 1.5;
    method.plasticSpeedMmPerMin = 12;
    method.rule(Q::E).shown = false;
    method.rule(Q::Fm).roundingStep = 10;
    // The quotes here and the line break below must be escaped in JSON and come back unchanged.
    method.reportLab = QStringLiteral("Lab \"North\"");
    method.reportNotes = QStringLiteral("line one\nline two");

    TestMethod read;
    QString error;
    QVERIFY2(MethodJson::fromBytes(MethodJson::toBytes(method), &read, &error), qPrintable(error));
    // The archive gives id, version and lock; the rest is the file's.
    QCOMPARE(read.id, qint64(0));
    QCOMPARE(read.version, 0);
    QCOMPARE(read.locked, false);
    // Copied over by hand because equality covers these fields too; what remains to be compared is
    // what went through the JSON.
    read.id = method.id;
    read.version = method.version;
    read.locked = method.locked;
    QVERIFY(read == method);
    QCOMPARE(read.standardText(), QStringLiteral("ISO 6892-1, method A1, closed loop"));
}

// Each row pairs a document with text the error must contain, usually the path of the offending
// key, so that a user can find it.
void tst_Methods::jsonRefusesWhatItCannotRead_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("named");
    // A valid beginning without its braces. Rows that use it add one mistake and close the object,
    // so the refusal can come from nothing else.
    const QByteArray head = R"("format": "tensimo-method", "format_version": 1, "name": "M")";
    QTest::newRow("not JSON") << QByteArray("{\"format\":") << QString("Not JSON");
    QTest::newRow("other format") << QByteArray(R"({"format": "x"})") << QString("format");
    QTest::newRow("later version") << QByteArray(R"({"format": "tensimo-method", "format_version": 2})")
                                   << QString("format_version");
    QTest::newRow("no name") << QByteArray(R"({"format": "tensimo-method", "format_version": 1})")
                             << QString("\"name\"");
    // The key differs from Rm_MPa only in the case of one letter. It must be refused, not skipped,
    // or the limit would silently not apply.
    QTest::newRow("unknown result") << "{" + head + R"(, "results": {"Rm_Mpa": {"min": 470}}})"
                                    << QString("results.Rm_Mpa");
    // The limit is a string of digits, which is not accepted in place of a number.
    QTest::newRow("limit not a number") << "{" + head + R"(, "results": {"Rm_MPa": {"min": "470"}}})"
                                        << QString("results.Rm_MPa.min");
    QTest::newRow("min above max")
        << "{" + head + R"(, "results": {"Rm_MPa": {"min": 630, "max": 470}}})"
        << QString("results.Rm_MPa.min");
    QTest::newRow("negative diameter") << "{" + head + R"(, "specimen": {"d0_mm": -1}})"
                                       << QString("specimen.d0_mm");
    QTest::newRow("unknown shape") << "{" + head + R"(, "specimen": {"shape": "hexagon"}})"
                                   << QString("specimen.shape");
    // The two bounds belong together; the error names the one that was not given.
    QTest::newRow("one E bound") << "{" + head + R"(, "evaluation": {"E_lower_MPa": 20}})"
                                 << QString("evaluation.E_upper_MPa");
    QTest::newRow("zero offset") << "{" + head + R"(, "evaluation": {"proof_offset_pct": 0}})"
                                 << QString("evaluation.proof_offset_pct");
    QTest::newRow("count not whole") << "{" + head + R"(, "required_count": 2.5})"
                                     << QString("required_count");
    QTest::newRow("report not an object") << "{" + head + R"(, "report": []})" << QString("report");
}

void tst_Methods::jsonRefusesWhatItCannotRead()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, named);
    TestMethod method;
    // A marker to show that a refused document leaves the target method as it was.
    method.name = QStringLiteral("kept");
    QString error;
    QVERIFY(!MethodJson::fromBytes(json, &method, &error));
    QVERIFY2(error.contains(named), qPrintable(error));
    QCOMPARE(method.name, QStringLiteral("kept"));
}

void tst_Methods::defaultMethodFromResultSettings()
{
    ResultSettings settings(QStringLiteral("unused.ini"));
    settings.options.proofOffsetPercent = 0.5;
    settings.options.breakDropPercent = 25;
    settings.options.breakMinimumForceN = 300;
    settings.options.elasticLowerMPa = 30;
    settings.options.elasticUpperMPa = 90;
    settings.stopAtBreak = true;
    settings.labName = QStringLiteral("Materials laboratory");
    // The settings above are set to distinct values, so a value copied into the wrong field of the
    // method is noticed.
    const TestMethod method = TestMethod::fromResultSettings(QStringLiteral("Bench 1"), settings);
    QCOMPARE(method.name, QStringLiteral("Bench 1"));
    QCOMPARE(method.options.proofOffsetPercent, 0.5);
    QCOMPARE(method.options.breakDropPercent, 25.0);
    QCOMPARE(method.options.breakMinimumForceN, 300.0);
    QCOMPARE(method.options.elasticLowerMPa, 30.0);
    QCOMPARE(method.options.elasticUpperMPa, 90.0);
    QVERIFY(method.stopAtBreak);
    QCOMPARE(method.reportLab, QStringLiteral("Materials laboratory"));
    // No method label was set here, so this text comes from the defaults.
    QCOMPARE(method.standardText(), QStringLiteral("ISO 6892-1, method B"));
}

void tst_Methods::ratesMeasuredOverTheElasticRangeAndToFm()
{
    // 0.01 mm per row (30 mm/min) while the force rises by 10 N a row, then
    // 0.05 mm per row (150 mm/min) up to the peak at row 300.
    TestRows rows;
    // Stretch accumulates row by row. At 30 mm/min, or 0.5 mm/s, a step of 0.01 mm means 0.02 s
    // per row.
    double stretch = 0;
    for (int k = 0; k <= 320; ++k) {
        stretch += k <= 100 ? 0.01 : 0.05;
        rows.stretch << stretch;
        // The force climbs to 3000 N at row 300, then falls by 50 N a row to 2000 N at row 320, so
        // the peak is not the last row.
        rows.force << (k <= 300 ? 10.0 * k : 3000 - 50.0 * (k - 300));
        // No second force was recorded, but each row still gets an entry so that the columns keep
        // the same length.
        rows.forceExt << std::nan("");
    }
    TestResults results;
    results.s0 = 10;  // 1 MPa per row
    results.l0 = 50;
    results.fmRow = 300;
    results.elasticLowerMPa = 20; // row 20
    results.elasticUpperMPa = 80; // row 80
    const MeasuredRates rates = MeasuredRates::of(rows, results);
    // Rows 20 to 80 lie within the slow part, which lasts to row 100, so the faster steps must not
    // enter this rate.
    QCOMPARE(rates.elasticMmPerMin, 30.0);
    // The same rate as strain: 0.01 mm over a gauge length of 50 mm in 0.02 s is 0.01 per second.
    QCOMPARE(rates.elasticPerSecond, 0.01 / 50 / 0.02);
    // Rows 80 to 300: 20 at 0.01 mm and 200 at 0.05 mm over 4.4 s.
    QCOMPARE(rates.toFmMmPerMin, (20 * 0.01 + 200 * 0.05) / 4.4 * 60);
    // Without a cross-section the force gives no stress, so the rows of the elastic range cannot
    // be found and the rate is NaN.
    results.s0 = std::nan("");
    QVERIFY(std::isnan(MeasuredRates::of(rows, results).elasticMmPerMin));
}

// These tests use no widgets or painting, so an application object without a GUI is enough.
QTEST_GUILESS_MAIN(tst_Methods)
#include "tst_methods.moc"
