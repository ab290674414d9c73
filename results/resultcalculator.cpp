#include "resultcalculator.h"

#include "breakdetector.h"
#include "curvepoints.h"
#include "linearfit.h"
#include "medianbits.h"
#include "resultnumber.h"
#include "rowssnapshot.h"
#include "specimen.h"
#include "testrecord.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Elastic windows tried automatically, as shares of the reference stress (ReH,
// or Rp once known): each spans WindowWidth, their lower edges step from
// FirstWindowStart to LastWindowStart. The steepest straight one wins: a toe
// at the start and plasticity at the top both make a window flatter.
constexpr double WindowWidth = 0.40;
constexpr double FirstWindowStart = 0.05;
constexpr double LastWindowStart = 0.30;
constexpr double WindowStep = 0.025;
// The two halves of an elastic window may differ in slope by this share.
constexpr double LinearityTolerance = 0.10;
// Rows added to the elastic window must lie on its line within this many
// standard errors of their mean.
constexpr double WidenSignificance = 3.0;
// A yield drop must stand out of the noise by this many standard deviations.
constexpr double YieldDropNoiseFactor = 6.0;
// The force stays above this share of ReH while the specimen yields.
constexpr double MinimumYieldShare = 0.5;
// Rows whose plastic extension lies within this share of the offset around
// the offset line are fitted to find where the curve crosses it.
constexpr double ProofBandFraction = 0.25;

bool positive(double v)
{
    return std::isfinite(v) && v > 0;
}

// Elastic line fitted as extension = offset + compliance · force (force is the
// far finer reading, so it is the regressor). mm and N.
struct ElasticLine
{
    double compliance = NaN; // mm/N
    double offset = NaN;     // mm, extension of the line at zero force
    double lowerForce = NaN; // N, range of the fit
    double upperForce = NaN;
    int lastIndex = -1; // last curve point inside the fit
    QString failure;    // why there is no line

    bool valid() const { return failure.isEmpty(); }
};

class Computation
{
    // The remarks belong to the results, whatever class finds them.
    Q_DECLARE_TR_FUNCTIONS(ResultCalculator)

public:
    Computation(CurvePoints points, const Specimen &specimen, const ResultOptions &options)
        : m_points(std::move(points)), m_options(options), m_s0(specimen.crossSection()),
          m_l0(positive(specimen.gaugeLength) ? specimen.gaugeLength : NaN)
    {
    }

    TestResults run();

private:
    void findBreak();
    void findUpperYield();
    void findMaximum();
    double forceNoise() const; // N, standard deviation of the readings
    ElasticLine fitElasticLine();
    ElasticLine fitBetween(double lowerForce, double upperForce, bool checkLinearity) const;
    ElasticLine steepestWindow(double referenceForce) const;
    ElasticLine widened(const ElasticLine &line, double referenceForce) const;
    int firstIndexAtForce(double force) const;
    int lastIndexAtForce(double force) const;
    double proofForce(const ElasticLine &line, QString *failure) const;
    QString elasticNote(const ElasticLine &line) const;
    double stretchStepMm() const;
    static ResultValue plasticElongation(double percent, const QString &note);

    double strainPercent(int index) const { return 100.0 * m_points.extension[index] / m_l0; }
    void setAllNotDetermined(const QString &reason);

    CurvePoints m_points;
    ResultOptions m_options;
    double m_s0;
    double m_l0;
    TestResults m_results;

    int m_end = 0;            // points [0, m_end) belong to the test
    int m_breakIndex = -1;    // last point that carried the load
    QString m_noBreakReason;
    int m_yieldPeak = -1;     // ReH
    int m_yieldDrop = -1;     // first point clearly below it
    double m_lowerYieldForce = NaN;
    int m_lowerYield = -1;    // ReL
    int m_maxIndex = -1;      // Fm
    // The running maximum of the force over the loading branch, as the
    // points where it rises and the force it rises to: a few thousand steps
    // of the readings' resolution, not a value per row.
    QVector<int> m_riseIndex;
    QVector<double> m_riseForce;
    int m_loadingEnd = 0; // one after the loading branch's last point
};

