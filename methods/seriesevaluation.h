#ifndef SERIESEVALUATION_H
#define SERIESEVALUATION_H

#include "quantitystatistics.h"
#include "seriesmember.h"
#include "testmethod.h"

#include <QHash>
#include <QVector>

// A series judged: each specimen against the limits of the method version it
// ran under, the statistics of every result over the valid specimens with
// results, and the series' verdict. A specimen marked invalid, or one without
// results yet, counts nowhere.
class SeriesEvaluation
{
public:
    // `versions` holds the method's versions by number; `current` is the one
    // the series now runs under, whose required count applies.
    SeriesEvaluation(const QVector<SeriesMember> &members, const QHash<int, TestMethod> &versions,
                     const TestMethod &current);

    const QVector<SeriesMember> &members() const { return m_members; }
    const TestMethod &current() const { return m_current; }
    TestMethod::Verdict verdict(int memberIndex) const { return m_verdicts.at(memberIndex); }
    const QuantityStatistics &statistics(TestResults::Quantity q) const;
    // Valid specimens with results.
    int counted() const { return m_counted; }
    // Fail when a counted specimen fails or fewer than the required count are
    // there; None when the method sets neither limits nor a count.
    TestMethod::Verdict verdict() const { return m_verdict; }
    // The method version a member was judged with: its own version of the
    // series' method, else the current one.
    const TestMethod &methodOf(int memberIndex) const;

    static QString verdictName(TestMethod::Verdict verdict); // "pass", "fail", ""

private:
    QVector<SeriesMember> m_members;
    QHash<int, TestMethod> m_versions;
    TestMethod m_current;
    QVector<TestMethod::Verdict> m_verdicts;
    QVector<QuantityStatistics> m_statistics; // in the order of TestResults::all()
    int m_counted = 0;
    TestMethod::Verdict m_verdict = TestMethod::Verdict::None;
};

#endif
