#ifndef RESULTCALCULATOR_H
#define RESULTCALCULATOR_H

#include "resultoptions.h"
#include "testresults.h"

struct RowsSnapshot;
struct Specimen;
struct TestRows;

// Tensile test results from a test's rows and its specimen, as pure functions:
// no state, no Qt widgets, no database, safe to call from any thread.
//
// Strain is the extension over L0, counted from the corrected origin (where
// the elastic line meets zero force) once E is known, from the first row with
// both values otherwise; stress is the force over S0. The test ends at the break (see BreakDetector);
// rows after it do not count.
class ResultCalculator
{
public:
    static TestResults compute(const TestRows &rows, const Specimen &specimen,
                               const ResultOptions &options = ResultOptions());
    // The same from a recording's rows so far, read where they lie.
    static TestResults compute(const RowsSnapshot &rows, const Specimen &specimen,
                               const ResultOptions &options = ResultOptions());

    // Fewer valid rows than this make no test.
    static constexpr int MinimumRows = 10;
    // Fewer rows than this in the elastic part give no E.
    static constexpr int MinimumElasticRows = 10;
    // An E fitted over fewer stretch counts than this carries a warning.
    static constexpr double MinimumElasticCounts = 50;
    // A fall of the force by this share of the peak after the peak marks an
    // upper yield point; a rise by this share ends a valley of yielding.
    static constexpr double YieldDropFraction = 0.005;
    // A fall of the force between two rows by this share of Fm belongs to the
    // fracture itself; the row before the first such fall is the break.
    static constexpr double FractureStepFraction = 0.02;
};

#endif
