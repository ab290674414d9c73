// Times the results of eight-hour tests (1 440 000 rows at 20 ms): a slow
// pull to fracture with continuous and with discontinuous yielding, the same
// with a tenth of the readings missing, one that never breaks (every row is
// part of the test), and eight hours of the bench simulator's repeating pulls
// (the first break ends the test). Each is computed from whole vectors (the
// archive tool, the report) and from a snapshot of the recording's chunked
// columns (the window's worker); runs are interleaved over the cases and
// both ways. The copy of a whole series, which the window avoids, is timed
// on its own.

#include "benchmodel.h"
#include "liveresults.h"
#include "recordedrows.h"
#include "resultcalculator.h"
#include "sensorcalibration.h"
#include "specimen.h"
#include "syntheticcurve.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {
constexpr int Rows = 1440000;
constexpr int Rounds = 7;

struct Case
{
    Case(const char *name, const TestRows &rows, const Specimen &specimen)
        : name(name), rows(rows), specimen(specimen), snapshot(recordedRows(rows))
    {
    }

    const char *name;
    TestRows rows;
    Specimen specimen;
    std::vector<double> millis;
    TestResults results;
    RowsSnapshot snapshot;
    std::vector<double> snapshotMillis;
    TestResults snapshotResults;
};

Specimen wire()
{
    Specimen s;
    s.d0 = 4;
    s.gaugeLength = 200;
    return s;
}

SyntheticCurve::Loading eightHours(double fractureStrain, int missingEvery)
{
    SyntheticCurve::Loading l;
    const double seconds = Rows * TestRows::SlotSeconds;
    l.switchStrain = 0.01;
    l.elasticRate = l.switchStrain / (0.1 * seconds);
    l.plasticRate = (fractureStrain - l.switchStrain) / (0.9 * seconds - 2.0);
    l.rowsAfterBreak = 40;
    l.missingForceEvery = missingEvery;
    l.missingStretchEvery = missingEvery ? missingEvery + 3 : 0;
    return l;
}

TestRows firstRows(TestRows rows, int n)
{
    rows.force.resize(n);
    rows.stretch.resize(n);
    rows.forceExt.resize(n);
    return rows;
}

TestRows simulatorRows()
{
    const BenchModel model(true);
    TestRows rows;
    rows.force.reserve(Rows);
    rows.stretch.reserve(Rows);
    for (int k = 0; k < Rows; ++k) {
        const BenchModel::Sample s = model.sampleAt(k * TestRows::SlotSeconds);
        rows.force.append(SensorCalibration::KohdistusArvo
                          - s.forceRaw * SensorCalibration::Kulmakerroin * SensorCalibration::InternalKerroin);
        rows.stretch.append((s.stretchRaw - SensorCalibration::StretchSensorZeropoint) / 116.38);
    }
    rows.forceExt.fill(SyntheticCurve::NaN, Rows);
    return rows;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void print(const char *name, const std::vector<double> &ms, int rows)
{
    std::printf("%-44s %8d rows  min %7.1f  median %7.1f  max %7.1f ms\n", name, rows,
                *std::min_element(ms.begin(), ms.end()), median(ms),
                *std::max_element(ms.begin(), ms.end()));
}
}

int main()
{
    const Specimen specimen = wire();
    const double s0 = specimen.crossSection();
    const SyntheticCurve::Sensors sensors;
    const double aluFracture = SyntheticCurve::aluminium().fractureStrain;
    const double steelFracture = SyntheticCurve::mildSteel().fractureStrain;

    std::vector<Case> cases;
    cases.emplace_back("slow pull, continuous yielding",
                       SyntheticCurve(SyntheticCurve::aluminium(), eightHours(aluFracture, 0), sensors).rows(s0, 200),
                       specimen);
    cases.emplace_back("slow pull, upper and lower yield point",
                       SyntheticCurve(SyntheticCurve::mildSteel(), eightHours(steelFracture, 0), sensors).rows(s0, 200),
                       specimen);
    cases.emplace_back("slow pull, every 10th reading missing",
                       SyntheticCurve(SyntheticCurve::aluminium(), eightHours(aluFracture, 10), sensors).rows(s0, 200),
                       specimen);
    // Stopped before the fracture: no break limits the rows.
    cases.emplace_back("slow pull, no break",
                       firstRows(SyntheticCurve(SyntheticCurve::aluminium(), eightHours(aluFracture * 0.9, 0), sensors)
                                     .rows(s0, 200),
                                 Rows),
                       specimen);
    Specimen rod;
    rod.d0 = 4;
    rod.gaugeLength = 50;
    cases.emplace_back("bench simulator, 240 pulls (first break ends)", simulatorRows(), rod);

    for (int round = 0; round < Rounds; ++round) {
        for (Case &c : cases) {
            QElapsedTimer clock;
            clock.start();
            c.results = ResultCalculator::compute(c.rows, c.specimen);
            c.millis.push_back(clock.nsecsElapsed() / 1e6);
            QElapsedTimer snapshotClock;
            snapshotClock.start();
            c.snapshotResults = ResultCalculator::compute(c.snapshot, c.specimen);
            c.snapshotMillis.push_back(snapshotClock.nsecsElapsed() / 1e6);
        }
    }
    std::printf("results of eight-hour tests, %d interleaved runs each:\n", Rounds);
    bool sane = true;
    for (const Case &c : cases) {
        print(c.name, c.millis, c.rows.size());
        print("  the same from the recording's columns", c.snapshotMillis, c.snapshot.size());
        // While recording, the window's results wait in proportion to that cost.
        const double waitMs =
            std::max(double(LiveResults::RecomputeMs), median(c.snapshotMillis) / LiveResults::LiveComputeShare);
        std::printf("%44s live at this length, no break yet: every %.1f s (%.1f %% of a core)\n", "",
                    waitMs / 1000.0, 100.0 * LiveResults::LiveComputeShare);
        QString summary;
        for (TestResults::Quantity q : {TestResults::Quantity::Rm, TestResults::Quantity::Rp,
                                        TestResults::Quantity::E, TestResults::Quantity::At}) {
            const bool number = c.results.value(q).isDetermined();
            summary += QStringLiteral(" %1 %2%3").arg(c.results.label(q), c.results.displayText(q),
                                                      number ? QStringLiteral(" ") + TestResults::unit(q) : QString());
        }
        std::printf("%44s%s\n", "", qPrintable(summary));
        sane = sane && c.results.rmMPa.isDetermined() && c.snapshotResults == c.results;
    }

    // What handing the whole series to the worker once a second would cost the
    // GUI thread (the copy the next appended row forces): the reason the
    // worker keeps its own rows and gets only the new ones.
    std::vector<double> copies;
    for (int round = 0; round < Rounds; ++round) {
        TestRows live = cases.front().rows;
        QElapsedTimer clock;
        clock.start();
        const TestRows snapshot = live;
        live.force.append(0.0);
        live.stretch.append(0.0);
        copies.push_back(clock.nsecsElapsed() / 1e6);
    }
    print("whole-series copy per second (not done)", copies, cases.front().rows.size());
    return sane ? 0 : 1;
}
