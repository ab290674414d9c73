#include "breakdetector.h"
#include "recordedrows.h"
#include "resultcalculator.h"
#include "resultpoints.h"
#include "specimen.h"
#include "syntheticcurve.h"
#include "testrecord.h"

#include "benchmodel.h"
#include "sensorcalibration.h"

#include <QSettings>
#include <QtTest>

#include <cmath>

Q_DECLARE_METATYPE(SyntheticCurve::Material)
Q_DECLARE_METATYPE(SyntheticCurve::Loading)

namespace {

using Q = TestResults::Quantity;

// The force resolution of the shipped calibration: one raw count of the
// built-in sensor is kulmakerroin × internal_kerroin newtons.
double shippedForceStepN()
{
    const QSettings shipped(QStringLiteral(TENSIMO_SOURCE_DIR "/runtime/work/settings.ini"),
                            QSettings::IniFormat);
    return shipped.value(QStringLiteral("kulmakerroin")).toDouble()
           * shipped.value(QStringLiteral("internal_kerroin")).toDouble();
}

SyntheticCurve::Sensors sensors(unsigned seed)
{
    SyntheticCurve::Sensors s;
    s.forceStepN = shippedForceStepN();
    s.stretchStepMm = 1.0 / 116.38;
    s.noiseCounts = 1.0;
    s.seed = seed;
    return s;
}

Specimen strip(double a0, double b0, double l0)
{
    Specimen s;
    s.shape = Specimen::Shape::Rectangular;
    s.a0 = a0;
    s.b0 = b0;
    s.gaugeLength = l0;
    return s;
}

double relativeError(double actual, double expected)
{
    return std::abs(actual - expected) / std::abs(expected);
}

// The last row before `beforeRow` that holds both readings.
int lastValidRowBefore(const TestRows &rows, int beforeRow)
{
    int k = beforeRow - 1;
    while (k >= 0 && !(std::isfinite(rows.force[k]) && std::isfinite(rows.stretch[k])))
        --k;
    return k;
}

// Checks that one result is a number within a relative tolerance.
#define COMPARE_RELATIVE(result, expected, tolerance)                                              \
    do {                                                                                           \
        QVERIFY2((result).isDetermined(), qPrintable((result).reason()));                          \
        QVERIFY2(relativeError((result).value(), (expected)) <= (tolerance),                       \
                 qPrintable(QStringLiteral("%1 instead of %2").arg((result).value()).arg(expected))); \
    } while (false)

#define COMPARE_ABSOLUTE(result, expected, tolerance)                                              \
    do {                                                                                           \
        QVERIFY2((result).isDetermined(), qPrintable((result).reason()));                          \
        QVERIFY2(std::abs((result).value() - (expected)) <= (tolerance),                           \
                 qPrintable(QStringLiteral("%1 instead of %2").arg((result).value()).arg(expected))); \
    } while (false)

// Tolerances a test engineer accepts.
constexpr double RmTolerance = 0.001;
constexpr double RpTolerance = 0.01;
constexpr double ETolerance = 0.02;
constexpr double YieldTolerance = 0.005;
constexpr double BreakForceTolerance = 0.005;
// Elongations in percentage points; reports round them to 0.5.
constexpr double ElongationTolerance = 0.05;

// Linear up to a brittle fracture: no plastic extension to offset.
SyntheticCurve::Material brittleGlass()
{
    SyntheticCurve::Material glass;
    glass.eMPa = 70000;
    glass.elasticLimitMPa = 1000;
    glass.rp02MPa = 1100;
    glass.rmMPa = 300;
    glass.fractureStrain = 300.0 / 70000 + 1e-6;
    glass.fractureMPa = 299.9;
    return glass;
}

} // namespace

class tst_ResultCalculator : public QObject
{
    Q_OBJECT

private slots:
    void resolutionIsTheShippedOne();
    void continuousYielding_data();
    void continuousYielding();
    void discontinuousYielding_data();
    void discontinuousYielding();
    void benchSimulatorCurve();
    void notDetermined_data();
    void notDetermined();
    void notes_data();
    void notes();
    void remarksInTheLanguagesNumbers_data();
    void remarksInTheLanguagesNumbers();
    void yieldPointsAreMarked();
    void rowsAfterTheBreakDoNotCount();
    void recordingsSnapshotGivesTheSameResults_data();
    void recordingsSnapshotGivesTheSameResults();
    void breakDetector_data();
    void breakDetector();
};

