/*
 * Decides which rule applies to a quantity, how a value is rounded and judged, and when two
 * methods count as equal. The rules run parallel to TestResults::all(): the constructor fills them
 * in that order and rule() finds them by position, so code that edits the list must keep its order
 * and length. A verdict is taken on the value from reported(), so it agrees with the rounded
 * number. NaN marks an unset number, which the comparisons have to allow for.
 */
#include "testmethod.h"

#include "resultsettings.h"

#include <cmath>

namespace {

// Gives -1 for a quantity that all() does not list, which is no valid index for rule().
int indexOf(TestResults::Quantity q)
{
    return TestResults::all().indexOf(q);
}

// NaN is unequal even to itself, so with a plain == a method with unset speeds would differ from
// its own copy.
bool sameNumber(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

// Compares shape and dimensions; the specimen's id is left out and makes no difference.
bool sameSpecimen(const Specimen &a, const Specimen &b)
{
    return a.shape == b.shape && sameNumber(a.d0, b.d0) && sameNumber(a.a0, b.a0)
           && sameNumber(a.b0, b.b0) && sameNumber(a.outerDiameter, b.outerDiameter)
           && sameNumber(a.wall, b.wall) && sameNumber(a.gaugeLength, b.gaugeLength);
}

}

TestMethod::TestMethod()
{
    for (TestResults::Quantity q : TestResults::all())
        rules << ResultRule::standard(q);
}

TestMethod TestMethod::fromResultSettings(const QString &name, const ResultSettings &settings)
{
    // What is not set below keeps its default: standard rules, id and version 0, no proportional
    // L0.
    TestMethod method;
    method.name = name;
    method.options = settings.options;
    method.stopAtBreak = settings.stopAtBreak;
    method.reportLab = settings.labName;
    return method;
}

const ResultRule &TestMethod::rule(TestResults::Quantity q) const
{
    return rules.at(indexOf(q));
}

ResultRule &TestMethod::rule(TestResults::Quantity q)
{
    return rules[indexOf(q)];
}

QString TestMethod::resultKey(TestResults::Quantity q) const
{
    // The empty results object serves only to build the name, and needs the offset first because
    // the name depends on it.
    TestResults results;
    results.proofOffsetPercent = options.proofOffsetPercent;
    return results.key(q);
}

QString TestMethod::resultLabel(TestResults::Quantity q) const
{
    TestResults results;
    results.proofOffsetPercent = options.proofOffsetPercent;
    return results.label(q);
}

QString TestMethod::standardText() const
{
    if (standard.isEmpty() || methodLabel.isEmpty())
        return standard + methodLabel;
    return standard + QStringLiteral(", ") + methodLabel;
}

Specimen TestMethod::evaluated(const Specimen &specimen) const
{
    Specimen result = specimen;
    const double s0 = specimen.crossSection();
    // With k = 5.65 and S0 = 100 mm², L0 becomes 5.65 · 10 = 56.5 mm. An unset k is NaN and fails
    // the first test, leaving L0 as it was.
    if (std::isfinite(proportionalK) && proportionalK > 0 && std::isfinite(s0))
        result.gaugeLength = proportionalK * std::sqrt(s0);
    return result;
}

double TestMethod::reported(TestResults::Quantity q, double value) const
{
    return rule(q).rounded(value);
}

// Under a rule that rounds to whole numbers, 354.6 is judged as 355.
TestMethod::Verdict TestMethod::judge(TestResults::Quantity q, const ResultValue &value) const
{
    const AcceptanceLimit &limit = rule(q).limit;
    if (!limit.isSet())
        return Verdict::None;
    // A result the test could not give cannot show that the limit is kept.
    return value.isDetermined() && limit.accepts(reported(q, value.value())) ? Verdict::Pass
                                                                             : Verdict::Fail;
}

TestMethod::Verdict TestMethod::judge(const TestResults &results) const
{
    // One failure decides at once, while a pass needs at least one limit that is set; quantities
    // without a limit leave the verdict alone.
    Verdict verdict = Verdict::None;
    for (TestResults::Quantity q : TestResults::all()) {
        const Verdict one = judge(q, results.value(q));
        if (one == Verdict::Fail)
            return Verdict::Fail;
        if (one == Verdict::Pass)
            verdict = Verdict::Pass;
    }
    return verdict;
}

bool TestMethod::hasLimits() const
{
    for (const ResultRule &r : rules) {
        if (r.limit.isSet())
            return true;
    }
    return false;
}

// Id, version and lock count too, so two versions with the same content are unequal. A new field
// needs its own comparison here, or a change to it goes unnoticed.
bool TestMethod::operator==(const TestMethod &other) const
{
    const ResultOptions &o = options;
    const ResultOptions &p = other.options;
    return id == other.id && version == other.version && locked == other.locked
           && name == other.name && standard == other.standard
           && methodLabel == other.methodLabel && sameSpecimen(nominal, other.nominal)
           && sameNumber(proportionalK, other.proportionalK)
           && sameNumber(parallelLengthMm, other.parallelLengthMm)
           && measuredDimensionsRequired == other.measuredDimensionsRequired
           && sameNumber(o.proofOffsetPercent, p.proofOffsetPercent)
           && sameNumber(o.elasticLowerMPa, p.elasticLowerMPa)
           && sameNumber(o.elasticUpperMPa, p.elasticUpperMPa)
           && sameNumber(o.breakDropPercent, p.breakDropPercent)
           && sameNumber(o.breakMinimumForceN, p.breakMinimumForceN)
           && stopAtBreak == other.stopAtBreak
           && sameNumber(elasticSpeedMmPerMin, other.elasticSpeedMmPerMin)
           && sameNumber(plasticSpeedMmPerMin, other.plasticSpeedMmPerMin)
           && rules == other.rules && requiredCount == other.requiredCount
           && reportLab == other.reportLab && reportTitle == other.reportTitle
           && reportNotes == other.reportNotes;
}
