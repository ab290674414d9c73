/*
 * Writes a finished series evaluation as one JSON object. toJson goes through the members by
 * index, since evaluation.verdict(i) uses the same index, then adds the statistics per quantity
 * and the verdict on the whole series. Each test has the same keys, with null for what is missing
 * or not judged, so a consumer need not test for absent ones.
 */
#include "seriesjson.h"

#include "resultsjson.h"

#include <QJsonArray>

#include <cmath>

namespace {
// JSON has no NaN, so the standard deviation of a single test comes out as null.
QJsonValue number(double v)
{
    return std::isfinite(v) ? QJsonValue(v) : QJsonValue();
}
}

QJsonValue SeriesJson::verdict(TestMethod::Verdict verdict)
{
    switch (verdict) {
    case TestMethod::Verdict::Pass:
        return true;
    case TestMethod::Verdict::Fail:
        return false;
    case TestMethod::Verdict::None:
        break;
    }
    return QJsonValue();
}

QJsonObject SeriesJson::statistics(const QuantityStatistics &s)
{
    return QJsonObject{{QStringLiteral("n"), s.n},
                       {QStringLiteral("mean"), number(s.mean)},
                       {QStringLiteral("sd"), number(s.sd)},
                       {QStringLiteral("cv_pct"), number(s.cvPercent)},
                       {QStringLiteral("min"), number(s.min)},
                       {QStringLiteral("max"), number(s.max)}};
}

QJsonObject SeriesJson::toJson(const QString &name, const SeriesEvaluation &evaluation)
{
    const TestMethod &method = evaluation.current();
    QJsonArray tests;
    for (int i = 0; i < evaluation.members().size(); ++i) {
        const SeriesMember &m = evaluation.members().at(i);
        // The reason is null for a valid test whatever the member holds, and a method version of 0
        // or below counts as none. An invalid test can still carry results and a verdict, though
        // it is left out of "counted".
        tests.append(QJsonObject{
            {QStringLiteral("id"), m.testId},
            {QStringLiteral("uuid"), m.uuid},
            {QStringLiteral("number"), m.number},
            {QStringLiteral("specimen"), m.specimen.id},
            {QStringLiteral("state"), m.state},
            {QStringLiteral("valid"), m.valid},
            {QStringLiteral("invalid_reason"), m.valid ? QJsonValue() : QJsonValue(m.invalidReason)},
            {QStringLiteral("method_version"),
             m.methodVersion > 0 ? QJsonValue(m.methodVersion) : QJsonValue()},
            {QStringLiteral("results"),
             m.hasResults ? QJsonValue(ResultsJson::toJson(m.results)) : QJsonValue()},
            {QStringLiteral("pass"), verdict(evaluation.verdict(i))}});
    }
    // This local hides the function of the same name, hence the SeriesJson:: qualifier in the
    // loop.
    QJsonObject statistics;
    for (TestResults::Quantity q : TestResults::all()) {
        // The evaluation holds statistics for the break row too, but they are not written.
        if (q != TestResults::Quantity::BreakRow)
            statistics.insert(method.resultKey(q), SeriesJson::statistics(evaluation.statistics(q)));
    }
    return QJsonObject{{QStringLiteral("name"), name},
                       {QStringLiteral("method"), method.name},
                       {QStringLiteral("method_id"), method.id},
                       {QStringLiteral("method_version"), method.version},
                       {QStringLiteral("required_count"), method.requiredCount},
                       {QStringLiteral("counted"), evaluation.counted()},
                       {QStringLiteral("tests"), tests},
                       {QStringLiteral("statistics"), statistics},
                       {QStringLiteral("pass"), verdict(evaluation.verdict())}};
}