void tst_ResultCalculator::resolutionIsTheShippedOne()
{
    // The validation noise is one count of the bench's own sensors.
    QCOMPARE(shippedForceStepN(), 0.25);
}

void tst_ResultCalculator::continuousYielding_data()
{
    QTest::addColumn<SyntheticCurve::Material>("material");
    QTest::addColumn<SyntheticCurve::Loading>("loading");
    QTest::addColumn<Specimen>("specimen");
    QTest::addColumn<double>("offsetPercent");
    QTest::addColumn<double>("lowerMPa"); // NaN: found automatically
    QTest::addColumn<double>("upperMPa");
    QTest::addColumn<unsigned>("seed");

    const double nan = SyntheticCurve::NaN;
    const SyntheticCurve::Loading plain;
    SyntheticCurve::Loading gaps = plain;
    gaps.missingForceEvery = 7;
    gaps.missingStretchEvery = 11;
    gaps.stretchOffsetMm = 12.3;
    SyntheticCurve::Loading slack = plain;
    slack.slackStrain = 0.005;
    SyntheticCurve::Loading fast = plain;
    fast.elasticRate = 0.00025;
    fast.plasticRate = 0.0067;

    QTest::newRow("aluminium wire") << SyntheticCurve::aluminium() << plain << SyntheticCurve::round(4, 200) << 0.2 << nan << nan << 1u;
    QTest::newRow("aluminium wire, other noise") << SyntheticCurve::aluminium() << plain << SyntheticCurve::round(4, 200) << 0.2 << nan << nan << 2u;
    QTest::newRow("aluminium wire, missing rows, stretch not zeroed")
        << SyntheticCurve::aluminium() << gaps << SyntheticCurve::round(4, 200) << 0.2 << nan << nan << 3u;
    QTest::newRow("aluminium wire, 0.5 % slack before the elastic line")
        << SyntheticCurve::aluminium() << slack << SyntheticCurve::round(4, 200) << 0.2 << nan << nan << 9u;
    QTest::newRow("aluminium wire, faster pull") << SyntheticCurve::aluminium() << fast << SyntheticCurve::round(4, 200) << 0.2 << nan << nan << 4u;
    QTest::newRow("aluminium wire, Rp0.1") << SyntheticCurve::aluminium() << plain << SyntheticCurve::round(4, 200) << 0.1 << nan << nan << 5u;
    QTest::newRow("aluminium wire, Rp0.5") << SyntheticCurve::aluminium() << plain << SyntheticCurve::round(4, 200) << 0.5 << nan << nan << 6u;
    QTest::newRow("aluminium wire, E between 20 and 140 MPa")
        << SyntheticCurve::aluminium() << plain << SyntheticCurve::round(4, 200) << 0.2 << 20.0 << 140.0 << 7u;
    QTest::newRow("steel strip") << SyntheticCurve::steelStrip() << plain << strip(1.5, 10, 200) << 0.2 << nan << nan << 8u;
}

