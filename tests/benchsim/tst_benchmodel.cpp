/*
 * Samples the simulated test through BenchModel::sampleAt() and forceAtElongation() and checks the
 * shape of the curve, the raw sensor values and their noise. Most tests walk one full cycle in
 * fixed steps with cycle(); BenchModel(false) gives the noise-free values where exact figures
 * matter. The last tests turn raw values back into newtons and millimetres, with the factors of
 * the shipped settings file or the known no-load reading, so a change to the model or to those
 * settings that breaks their agreement shows up here.
 */
#include "benchconstants.h"
#include "benchmodel.h"

#include <QSettings>
#include <QtTest>

#include <cmath>
#include <limits>
#include <vector>

// The simulated tensile test and its agreement with the shipped calibration.
class TestBenchModel : public QObject
{
    Q_OBJECT

private:
    static constexpr double Step = 0.05; // s, finer than any phase

    // Covers one cycle from 0 up to, but not including, cycleSeconds(), where the next one would
    // begin.
    std::vector<BenchModel::Sample> cycle(const BenchModel &model) const
    {
        std::vector<BenchModel::Sample> samples;
        for (double t = 0; t < BenchModel::cycleSeconds(); t += Step)
            samples.push_back(model.sampleAt(t));
        return samples;
    }

private slots:
    void phasesComeInOrder()
    {
        using P = BenchModel::Phase;
        std::vector<P> seen;
        // Runs of equal phases collapse into one entry, so the list holds the changes only.
        // Resting stands at both ends because the cycle starts and finishes at rest.
        for (const auto &s : cycle(BenchModel(false)))
            if (seen.empty() || seen.back() != s.phase)
                seen.push_back(s.phase);
        const std::vector<P> expected{P::Resting, P::Elastic, P::Yield, P::Hardening,
                                      P::Necking, P::Broken, P::Returning, P::Resting};
        QVERIFY(seen == expected);
    }

    void elasticPartIsStraightThroughZero()
    {
        const double f1 = BenchModel::forceAtElongation(0.5);
        const double f2 = BenchModel::forceAtElongation(1.0);
        QCOMPARE(BenchModel::forceAtElongation(0.0), 0.0);
        QVERIFY(f1 > 0);
        // Twice the elongation must give twice the force; together with zero force at zero this
        // makes the part a straight line through the origin.
        QVERIFY(std::abs(f2 - 2 * f1) < 1e-9);
    }

    void yieldIsFlatAndHardeningRises()
    {
        // 1.6 mm and 2.9 mm both lie on the yield plateau, so their forces must be equal.
        const double atYield = BenchModel::forceAtElongation(1.6);
        QCOMPARE(BenchModel::forceAtElongation(2.9), atYield);
        QVERIFY(BenchModel::forceAtElongation(10) > atYield);
        QVERIFY(BenchModel::forceAtElongation(20) > BenchModel::forceAtElongation(10));
    }

    void peakBreakAndPause()
    {
        // breakAt is -1 until the first broken sample. Elongations are not negative there, so the
        // sign tells whether the break has been seen.
        double peak = 0, peakAt = 0, breakAt = -1, lastLoadedForce = 0;
        for (const auto &s : cycle(BenchModel(false))) {
            if (s.forceN > peak) {
                peak = s.forceN;
                peakAt = s.elongationMm;
            }
            if (breakAt < 0 && s.phase == BenchModel::Phase::Broken)
                breakAt = s.elongationMm;
            // Comes after breakAt is set, so the first broken sample, already without load, does
            // not overwrite the last force before the break.
            if (breakAt < 0)
                lastLoadedForce = s.forceN;
        }
        QVERIFY2(peak > 4500 && peak < 5500, qPrintable(QString::number(peak)));
        QVERIFY2(peakAt >= 20 && peakAt <= 30, qPrintable(QString::number(peakAt)));
        QVERIFY2(breakAt >= 30 && breakAt <= 35, qPrintable(QString::number(breakAt)));
        // Just before the break the rod still carries load: a sudden drop, not a slow fade.
        QVERIFY2(lastLoadedForce > 0.5 * peak, qPrintable(QString::number(lastLoadedForce)));
    }

    void afterTheBreakTheForceIsNearZero()
    {
        const BenchModel model;
        bool broken = false;
        for (const auto &s : cycle(model)) {
            // Stays true once set, so the return and the final rest are checked as well as the
            // broken phase itself.
            broken = broken || s.phase == BenchModel::Phase::Broken;
            if (broken) {
                QCOMPARE(s.forceN, 0.0);
                // Seen by the program: 12.5 - raw * 0.25 N, (raw + 817) * 0.25 N.
                QVERIFY(std::abs(12.5 - s.forceRaw * 0.25) < 10);
                // With the bound of 10 N the external raw value may lie less than 40 counts from
                // -817, and the internal one less than 40 counts from 50, where 12.5 - 50 * 0.25
                // is 0.
                QVERIFY(std::abs((s.forceExtRaw + 817) * 0.25) < 10);
            }
        }
        QVERIFY(broken);
    }

