// Times the results of eight-hour tests (1 440 000 rows at 20 ms) beside
// one-hour tests at the PLC's 1 ms cycle (3 600 000 rows): a slow pull to
// fracture with continuous and with discontinuous yielding, the same with a
// tenth of the readings missing, one that never breaks (every row is part of
// the test), and the bench simulator's repeating pulls (the first break ends
// the test). Each is computed from whole vectors (the archive tool, the
// report) and from a snapshot of the recording's chunked columns (the
// window's worker); runs are interleaved over the cases, both lengths and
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
constexpr int Rounds = 7;

// Eight hours at 20 ms, and an hour at 1 ms.
struct Length
{
    const char *name;
    int rows;
    double rowSeconds;
};
const Length Lengths[] = {{"8 h at 20 ms", 1440000, 0.02}, {"1 h at 1 ms", 3600000, 0.001}};

struct Case
{
    Case(const char *name, const Length &length, const TestRows &rows, const Specimen &specimen)
        : name(name), length(length), rows(rows), specimen(specimen), snapshot(recordedRows(rows))
    {
    }

    const char *name;
    Length length;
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

SyntheticCurve::Loading slowPull(const Length &length, double fractureStrain, int missingEvery)
{
    SyntheticCurve::Loading l;
    const double seconds = length.rows * length.rowSeconds;
    l.rowSeconds = length.rowSeconds;
    l.switchStrain = 0.01;
    l.elasticRate = l.switchStrain / (0.1 * seconds);
    l.plasticRate = (fractureStrain - l.switchStrain) / (0.9 * seconds - 2.0);
    l.rowsAfterBreak = int(0.8 / length.rowSeconds);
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

TestRows simulatorRows(const Length &length)
{
    const BenchModel model(true);
    TestRows rows;
    rows.rowSeconds = length.rowSeconds;
    rows.force.reserve(length.rows);
    rows.stretch.reserve(length.rows);
    for (int k = 0; k < length.rows; ++k) {
        const BenchModel::Sample s = model.sampleAt(k * length.rowSeconds);
        rows.force.append(SensorCalibration::KohdistusArvo
                          - s.forceRaw * SensorCalibration::Kulmakerroin * SensorCalibration::InternalKerroin);
        rows.stretch.append((s.stretchRaw - SensorCalibration::StretchSensorZeropoint) / 116.38);
    }
    rows.forceExt.fill(SyntheticCurve::NaN, length.rows);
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

    Specimen rod;
    rod.d0 = 4;
    rod.gaugeLength = 50;
    std::vector<Case> cases;
    for (const Length &length : Lengths) {
        cases.emplace_back("slow pull, continuous yielding", length,
                           SyntheticCurve(SyntheticCurve::aluminium(), slowPull(length, aluFracture, 0), sensors)
                               .rows(s0, 200),
                           specimen);
        cases.emplace_back("slow pull, upper and lower yield point", length,
                           SyntheticCurve(SyntheticCurve::mildSteel(), slowPull(length, steelFracture, 0), sensors)
                               .rows(s0, 200),
                           specimen);
        cases.emplace_back("slow pull, every 10th reading missing", length,
                           SyntheticCurve(SyntheticCurve::aluminium(), slowPull(length, aluFracture, 10), sensors)
                               .rows(s0, 200),
                           specimen);
        // Stopped before the fracture: no break limits the rows.
        cases.emplace_back("slow pull, no break", length,
                           firstRows(SyntheticCurve(SyntheticCurve::aluminium(),
                                                    slowPull(length, aluFracture * 0.9, 0), sensors)
                                         .rows(s0, 200),
                                     length.rows),
                           specimen);
        cases.emplace_back("bench simulator's pulls (first break ends)", length, simulatorRows(length), rod);
    }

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
    std::printf("results of eight-hour tests at 20 ms and one-hour tests at 1 ms, %d interleaved runs each:\n",
                Rounds);
    bool sane = true;
    for (const Case &c : cases) {
        std::printf("%s, %s\n", c.name, c.length.name);
        print("  from vectors", c.millis, c.rows.size());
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
    // Each kind at 1 ms against the same at 20 ms.
    const std::size_t kinds = cases.size() / 2;
    std::printf("1 h at 1 ms against 8 h at 20 ms (medians, 2.5 times the rows):\n");
    for (std::size_t k = 0; k < kinds; ++k) {
        const Case &slow = cases[k];
        const Case &fast = cases[k + kinds];
        std::printf("  %-44s vectors %.2f x, recording's columns %.2f x\n", slow.name,
                    median(fast.millis) / median(slow.millis),
                    median(fast.snapshotMillis) / median(slow.snapshotMillis));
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