void tst_ResultCalculator::continuousYielding()
{
    QFETCH(SyntheticCurve::Material, material);
    QFETCH(SyntheticCurve::Loading, loading);
    QFETCH(Specimen, specimen);
    QFETCH(double, offsetPercent);
    QFETCH(double, lowerMPa);
    QFETCH(double, upperMPa);
    QFETCH(unsigned, seed);

    const SyntheticCurve curve(material, loading, sensors(seed));
    const double s0 = specimen.crossSection();
    const double l0 = specimen.gaugeLength;
    const TestRows rows = curve.rows(s0, l0);
    ResultOptions options;
    options.proofOffsetPercent = offsetPercent;
    options.elasticLowerMPa = lowerMPa;
    options.elasticUpperMPa = upperMPa;
    const TestResults r = ResultCalculator::compute(rows, specimen, options);

    const double e = material.eMPa;
    const double rm = material.rmMPa;
    const double uniform = curve.uniformStrain();
    COMPARE_RELATIVE(r.fmN, rm * s0, RmTolerance);
    COMPARE_RELATIVE(r.rmMPa, rm, RmTolerance);
    COMPARE_RELATIVE(r.eGPa, e / 1000.0, ETolerance);
    COMPARE_RELATIVE(r.rpMPa, curve.proofStrength(offsetPercent), RpTolerance);
    QCOMPARE(r.rehMPa.status(), ResultValue::Status::NotPresent);
    QCOMPARE(r.relMPa.status(), ResultValue::Status::NotPresent);
    COMPARE_ABSOLUTE(r.agtPercent, 100 * uniform, ElongationTolerance);
    COMPARE_ABSOLUTE(r.agPercent, 100 * (uniform - rm / e), ElongationTolerance);
    COMPARE_ABSOLUTE(r.atPercent, 100 * material.fractureStrain, ElongationTolerance);
    COMPARE_ABSOLUTE(r.aPercent, 100 * (material.fractureStrain - material.fractureMPa / e),
                     ElongationTolerance);
    COMPARE_RELATIVE(r.breakForceN, material.fractureMPa * s0, BreakForceTolerance);
    QCOMPARE(int(r.breakRow.value()), lastValidRowBefore(rows, curve.fractureRow()));
    // The elongations say where they count from.
    for (Q q : {Q::Agt, Q::At, Q::Ag, Q::A})
        QVERIFY2(r.value(q).reason().contains("corrected origin"), qPrintable(r.value(q).reason()));
    // The Rp mark sits on the curve where Rp is.
    const ResultPoints points = ResultPoints::locate(rows, r);
    QVERIFY(points.rp.valid);
    QVERIFY2(relativeError(points.rp.stressMPa, r.rpMPa.value()) < RpTolerance,
             qPrintable(QStringLiteral("mark at %1 MPa").arg(points.rp.stressMPa)));

    // The range E came from is reported: the set bounds, or an automatic
    // range wide enough and where the plastic strain is below 1 % of the
    // elastic one.
    if (std::isfinite(lowerMPa)) {
        QVERIFY(r.elasticBoundsSet);
        QCOMPARE(r.elasticLowerMPa, lowerMPa);
        QCOMPARE(r.elasticUpperMPa, upperMPa);
    } else {
        QVERIFY(!r.elasticBoundsSet);
        const double top = r.elasticUpperMPa;
        QVERIFY2(r.elasticLowerMPa >= 0 && curve.plasticStrainOf(top) < 0.01 * top / e
                     && top - r.elasticLowerMPa >= 0.3 * material.rp02MPa,
                 qPrintable(QStringLiteral("%1 to %2 MPa").arg(r.elasticLowerMPa).arg(r.elasticUpperMPa)));
    }
}

void tst_ResultCalculator::discontinuousYielding_data()
{
    QTest::addColumn<SyntheticCurve::Material>("material");
    QTest::addColumn<unsigned>("seed");
    QTest::newRow("serrated plateau after a transient") << SyntheticCurve::mildSteel(285, 6) << 11u;
    QTest::newRow("serrated plateau, other noise") << SyntheticCurve::mildSteel(285, 6) << 12u;
    // One valley only: it is ReL, there is no transient to leave out.
    QTest::newRow("flat plateau") << SyntheticCurve::mildSteel(300, 0) << 13u;
}

void tst_ResultCalculator::discontinuousYielding()
{
    QFETCH(SyntheticCurve::Material, material);
    QFETCH(unsigned, seed);

    const Specimen specimen = SyntheticCurve::round(4, 200);
    const double s0 = specimen.crossSection();
    const SyntheticCurve curve(material, SyntheticCurve::Loading(), sensors(seed));
    const TestRows rows = curve.rows(s0, specimen.gaugeLength);
    const TestResults r = ResultCalculator::compute(rows, specimen);

    COMPARE_RELATIVE(r.rehMPa, material.upperYieldMPa, YieldTolerance);
    COMPARE_RELATIVE(r.relMPa, material.lowerYieldMPa, YieldTolerance);
    COMPARE_RELATIVE(r.rmMPa, material.rmMPa, RmTolerance);
    COMPARE_RELATIVE(r.eGPa, material.eMPa / 1000.0, ETolerance);
    // The offset line meets the curve on the plateau, between its valleys and tops.
    QVERIFY(r.rpMPa.isDetermined());
    QVERIFY2(r.rpMPa.value() >= material.transientMPa - 1
                 && r.rpMPa.value() <= material.lowerYieldMPa + material.serrationMPa + 1,
             qPrintable(QString::number(r.rpMPa.value())));
    COMPARE_ABSOLUTE(r.agtPercent, 100 * material.uniformStrain, ElongationTolerance);
    COMPARE_ABSOLUTE(r.atPercent, 100 * material.fractureStrain, ElongationTolerance);
    COMPARE_RELATIVE(r.breakForceN, material.fractureMPa * s0, BreakForceTolerance);
    // E comes from below ReH.
    QVERIFY2(r.elasticUpperMPa <= r.rehMPa.value(), qPrintable(QString::number(r.elasticUpperMPa)));
}

