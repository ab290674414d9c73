/*
 * Judges a series once, in the constructor; the accessors then look up what it stored. It walks
 * the members in order, judges those with results by the method methodOf() picks, collects the
 * determined values of those that count into one column per quantity, and then derives the
 * statistics and the series' verdict. Verdicts keep the order of the members and statistics that
 * of TestResults::all(), and the lookups rely on both.
 */
#include "seriesevaluation.h"

SeriesEvaluation::SeriesEvaluation(const QVector<SeriesMember> &members,
                                   const QHash<int, TestMethod> &versions,
                                   const TestMethod &current)
    : m_members(members), m_versions(versions), m_current(current)
{
    const QVector<TestResults::Quantity> quantities = TestResults::all();
    QVector<QVector<double>> values(quantities.size());
    bool anyFails = false;
    for (int i = 0; i < m_members.size(); ++i) {
        const SeriesMember &member = m_members.at(i);
        const bool counts = member.valid && member.hasResults;
        TestMethod::Verdict verdict = TestMethod::Verdict::None;
        // An invalid specimen with results still gets its own verdict, but does not reach the
        // count, the statistics or the series' verdict.
        if (member.hasResults)
            verdict = methodOf(i).judge(member.results);
        m_verdicts << verdict;
        if (!counts)
            continue;
        ++m_counted;
        anyFails = anyFails || verdict == TestMethod::Verdict::Fail;
        for (int q = 0; q < quantities.size(); ++q) {
            // Undetermined results are skipped, so a quantity's n can be below counted().
            const ResultValue &v = member.results.value(quantities.at(q));
            if (v.isDetermined())
                values[q] << v.value();
        }
    }
    for (const QVector<double> &column : values)
        m_statistics << QuantityStatistics::of(column);

    // With neither a count nor limits the verdict stays None. With 5 required and 4 counted the
    // series fails even if all 4 pass.
    const bool countSet = m_current.requiredCount > 0;
    if (!countSet && !m_current.hasLimits())
        return;
    // Limits with no specimen to keep them are not kept.
    const bool fails = anyFails || (countSet && m_counted < m_current.requiredCount)
                       || m_counted == 0;
    m_verdict = fails ? TestMethod::Verdict::Fail : TestMethod::Verdict::Pass;
}

const QuantityStatistics &SeriesEvaluation::statistics(TestResults::Quantity q) const
{
    return m_statistics.at(TestResults::all().indexOf(q));
}

const TestMethod &SeriesEvaluation::methodOf(int memberIndex) const
{
    const SeriesMember &member = m_members.at(memberIndex);
    // Version numbers are looked up only for the series' own method, as another method's version 2
    // is a different thing.
    if (member.methodId != m_current.id)
        return m_current;
    const auto it = m_versions.constFind(member.methodVersion);
    return it == m_versions.constEnd() ? m_current : *it;
}

QString SeriesEvaluation::verdictName(TestMethod::Verdict verdict)
{
    switch (verdict) {
    case TestMethod::Verdict::Pass:
        return QStringLiteral("pass");
    case TestMethod::Verdict::Fail:
        return QStringLiteral("fail");
    case TestMethod::Verdict::None:
        break;
    }
    return QString();
}