TestResults Computation::run()
{
    m_results.s0 = m_s0;
    m_results.l0 = m_l0;
    m_results.proofOffsetPercent = m_options.proofOffsetPercent;
    m_results.elasticBoundsSet = m_options.hasElasticBounds();
    m_results.validRows = m_points.size();

    if (m_points.size() < ResultCalculator::MinimumRows) {
        setAllNotDetermined(tr("too few rows with both force and stretch (%1, at least %2 needed)")
                                .arg(m_points.size())
                                .arg(ResultCalculator::MinimumRows));
        return m_results;
    }

    findBreak();
    findUpperYield();
    findMaximum();

    const double fm = m_points.force[m_maxIndex];
    m_results.fmN = ResultValue::of(fm);
    m_results.fmRow = m_points.row[m_maxIndex];

    const bool haveS0 = positive(m_s0);
    const bool haveL0 = std::isfinite(m_l0);
    const QString noS0 = tr("no cross-section S0: the specimen's dimensions are missing");
    const QString noL0 = tr("no gauge length L0");

    if (haveS0) {
        m_results.rmMPa = ResultValue::of(fm / m_s0);
        if (m_yieldPeak >= 0) {
            m_results.rehMPa = ResultValue::of(m_points.force[m_yieldPeak] / m_s0);
            m_results.relMPa = ResultValue::of(m_lowerYieldForce / m_s0);
            m_results.rehRow = m_points.row[m_yieldPeak];
            m_results.relRow = m_points.row[m_lowerYield];
        } else {
            const QString reason =
                tr("no drop of the force at yielding: the curve yields continuously");
            m_results.rehMPa = ResultValue::notPresent(reason);
            m_results.relMPa = ResultValue::notPresent(reason);
        }
    } else {
        m_results.rmMPa = m_results.rehMPa = m_results.relMPa = ResultValue::notDetermined(noS0);
    }

    // E and what needs it.
    QString noE;
    ElasticLine line;
    if (!haveS0)
        noE = noS0;
    else if (!haveL0)
        noE = noL0;
    else {
        line = fitElasticLine();
        noE = line.failure;
    }

    // The slack taken up before the specimen carries the load is no
    // elongation: with an elastic line, it starts where the line meets zero force.
    if (noE.isEmpty())
        m_results.originMm = line.offset;
    const double origin = noE.isEmpty() ? line.offset : 0.0;
    const QString fromOrigin =
        noE.isEmpty() ? tr("from the corrected origin, %1 mm after the first row").arg(ResultNumber::text(line.offset, 3))
                      : QString();
    auto elongation = [&](int index) {
        return ResultValue::of(100.0 * (m_points.extension[index] - origin) / m_l0, fromOrigin);
    };

    if (haveL0)
        m_results.agtPercent = elongation(m_maxIndex);
    else
        m_results.agtPercent = ResultValue::notDetermined(noL0);

    if (m_breakIndex >= 0) {
        m_results.breakForceN = ResultValue::of(m_points.force[m_breakIndex]);
        m_results.breakRow = ResultValue::of(m_points.row[m_breakIndex]);
        m_results.atPercent = haveL0 ? elongation(m_breakIndex) : ResultValue::notDetermined(noL0);
    } else {
        m_results.breakForceN = m_results.breakRow = m_results.atPercent =
            ResultValue::notDetermined(m_noBreakReason);
    }

    if (!noE.isEmpty()) {
        const QString needsE = tr("no modulus E: %1").arg(noE);
        m_results.eGPa = ResultValue::notDetermined(noE);
        m_results.rpMPa = ResultValue::notDetermined(needsE);
        m_results.agPercent = ResultValue::notDetermined(needsE);
        m_results.aPercent = m_breakIndex >= 0 ? ResultValue::notDetermined(needsE)
                                               : m_results.atPercent;
        return m_results;
    }

    // N/mm² per mm/mm from mm per N.
    const double eMPa = m_l0 / (line.compliance * m_s0);
    m_results.eGPa = ResultValue::of(eMPa / 1000.0, elasticNote(line));
    m_results.elasticLowerMPa = line.lowerForce / m_s0;
    m_results.elasticUpperMPa = line.upperForce / m_s0;

    QString noRp;
    const double rpForce = proofForce(line, &noRp);
    m_results.rpMPa = noRp.isEmpty() ? ResultValue::of(rpForce / m_s0)
                                     : ResultValue::notDetermined(noRp);

    m_results.agPercent = plasticElongation(m_results.agtPercent.value() - 100.0 * fm / m_s0 / eMPa, fromOrigin);
    if (m_breakIndex >= 0) {
        const double fractureStress = m_points.force[m_breakIndex] / m_s0;
        m_results.aPercent = plasticElongation(m_results.atPercent.value() - 100.0 * fractureStress / eMPa, fromOrigin);
    } else {
        m_results.aPercent = m_results.atPercent;
    }
    return m_results;
}