void tst_ResultCalculator::benchSimulatorCurve()
{
    // One pull of the simulated 4 mm rod, read as the program reads it: raw
    // counts through the shipped calibration, a row per 20 ms.
    const BenchModel model(true);
    const double countsPerMm = 116.38;
    TestRows rows;
    for (int k = 0; k * TestRows::SlotSeconds < 80.0; ++k) {
        const BenchModel::Sample s = model.sampleAt(k * TestRows::SlotSeconds);
        rows.force.append(SensorCalibration::KohdistusArvo
                          - s.forceRaw * SensorCalibration::Kulmakerroin * SensorCalibration::InternalKerroin);
        rows.stretch.append((s.stretchRaw - SensorCalibration::StretchSensorZeropoint) / countsPerMm);
        rows.forceExt.append(SyntheticCurve::NaN);
    }
    const Specimen specimen = SyntheticCurve::round(4, 50);
    const double s0 = specimen.crossSection();
    const double l0 = specimen.gaugeLength;
    const TestResults r = ResultCalculator::compute(rows, specimen);

    // The material the model describes, from its noise-free force.
    double peakForce = 0, peakAt = 0, breakAt = 0, lastForce = 0;
    for (double mm = 0; mm < 40; mm += 0.001) {
        if (BenchModel::loadPhaseAt(mm) == BenchModel::Phase::Broken) {
            breakAt = mm;
            break;
        }
        lastForce = BenchModel::forceAtElongation(mm);
        if (lastForce > peakForce) {
            peakForce = lastForce;
            peakAt = mm;
        }
    }
    const double elasticSlope = BenchModel::forceAtElongation(0.5) / 0.5; // N/mm
    const double apparentE = elasticSlope * l0 / s0;                       // MPa, through the compliance
    double offsetCrossing = 0;
    for (double mm = 0; mm < peakAt; mm += 0.0005) {
        if (mm - BenchModel::forceAtElongation(mm) / elasticSlope >= 0.002 * l0) {
            offsetCrossing = BenchModel::forceAtElongation(mm);
            break;
        }
    }

    COMPARE_RELATIVE(r.rmMPa, peakForce / s0, RmTolerance);
    COMPARE_RELATIVE(r.eGPa, apparentE / 1000.0, ETolerance);
    COMPARE_RELATIVE(r.rpMPa, offsetCrossing / s0, RpTolerance);
    // The model's yield plateau is flat: no fall of the force, no upper yield point.
    QCOMPARE(r.rehMPa.status(), ResultValue::Status::NotPresent);
    COMPARE_RELATIVE(r.breakForceN, lastForce, BreakForceTolerance);
    // The stretch reads ±0.01 mm of noise and moves 0.01 mm per row.
    COMPARE_ABSOLUTE(r.atPercent, 100 * breakAt / l0, 100 * 0.03 / l0);
    // The model's peak is flat: Fm is reached wherever the curve lies within
    // the force noise (3 N and a count) of its top.
    double flatFrom = peakAt, flatTo = peakAt;
    while (BenchModel::forceAtElongation(flatFrom) > peakForce - 6.5)
        flatFrom -= 0.001;
    while (BenchModel::forceAtElongation(flatTo) > peakForce - 6.5)
        flatTo += 0.001;
    QVERIFY2(r.agtPercent.value() >= 100 * flatFrom / l0 && r.agtPercent.value() <= 100 * flatTo / l0,
             qPrintable(QString::number(r.agtPercent.value())));
}