    void rawValuesStayInsideInt16()
    {
        const int16_t lo = std::numeric_limits<int16_t>::min();
        const int16_t hi = std::numeric_limits<int16_t>::max();
        for (const auto &s : cycle(BenchModel())) {
            // The limits themselves are excluded, so a value clamped to the end of the range fails
            // too.
            QVERIFY(s.forceRaw > lo && s.forceRaw < hi);
            QVERIFY(s.forceExtRaw > lo && s.forceExtRaw < hi);
            QVERIFY(s.stretchRaw > lo && s.stretchRaw < hi);
        }
    }

    void noiseIsPresentButSmall()
    {
        const BenchModel noisy;
        const BenchModel clean(false);
        int differing = 0;
        for (double t = 0; t < BenchModel::cycleSeconds(); t += Step) {
            const auto n = noisy.sampleAt(t);
            const auto c = clean.sampleAt(t);
            // Noise belongs to the raw values only; the force in newtons stays exact.
            QCOMPARE(n.forceN, c.forceN);
            QVERIFY(std::abs(n.forceRaw - c.forceRaw) <= 20);       // 5 N
            QVERIFY(std::abs(n.forceExtRaw - c.forceExtRaw) <= 20); // 5 N
            QVERIFY(std::abs(n.stretchRaw - c.stretchRaw) <= 3);    // 0.03 mm
            if (n.forceRaw != c.forceRaw)
                ++differing;
        }
        QVERIFY(differing > 100);
    }

    void theTestRepeats()
    {
        const BenchModel model;
        // Run with noise on, so equal raw values mean that the noise repeats with the cycle too.
        for (double t : {0.0, 12.3, 40.0, 80.5}) {
            const auto a = model.sampleAt(t);
            const auto b = model.sampleAt(t + BenchModel::cycleSeconds());
            QCOMPARE(b.forceRaw, a.forceRaw);
            QCOMPARE(b.stretchRaw, a.stretchRaw);
            QCOMPARE(b.forceExtRaw, a.forceExtRaw);
        }
    }

    void shippedSettingsGiveBackTheModelsValues_data()
    {
        // One time per phase. The row names are labels; the test compares values and does not
        // check the phase.
        QTest::addColumn<double>("seconds");
        QTest::newRow("resting") << 1.0;
        QTest::newRow("elastic") << 6.5;
        QTest::newRow("yield") << 9.0;
        QTest::newRow("hardening") << 30.0;
        QTest::newRow("necking") << 65.0;
        QTest::newRow("broken") << 80.0;
        QTest::newRow("returning") << 100.0;
    }

    void shippedSettingsGiveBackTheModelsValues()
    {
        QFETCH(double, seconds);
        QSettings ini(QStringLiteral(SHIPPED_SETTINGS_INI), QSettings::IniFormat);
        QCOMPARE(ini.status(), QSettings::NoError);
        const double internalKerroin = ini.value("internal_kerroin").toDouble();
        const double externalKerroin = ini.value("external_kerroin").toDouble();
        const double kulmakerroin = ini.value("kulmakerroin").toDouble();
        const double kohdistusArvo = ini.value("kohdistus_arvo").toDouble();
        const double extZero = ini.value("force_ext_sensor_zeropoint").toDouble();
        const double stretchZero = ini.value("stretch_sensor_zeropoint").toDouble();
        // A key absent from the file reads as 0, so this also catches a missing factor before it
        // makes the comparisons below meaningless.
        QVERIFY(internalKerroin > 0 && externalKerroin > 0 && kulmakerroin > 0);

        const auto s = BenchModel(false).sampleAt(seconds);
        // The internal force falls as its raw value rises, while the external one rises with it;
        // hence the subtraction here and the addition in the next line.
        const double force = kohdistusArvo - s.forceRaw * kulmakerroin * internalKerroin;
        const double forceExt = (s.forceExtRaw + extZero) * externalKerroin;
        const double stretch = (s.stretchRaw - stretchZero) / Bench::StretchCountsPerMm;
        // Half a raw count of rounding.
        QVERIFY2(std::abs(force - s.forceN) <= 0.5 * kulmakerroin * internalKerroin + 1e-9,
                 qPrintable(QString("%1 vs %2").arg(force).arg(s.forceN)));
        // Rounding to a whole count is off by at most half a count. At 0.25 N per count that is
        // 0.125 N; the 1e-9 covers floating-point error.
        QVERIFY2(std::abs(forceExt - s.forceN) <= 0.5 * externalKerroin + 1e-9,
                 qPrintable(QString("%1 vs %2").arg(forceExt).arg(s.forceN)));
        QVERIFY2(std::abs(stretch - s.elongationMm) <= 0.5 / Bench::StretchCountsPerMm + 1e-9,
                 qPrintable(QString("%1 vs %2").arg(stretch).arg(s.elongationMm)));
    }

    void externalSensorAtNoLoadIsNearMinus817()
    {
        // Without noise the zero is exact: (-817 + 817) gives 0 N whatever the factor. With noise
        // the usual 20 counts are allowed.
        QCOMPARE(BenchModel(false).sampleAt(1.0).forceExtRaw, int16_t(-817));
        QVERIFY(std::abs(BenchModel().sampleAt(1.0).forceExtRaw + 817) <= 20);
    }
};

QTEST_GUILESS_MAIN(TestBenchModel)
#include "tst_benchmodel.moc"