void Computation::setAllNotDetermined(const QString &reason)
{
    for (TestResults::Quantity q : TestResults::all())
        m_results.value(q) = ResultValue::notDetermined(reason);
}

void Computation::findBreak()
{
    const int n = m_points.size();
    const double *force = m_points.force.constData();
    const bool limitsValid = m_options.breakDropPercent > 0 && m_options.breakDropPercent < 100
                             && std::isfinite(m_options.breakMinimumForceN);
    m_end = n;
    if (!limitsValid) {
        m_noBreakReason = tr("the break limits are not valid (%1 % of Fm, %2 N)")
                              .arg(ResultNumber::shortest(m_options.breakDropPercent),
                                   ResultNumber::shortest(m_options.breakMinimumForceN));
        return;
    }
    BreakDetector detector(m_options.breakDropPercent, m_options.breakMinimumForceN);
    int detected = -1;
    for (int i = 0; i < n; ++i) {
        if (detector.add(force[i])) {
            detected = i;
            break;
        }
    }
    if (detected < 0) {
        m_noBreakReason =
            detector.armed()
                ? tr("no break: the force did not fall below %1 % of Fm")
                      .arg(ResultNumber::shortest(m_options.breakDropPercent))
                : tr("no break: the force did not pass the minimum of %1 N")
                      .arg(ResultNumber::shortest(m_options.breakMinimumForceN));
        return;
    }
    m_end = detected;
    m_results.breakDetectedRow = m_points.row[detected];
    // Walk back over the fracture's own steep fall to the last row that carried the load.
    const double step = ResultCalculator::FractureStepFraction * detector.maxForce();
    int last = detected - 1;
    while (last > 0 && force[last - 1] - force[last] > step)
        --last;
    m_breakIndex = std::max(last, 0);
    m_end = m_breakIndex + 1;
}

void Computation::findUpperYield()
{
    const double *force = m_points.force.constData();
    double highest = -HUGE_VAL;
    for (int i = 0; i < m_end; ++i)
        highest = std::max(highest, force[i]);
    // Grips settling at small forces are no yield point.
    const double armForce = 0.1 * highest;
    const double noise = forceNoise();

    double runMax = -HUGE_VAL;
    int peak = -1;
    int drop = -1;
    for (int i = 0; i < m_end; ++i) {
        if (force[i] > runMax) {
            runMax = force[i];
            peak = i;
        } else if (runMax >= armForce
                   && force[i] < runMax - std::max(ResultCalculator::YieldDropFraction * runMax,
                                                   YieldDropNoiseFactor * noise)) {
            drop = i;
            break;
        }
    }
    if (drop < 0)
        return;

    const double peakForce = force[peak];
    const double hysteresis = std::max(ResultCalculator::YieldDropFraction * peakForce,
                                       YieldDropNoiseFactor * noise);
    // The yield phenomenon ends where the force passes ReH again or, when it
    // never does, at the highest force after the drop.
    int end = -1;
    int highestAfter = drop;
    double highestForceAfter = force[drop];
    for (int i = drop; i < m_end; ++i) {
        if (force[i] > peakForce) {
            end = i;
            break;
        }
        if (force[i] > highestForceAfter) {
            highestForceAfter = force[i];
            highestAfter = i;
        }
    }
    if (end < 0)
        end = highestAfter;

    // Valleys of the force between ReH and that end, each closed by a rise.
    QVector<int> valleys;
    bool falling = true;
    int low = drop;
    double high = -HUGE_VAL;
    for (int i = drop; i <= end; ++i) {
        const double f = force[i];
        // Yielding holds the force near ReH; a fall to half of it is a fracture.
        if (f < MinimumYieldShare * peakForce)
            return;
        if (falling) {
            if (f < force[low]) {
                low = i;
            } else if (f > force[low] + hysteresis) {
                valleys.append(low);
                falling = false;
                high = f;
            }
        } else if (f > high) {
            high = f;
        } else if (f < high - hysteresis) {
            falling = true;
            low = i;
        }
    }
    // A fall without a rise after it is necking, not yielding.
    if (valleys.isEmpty())
        return;

    m_yieldPeak = peak;
    m_yieldDrop = drop;
    // The first valley is the initial transient unless it is the only one.
    auto lower = [force](int a, int b) { return force[a] < force[b]; };
    m_lowerYield = valleys.size() > 1 ? *std::min_element(valleys.begin() + 1, valleys.end(), lower)
                                      : valleys.first();
    m_lowerYieldForce = force[m_lowerYield];
}