void tst_ResultCalculator::notDetermined_data()
{
    QTest::addColumn<TestRows>("rows");
    QTest::addColumn<Specimen>("specimen");
    QTest::addColumn<QStringList>("missing"); // keys without a number
    QTest::addColumn<QString>("reasonPart");  // in each of their reasons

    const Specimen wire = SyntheticCurve::round(4, 200);
    const double s0 = wire.crossSection();
    const SyntheticCurve alu(SyntheticCurve::aluminium(), SyntheticCurve::Loading(), sensors(21));
    const TestRows complete = alu.rows(s0, 200);
    const double nan = SyntheticCurve::NaN;
    const QStringList all = {"Fm_N",   "Rm_MPa",  "ReH_MPa", "ReL_MPa", "Rp02_MPa",      "E_GPa",
                             "Ag_pct", "Agt_pct", "At_pct",  "A_pct",   "break_force_n", "break_row"};
    const QStringList needE = {"E_GPa", "Rp02_MPa", "Ag_pct", "A_pct"};

    Specimen noL0 = wire;
    noL0.gaugeLength = nan;
    QTest::newRow("no gauge length") << complete << noL0
                                     << (needE + QStringList{"Agt_pct", "At_pct"}) << "L0";
    Specimen noS0 = wire;
    noS0.d0 = nan;
    QTest::newRow("no diameter") << complete << noS0
                                 << (needE + QStringList{"Rm_MPa", "ReH_MPa", "ReL_MPa"}) << "S0";
    Specimen tubeWallTooThick = wire;
    tubeWallTooThick.shape = Specimen::Shape::Tube;
    tubeWallTooThick.outerDiameter = 10;
    tubeWallTooThick.wall = 6;
    QTest::newRow("impossible tube") << complete << tubeWallTooThick
                                     << (needE + QStringList{"Rm_MPa", "ReH_MPa", "ReL_MPa"}) << "S0";

    TestRows nine;
    for (int k = 0; k < 9; ++k) {
        nine.force.append(100.0 * k);
        nine.stretch.append(0.01 * k);
    }
    QTest::newRow("nine rows") << nine << wire << all << "too few rows";

    TestRows noForce = complete;
    noForce.force.fill(nan);
    QTest::newRow("no force read") << noForce << wire << all << "too few rows";

    // Plastic from the first row on: σ = K·ε^0.25, then a break.
    TestRows powerLaw;
    for (int k = 0; k < 3000; ++k) {
        const double strain = k * 0.0001;
        powerLaw.force.append(k < 2500 ? 700.0 * std::pow(strain, 0.25) * s0 : 0.0);
        powerLaw.stretch.append(strain * 200);
    }
    QTest::newRow("no elastic part") << powerLaw << wire << needE << "elastic";

    // The elastic part passes in a handful of rows.
    SyntheticCurve::Loading jerk;
    jerk.elasticRate = 0.05;
    jerk.switchStrain = 0.003;
    const SyntheticCurve jerked(SyntheticCurve::aluminium(), jerk, sensors(22));
    QTest::newRow("elastic part too short") << jerked.rows(s0, 200) << wire << needE << "rows";

    TestRows unbroken = complete;
    const int keep = alu.fractureRow() - 200;
    unbroken.force.resize(keep);
    unbroken.stretch.resize(keep);
    QTest::newRow("no break") << unbroken << wire
                              << QStringList{"At_pct", "A_pct", "break_force_n", "break_row"}
                              << "no break";

    // 0.5 mm wire at 300 MPa: Fm is about 59 N, below the 100 N minimum.
    const Specimen thin = SyntheticCurve::round(0.5, 200);
    const SyntheticCurve thinCurve(SyntheticCurve::aluminium(), SyntheticCurve::Loading(), sensors(23));
    QTest::newRow("force below the break minimum")
        << thinCurve.rows(thin.crossSection(), 200) << thin
        << QStringList{"At_pct", "A_pct", "break_force_n", "break_row"} << "minimum";

    const SyntheticCurve brittle(brittleGlass(), SyntheticCurve::Loading(), sensors(24));
    QTest::newRow("brittle, offset not reached")
        << brittle.rows(s0, 200) << wire << QStringList{"Rp02_MPa"} << "does not reach";
}

void tst_ResultCalculator::notDetermined()
{
    QFETCH(TestRows, rows);
    QFETCH(Specimen, specimen);
    QFETCH(QStringList, missing);
    QFETCH(QString, reasonPart);

    const TestResults r = ResultCalculator::compute(rows, specimen);
    for (Q q : TestResults::all()) {
        const QString key = r.key(q);
        const ResultValue &v = r.value(q);
        if (missing.contains(key)) {
            QVERIFY2(v.status() == ResultValue::Status::NotDetermined, qPrintable(key));
            QVERIFY(std::isnan(v.value()));
            QVERIFY2(v.reason().contains(reasonPart), qPrintable(key + ": " + v.reason()));
        } else if (q == Q::ReH || q == Q::ReL) {
            QVERIFY2(v.status() == ResultValue::Status::NotPresent, qPrintable(key + ": " + v.reason()));
        } else {
            QVERIFY2(v.isDetermined(), qPrintable(key + ": " + v.reason()));
            QVERIFY(std::isfinite(v.value()));
        }
    }
}

void tst_ResultCalculator::notes_data()
{
    QTest::addColumn<TestRows>("rows");
    QTest::addColumn<double>("lowerMPa");
    QTest::addColumn<double>("upperMPa");
    QTest::addColumn<int>("quantity");
    QTest::addColumn<double>("value"); // NaN: any number
    QTest::addColumn<QString>("notePart");

    const double nan = SyntheticCurve::NaN;
    const double s0 = SyntheticCurve::round(4, 200).crossSection();
    const TestRows alu = SyntheticCurve(SyntheticCurve::aluminium(), SyntheticCurve::Loading(), sensors(31)).rows(s0, 200);
    QTest::newRow("E bounds crossed") << alu << 150.0 << 40.0 << int(Q::E) << nan << "no range";
    QTest::newRow("lower E bound alone") << alu << 40.0 << nan << int(Q::E) << nan << "no range";
    QTest::newRow("upper E bound alone") << alu << nan << 140.0 << int(Q::E) << nan << "no range";

    // A stretch sensor of 0.05 mm counts sees the elastic part in a few counts.
    SyntheticCurve::Sensors coarse = sensors(32);
    coarse.stretchStepMm = 0.05;
    const TestRows few = SyntheticCurve(SyntheticCurve::aluminium(), SyntheticCurve::Loading(), coarse).rows(s0, 200);
    QTest::newRow("E over a few stretch counts") << few << nan << nan << int(Q::E) << nan << "uncertain";

    // Linear, stiffening in its last rows, then a brittle fracture: the
    // elastic share of Fm is more than the strain at Fm.
    TestRows ramp;
    for (int k = 0; k < 400; ++k) {
        ramp.force.append(k >= 390 ? 0.0 : k < 300 ? 2.0 * k : 600 + 3.0 * (k - 300));
        ramp.stretch.append(k < 300 ? 0.002 * k : 0.6 + 0.0015 * (k - 300));
    }
    QTest::newRow("stiffening ramp: Ag") << ramp << nan << nan << int(Q::Ag) << 0.0 << "below zero";
    QTest::newRow("stiffening ramp: A") << ramp << nan << nan << int(Q::A) << 0.0 << "below zero";
}

void tst_ResultCalculator::notes()
{
    QFETCH(TestRows, rows);
    QFETCH(double, lowerMPa);
    QFETCH(double, upperMPa);
    QFETCH(int, quantity);
    QFETCH(double, value);
    QFETCH(QString, notePart);

    ResultOptions options;
    options.elasticLowerMPa = lowerMPa;
    options.elasticUpperMPa = upperMPa;
    const TestResults r = ResultCalculator::compute(rows, SyntheticCurve::round(4, 200), options);
    const ResultValue &v = r.value(Q(quantity));
    QVERIFY2(v.isDetermined(), qPrintable(v.reason()));
    if (std::isfinite(value))
        QCOMPARE(v.value(), value);
    QVERIFY2(v.reason().contains(notePart), qPrintable(v.reason()));
    QVERIFY(!r.elasticBoundsSet);
}