double Computation::forceNoise() const
{
    // Second differences cancel the curve's own slope; their median over the
    // test is the readings' noise, not the few steps of yielding or fracture.
    if (m_end < 3)
        return 0.0;
    const int count = m_end - 2;
    // As bits: those of magnitudes are in the numbers' order.
    std::unique_ptr<uint64_t[]> second(new uint64_t[size_t(count)]);
    const double *force = m_points.force.constData();
    for (int i = 1; i + 1 < m_end; ++i) {
        const double magnitude = std::abs(force[i + 1] - 2 * force[i] + force[i - 1]);
        std::memcpy(&second[size_t(i - 1)], &magnitude, sizeof magnitude);
    }
    const uint64_t bits = MedianBits::of(second.get(), count);
    double median;
    std::memcpy(&median, &bits, sizeof median);
    // For white noise of deviation s the second difference has deviation
    // s·√6, and the median of its magnitude is 0.6745 of that.
    return median / (0.6745 * std::sqrt(6.0));
}

void Computation::findMaximum()
{
    const double *force = m_points.force.constData();
    // With an upper yield point Fm is the highest force after yielding began.
    const int from = m_yieldPeak >= 0 ? m_yieldDrop : 0;
    int best = from;
    double bestForce = force[from];
    for (int i = from; i < m_end; ++i) {
        if (force[i] > bestForce) {
            bestForce = force[i];
            best = i;
        }
    }
    m_maxIndex = best;
}

ElasticLine Computation::fitElasticLine()
{
    // The elastic part lies before ReH, or before Fm.
    const int top = m_yieldPeak >= 0 ? m_yieldPeak : m_maxIndex;
    m_loadingEnd = top + 1;
    const double *force = m_points.force.constData();
    double runMax = -HUGE_VAL;
    for (int i = 0; i <= top; ++i) {
        if (force[i] > runMax) {
            runMax = force[i];
            m_riseIndex.append(i);
            m_riseForce.append(runMax);
        }
    }

    if (m_options.hasElasticBounds())
        return fitBetween(m_options.elasticLowerMPa * m_s0, m_options.elasticUpperMPa * m_s0, false);

    if (m_yieldPeak >= 0)
        return steepestWindow(m_points.force[m_yieldPeak]);

    // Rp is not known before E: start from Fm, then once more from the Rp it gives.
    ElasticLine line = steepestWindow(m_points.force[m_maxIndex]);
    if (!line.valid())
        return line;
    QString noRp;
    const double rp = proofForce(line, &noRp);
    if (noRp.isEmpty()) {
        const ElasticLine refined = steepestWindow(rp);
        if (refined.valid())
            return refined;
    }
    return line;
}

ElasticLine Computation::fitBetween(double lowerForce, double upperForce, bool checkLinearity) const
{
    ElasticLine line;
    line.lowerForce = lowerForce;
    line.upperForce = upperForce;
    const int first = firstIndexAtForce(lowerForce);
    const int last = lastIndexAtForce(upperForce);
    const int count = last - first + 1;
    if (count < ResultCalculator::MinimumElasticRows) {
        line.failure = tr("fewer than %1 rows between %2 and %3 MPa in the elastic part")
                           .arg(ResultCalculator::MinimumElasticRows)
                           .arg(ResultNumber::text(lowerForce / m_s0, 1), ResultNumber::text(upperForce / m_s0, 1));
        return line;
    }
    const double *force = m_points.force.constData();
    const double *extension = m_points.extension.constData();
    const LinearFit fit = LinearFit::over(force, extension, first, last);
    if (!fit.valid || !(fit.slope > 0)) {
        line.failure = tr("no rising elastic line between %1 and %2 MPa")
                           .arg(ResultNumber::text(lowerForce / m_s0, 1), ResultNumber::text(upperForce / m_s0, 1));
        return line;
    }
    if (checkLinearity) {
        const double middle = 0.5 * (lowerForce + upperForce);
        const int split = std::clamp(lastIndexAtForce(middle) + 1, first, last + 1);
        // Both halves need rows of their own: rows bunched at one end of the
        // range say nothing about the straightness of the rest.
        const int half = ResultCalculator::MinimumElasticRows / 2;
        if (split - first < half || last - split + 1 < half) {
            line.failure = tr("fewer than %1 rows in each half of %2 to %3 MPa in the elastic part")
                               .arg(half)
                               .arg(ResultNumber::text(lowerForce / m_s0, 1), ResultNumber::text(upperForce / m_s0, 1));
            return line;
        }
        const LinearFit lower = LinearFit::over(force, extension, first, split - 1);
        const LinearFit upper = LinearFit::over(force, extension, split, last);
        if (!lower.valid || !upper.valid
            || std::abs(upper.slope - lower.slope) > LinearityTolerance * fit.slope) {
            line.failure = tr("no straight elastic part in the curve");
            return line;
        }
    }
    line.compliance = fit.slope;
    line.offset = fit.intercept;
    line.lastIndex = last;
    return line;
}

// The running maximum rises monotonically, so a force range is one run of points.
int Computation::firstIndexAtForce(double force) const
{
    const int rise = int(std::lower_bound(m_riseForce.constBegin(), m_riseForce.constEnd(), force)
                         - m_riseForce.constBegin());
    return rise < m_riseIndex.size() ? m_riseIndex[rise] : m_loadingEnd;
}

int Computation::lastIndexAtForce(double force) const
{
    const int rise = int(std::upper_bound(m_riseForce.constBegin(), m_riseForce.constEnd(), force)
                         - m_riseForce.constBegin());
    return (rise < m_riseIndex.size() ? m_riseIndex[rise] : m_loadingEnd) - 1;
}

ElasticLine Computation::widened(const ElasticLine &line, double referenceForce) const
{
    // Every reading the elastic line explains makes E sharper: widen the
    // window step by step while the rows of each new step lie on the line
    // within their own noise, mean residual against its standard error.
    const double *force = m_points.force.constData();
    const double *extension = m_points.extension.constData();
    const double step = WindowStep * referenceForce;
    ElasticLine current = line;
    auto residual = [&](const ElasticLine &l, int i) {
        return extension[i] - l.offset - l.compliance * force[i];
    };
    auto spread = [&](const ElasticLine &l) {
        const int first = firstIndexAtForce(l.lowerForce);
        double sum = 0;
        for (int i = first; i <= l.lastIndex; ++i)
            sum += residual(l, i) * residual(l, i);
        return std::sqrt(sum / std::max(1, l.lastIndex - first - 1));
    };
    auto onLine = [&](const ElasticLine &l, int first, int last) {
        const int n = last - first + 1;
        if (n < ResultCalculator::MinimumElasticRows / 2)
            return false;
        double sum = 0;
        for (int i = first; i <= last; ++i)
            sum += residual(l, i);
        return std::abs(sum / n) <= WidenSignificance * spread(l) / std::sqrt(double(n));
    };
    const double top = m_riseForce.isEmpty() ? 0.0 : m_riseForce.last();
    for (;;) {
        const double upper = current.upperForce + step;
        if (upper > top)
            break;
        if (!onLine(current, current.lastIndex + 1, lastIndexAtForce(upper)))
            break;
        const ElasticLine wider = fitBetween(current.lowerForce, upper, false);
        if (!wider.valid())
            break;
        current = wider;
    }
    for (;;) {
        const double lower = current.lowerForce - step;
        if (lower < 0)
            break;
        if (!onLine(current, firstIndexAtForce(lower), firstIndexAtForce(current.lowerForce) - 1))
            break;
        const ElasticLine wider = fitBetween(lower, current.upperForce, false);
        if (!wider.valid())
            break;
        current = wider;
    }
    return current;
}