void tst_ResultCalculator::remarksInTheLanguagesNumbers_data()
{
    QTest::addColumn<TestRows>("rows");
    QTest::addColumn<Specimen>("specimen");
    QTest::addColumn<ResultOptions>("options");
    QTest::addColumn<int>("quantity");
    QTest::addColumn<QString>("number"); // as a Finnish remark writes it

    const Specimen wire = SyntheticCurve::round(4, 200);
    const SyntheticCurve alu(SyntheticCurve::aluminium(), SyntheticCurve::Loading(), sensors(41));
    const TestRows complete = alu.rows(wire.crossSection(), 200);
    TestRows unbroken = complete;
    unbroken.force.resize(alu.fractureRow() - 200);
    unbroken.stretch.resize(alu.fractureRow() - 200);
    const Specimen thin = SyntheticCurve::round(0.5, 200);
    const TestRows thinRows = SyntheticCurve(SyntheticCurve::aluminium(), SyntheticCurve::Loading(), sensors(42))
                                  .rows(thin.crossSection(), 200);
    const TestRows brittle =
        SyntheticCurve(brittleGlass(), SyntheticCurve::Loading(), sensors(43)).rows(wire.crossSection(), 200);

    ResultOptions limits;
    limits.breakDropPercent = 112.5;
    QTest::newRow("break limits not valid") << complete << wire << limits << int(Q::BreakForce) << "112,5";
    ResultOptions drop;
    drop.breakDropPercent = 12.5;
    QTest::newRow("no fall below the share of Fm") << unbroken << wire << drop << int(Q::BreakForce) << "12,5";
    ResultOptions minimum;
    minimum.breakMinimumForceN = 100.5;
    QTest::newRow("below the break minimum") << thinRows << thin << minimum << int(Q::BreakForce) << "100,5";
    ResultOptions narrow;
    narrow.elasticLowerMPa = 12.41;
    narrow.elasticUpperMPa = 12.42;
    QTest::newRow("E bounds over a few rows") << complete << wire << narrow << int(Q::E) << "12,4";
    ResultOptions offset;
    offset.proofOffsetPercent = 0.25;
    QTest::newRow("offset not reached") << brittle << wire << offset << int(Q::Rp) << "0,25";
}

void tst_ResultCalculator::remarksInTheLanguagesNumbers()
{
    QFETCH(TestRows, rows);
    QFETCH(Specimen, specimen);
    QFETCH(ResultOptions, options);
    QFETCH(int, quantity);
    QFETCH(QString, number);

    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Finnish, QLocale::Finland));
    const TestResults r = ResultCalculator::compute(rows, specimen, options);
    QLocale::setDefault(before);
    const QString reason = r.value(Q(quantity)).reason();
    QVERIFY2(reason.contains(number), qPrintable(reason));
    // No number of any remark in the other language's notation.
    static const QRegularExpression point(QStringLiteral("\\d\\.\\d"));
    for (Q q : TestResults::all())
        QVERIFY2(!point.match(r.value(q).reason()).hasMatch(), qPrintable(r.value(q).reason()));
}

void tst_ResultCalculator::yieldPointsAreMarked()
{
    const Specimen wire = SyntheticCurve::round(4, 200);
    const SyntheticCurve curve(SyntheticCurve::mildSteel(285, 6), SyntheticCurve::Loading(), sensors(33));
    const TestRows rows = curve.rows(wire.crossSection(), 200);
    const TestResults r = ResultCalculator::compute(rows, wire);
    const ResultPoints points = ResultPoints::locate(rows, r);
    QVERIFY(points.reh.valid && points.rel.valid);
    QCOMPARE(points.reh.stressMPa, r.rehMPa.value());
    QCOMPARE(points.rel.stressMPa, r.relMPa.value());
    QVERIFY(points.reh.row < points.rel.row && points.rel.row < points.rm.row);
}

void tst_ResultCalculator::rowsAfterTheBreakDoNotCount()
{
    // A second, stronger pull after the break (the simulator repeats its
    // test) changes nothing.
    const Specimen wire = SyntheticCurve::round(4, 200);
    const SyntheticCurve alu(SyntheticCurve::aluminium(), SyntheticCurve::Loading(), sensors(31));
    const TestRows once = alu.rows(wire.crossSection(), 200);
    TestRows twice = once;
    for (int k = 0; k < once.size(); ++k) {
        twice.force.append(1.5 * once.force[k]);
        twice.stretch.append(once.stretch[k]);
        twice.forceExt.append(SyntheticCurve::NaN);
    }
    const TestResults first = ResultCalculator::compute(once, wire);
    const TestResults both = ResultCalculator::compute(twice, wire);
    for (Q q : TestResults::all())
        QCOMPARE(both.value(q), first.value(q));
    QCOMPARE(both.breakDetectedRow, first.breakDetectedRow);
    QVERIFY(first.breakDetectedRow > int(first.breakRow.value()));
}

void tst_ResultCalculator::recordingsSnapshotGivesTheSameResults_data()
{
    QTest::addColumn<SyntheticCurve::Material>("material");
    QTest::addColumn<SyntheticCurve::Loading>("loading");
    QTest::addColumn<int>("rows"); // of the curve; 0: all
    // Slow pulls span several chunks of the recording's columns.
    SyntheticCurve::Loading slow;
    slow.plasticRate = 0.0002;
    SyntheticCurve::Loading gaps = slow;
    gaps.missingForceEvery = 7;
    gaps.missingStretchEvery = 11;
    gaps.restRows = 16384 + 20; // the first valid row in the second chunk
    gaps.stretchOffsetMm = 3;
    QTest::newRow("continuous yielding") << SyntheticCurve::aluminium() << slow << 0;
    QTest::newRow("upper and lower yield point") << SyntheticCurve::mildSteel() << slow << 0;
    QTest::newRow("missing readings, late start") << SyntheticCurve::aluminium() << gaps << 0;
    QTest::newRow("stopped before the break") << SyntheticCurve::aluminium() << slow << 30000;
    QTest::newRow("too few rows") << SyntheticCurve::aluminium() << slow << 8;
}

void tst_ResultCalculator::recordingsSnapshotGivesTheSameResults()
{
    // The window's worker reads the recording where it lies; the archive
    // tool and the report read whole vectors. Both give the same numbers.
    QFETCH(SyntheticCurve::Material, material);
    QFETCH(SyntheticCurve::Loading, loading);
    QFETCH(int, rows);
    const Specimen specimen = SyntheticCurve::round(4, 50);
    TestRows whole = SyntheticCurve(material, loading, sensors(5)).rows(specimen.crossSection(), 50);
    if (rows > 0) {
        whole.force.resize(rows);
        whole.stretch.resize(rows);
    }
    QVERIFY(rows > 0 || whole.size() > 2 * ColumnSnapshot::ChunkSize);
    const RowsSnapshot snapshot = recordedRows(whole);
    QCOMPARE(snapshot.size(), whole.size());

    const TestResults expected = ResultCalculator::compute(whole, specimen);
    const TestResults fromSnapshot = ResultCalculator::compute(snapshot, specimen);
    QCOMPARE(fromSnapshot, expected);
    QCOMPARE(ResultPoints::locate(snapshot, fromSnapshot), ResultPoints::locate(whole, expected));
    if (rows == 0)
        QVERIFY(expected.rmMPa.isDetermined() && expected.breakRow.isDetermined());
}

void tst_ResultCalculator::breakDetector_data()
{
    QTest::addColumn<QVector<double>>("forces");
    QTest::addColumn<double>("dropPercent");
    QTest::addColumn<double>("minimumN");
    QTest::addColumn<int>("breakAt"); // -1: none

    const double nan = SyntheticCurve::NaN;
    QTest::newRow("falls below 10 %") << QVector<double>{0, 500, 1000, 400, 99, 0} << 10.0 << 100.0 << 4;
    QTest::newRow("exactly 10 % is no break") << QVector<double>{0, 1000, 100, 100} << 10.0 << 100.0 << -1;
    QTest::newRow("never armed") << QVector<double>{0, 50, 90, 0} << 10.0 << 100.0 << -1;
    QTest::newRow("armed at the minimum") << QVector<double>{0, 100, 5} << 10.0 << 100.0 << 2;
    QTest::newRow("missing readings are skipped")
        << QVector<double>{0, 1000, nan, nan, 50} << 10.0 << 100.0 << 4;
    QTest::newRow("50 % setting") << QVector<double>{0, 1000, 600, 499} << 50.0 << 100.0 << 3;
    QTest::newRow("reported once") << QVector<double>{1000, 0, 0, 0} << 10.0 << 100.0 << 1;
}

void tst_ResultCalculator::breakDetector()
{
    QFETCH(QVector<double>, forces);
    QFETCH(double, dropPercent);
    QFETCH(double, minimumN);
    QFETCH(int, breakAt);

    BreakDetector detector(dropPercent, minimumN);
    int found = -1;
    for (int i = 0; i < forces.size(); ++i) {
        if (detector.add(forces[i])) {
            QCOMPARE(found, -1);
            found = i;
        }
    }
    QCOMPARE(found, breakAt);
    QCOMPARE(detector.broken(), breakAt >= 0);
    detector.reset();
    QVERIFY(!detector.broken());
    QVERIFY(!detector.armed());
}

QTEST_GUILESS_MAIN(tst_ResultCalculator)
#include "tst_resultcalculator.moc"