ElasticLine Computation::steepestWindow(double referenceForce) const
{
    ElasticLine best;
    bool haveBest = false;
    ElasticLine firstFailure;
    const int steps = int(std::lround((LastWindowStart - FirstWindowStart) / WindowStep));
    for (int k = 0; k <= steps; ++k) {
        const double start = FirstWindowStart + k * WindowStep;
        const ElasticLine line =
            fitBetween(start * referenceForce, (start + WindowWidth) * referenceForce, true);
        if (!line.valid()) {
            if (firstFailure.failure.isEmpty())
                firstFailure = line;
            continue;
        }
        if (!haveBest || line.compliance < best.compliance) {
            best = line;
            haveBest = true;
        }
    }
    return haveBest ? widened(best, referenceForce) : firstFailure;
}

double Computation::proofForce(const ElasticLine &line, QString *failure) const
{
    failure->clear();
    if (!(m_options.proofOffsetPercent > 0)) {
        *failure = tr("no proof offset set");
        return NaN;
    }
    const double offsetMm = m_options.proofOffsetPercent / 100.0 * m_l0;
    const double *force = m_points.force.constData();
    const double *extension = m_points.extension.constData();
    // Plastic extension beyond the offset: negative before the crossing.
    auto beyond = [&](int i) { return extension[i] - line.offset - line.compliance * force[i] - offsetMm; };

    int cross = -1;
    for (int i = std::max(line.lastIndex, 1); i <= m_maxIndex; ++i) {
        if (beyond(i) >= 0) {
            cross = i;
            break;
        }
    }
    if (cross < 0) {
        *failure = tr("the plastic extension does not reach %1 % before Fm")
                       .arg(ResultNumber::shortest(m_options.proofOffsetPercent));
        return NaN;
    }

    // Fit the force against the plastic extension over the rows near the
    // crossing, so one reading's noise does not decide Rp.
    const double band = ProofBandFraction * offsetMm;
    int first = cross;
    while (first - 1 > line.lastIndex && std::abs(beyond(first - 1)) <= band)
        --first;
    int last = cross;
    while (last + 1 <= m_maxIndex && std::abs(beyond(last + 1)) <= band)
        ++last;
    if (last - first + 1 >= 4) {
        QVector<double> plastic(last - first + 1);
        for (int i = first; i <= last; ++i)
            plastic[i - first] = beyond(i);
        const LinearFit fit = LinearFit::over(plastic.constData(), force + first, 0, last - first);
        if (fit.valid)
            return fit.intercept;
    }
    const double g0 = beyond(cross - 1);
    const double g1 = beyond(cross);
    const double share = g1 > g0 ? -g0 / (g1 - g0) : 1.0;
    return force[cross - 1] + share * (force[cross] - force[cross - 1]);
}

QString Computation::elasticNote(const ElasticLine &line) const
{
    QStringList notes;
    if (!m_options.hasElasticBounds()
        && (std::isfinite(m_options.elasticLowerMPa) || std::isfinite(m_options.elasticUpperMPa)))
        notes << tr("the set range of E (%1 to %2 MPa) is no range: E was fitted automatically")
                     .arg(ResultNumber::text(m_options.elasticLowerMPa, 1),
                          ResultNumber::text(m_options.elasticUpperMPa, 1));
    // A reading is off by up to half a count at each end of the fit.
    const int first = firstIndexAtForce(line.lowerForce);
    const double span = std::abs(line.compliance) * (line.upperForce - line.lowerForce);
    const double counts = span / stretchStepMm();
    if (first <= line.lastIndex && counts < ResultCalculator::MinimumElasticCounts)
        notes << tr("fitted over %1 stretch counts only: uncertain by about %2 %")
                     .arg(int(std::lround(counts)))
                     .arg(ResultNumber::text(100.0 / counts, 0));
    return notes.join(QStringLiteral("; "));
}

double Computation::stretchStepMm() const
{
    // The smallest step between two distinct readings is the sensor's
    // resolution. Neighbours in time bound it; readings sorted into buckets
    // of that width then hold one or two distinct values each, and their
    // gaps are those of the sorted readings, without sorting millions of
    // them. A bucket with more falls back to the sort.
    const QVector<double> &values = m_points.extension;
    const double *value = values.constData();
    const int n = values.size();
    constexpr double Same = 1e-9;
    // Without branches: which readings differ is noise, no branch predicts it.
    double bound = HUGE_VAL;
    double low = n == 0 ? 0.0 : value[0];
    double high = low;
    for (int i = 1; i < n; ++i) {
        const double v = value[i];
        const double d = std::abs(v - value[i - 1]);
        bound = std::min(bound, d > Same ? d : HUGE_VAL);
        low = std::min(low, v);
        high = std::max(high, v);
    }
    // Gaps of neighbours all within Same leave none wider between any two.
    if (bound == HUGE_VAL)
        return HUGE_VAL;
    const double buckets = std::floor((high - low) / bound) + 1;
    if (buckets <= 2.0 * values.size() + 16) {
        // Empty while min > max; two distinct values once min < max.
        struct Bucket
        {
            double min;
            double max;
        };
        std::vector<Bucket> bucket(size_t(buckets), Bucket{HUGE_VAL, -HUGE_VAL});
        // Any rounding of the width keeps the buckets in the values' order,
        // all that the gaps need.
        const double perBucket = 1.0 / bound;
        const size_t lastBucket = bucket.size() - 1;
        bool crowded = false;
        for (int i = 0; i < n; ++i) {
            const double v = value[i];
            Bucket &b = bucket[std::min(lastBucket, size_t((v - low) * perBucket))];
            crowded |= (b.min < b.max) & (v != b.min) & (v != b.max);
            b.min = std::min(b.min, v);
            b.max = std::max(b.max, v);
        }
        if (!crowded) {
            double step = HUGE_VAL;
            double previous = NAN;
            for (const Bucket &b : bucket) {
                if (b.min > b.max)
                    continue;
                if (b.max - b.min > Same)
                    step = std::min(step, b.max - b.min);
                if (b.min - previous > Same)
                    step = std::min(step, b.min - previous);
                previous = b.max;
            }
            return step;
        }
    }
    QVector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    double step = HUGE_VAL;
    for (int i = 1; i < sorted.size(); ++i) {
        const double d = sorted[i] - sorted[i - 1];
        if (d > Same)
            step = std::min(step, d);
    }
    return step;
}

ResultValue Computation::plasticElongation(double percent, const QString &note)
{
    // The elastic share of a stiff curve can exceed the measured strain by
    // the noise; a specimen does not shorten under tension.
    if (percent < 0)
        return ResultValue::of(0.0, tr("computed as %1 %, below zero: reported as 0")
                                            .arg(ResultNumber::text(percent, 2))
                                        + QStringLiteral("; ") + note);
    return ResultValue::of(percent, note);
}

}

TestResults ResultCalculator::compute(const TestRows &rows, const Specimen &specimen,
                                      const ResultOptions &options)
{
    return Computation(CurvePoints(rows), specimen, options).run();
}

TestResults ResultCalculator::compute(const RowsSnapshot &rows, const Specimen &specimen,
                                      const ResultOptions &options)
{
    return Computation(CurvePoints(rows), specimen, options).run();
}
