/*
 * Converts results to a JSON object and back, keeping the number, status and reason of each
 * quantity. The status has no field of its own: a number under the key means determined, a key
 * listed under "not_present" means the feature is absent, and anything else reads as not
 * determined. Both directions walk the list from TestResults::all(). Reading has to set the proof
 * offset first, because one of the key names is built from it.
 */
#include "resultsjson.h"

#include <QJsonArray>

#include <cmath>

namespace {
const QString Notes = QStringLiteral("notes");
const QString NotPresent = QStringLiteral("not_present");
const QString S0 = QStringLiteral("S0_mm2");
const QString L0 = QStringLiteral("L0_mm");
const QString Offset = QStringLiteral("proof_offset_pct");
const QString ElasticRange = QStringLiteral("E_range_MPa");
const QString ElasticRangeSet = QStringLiteral("E_range_set");
const QString FmRow = QStringLiteral("Fm_row");
const QString RehRow = QStringLiteral("ReH_row");
const QString RelRow = QStringLiteral("ReL_row");
const QString Origin = QStringLiteral("origin_mm");
const QString BreakDetectedRow = QStringLiteral("break_detected_row");
const QString ValidRows = QStringLiteral("valid_rows");

QJsonValue number(double v)
{
    // JSON has no NaN or infinity, so these are stored as null.
    return std::isfinite(v) ? QJsonValue(v) : QJsonValue();
}

double numberOf(const QJsonValue &v)
{
    // The reverse of number(): null, a missing key or another type becomes NaN, not a 0 that would
    // pass for a measured value.
    return v.isDouble() ? v.toDouble() : std::numeric_limits<double>::quiet_NaN();
}
}

QJsonObject ResultsJson::toJson(const TestResults &results)
{
    QJsonObject object;
    QJsonObject notes;
    QJsonArray notPresent;
    for (TestResults::Quantity q : TestResults::all()) {
        const QString key = results.key(q);
        const ResultValue &v = results.value(q);
        if (v.isDetermined()) {
            // ResultValue holds the row as a double; the cast stores it as an integer, which still
            // reads back through isDouble.
            object.insert(key, q == TestResults::Quantity::BreakRow ? QJsonValue(qint64(v.value()))
                                                                    : QJsonValue(v.value()));
            if (!v.reason().isEmpty())
                notes.insert(key, v.reason());
            continue;
        }
        object.insert(key, QJsonValue());
        notes.insert(key, v.reason());
        if (v.status() == ResultValue::Status::NotPresent)
            notPresent.append(key);
    }
    // Written even when empty, since fromJson rejects an object without it; the "not_present" list
    // may be missing.
    object.insert(Notes, notes);
    if (!notPresent.isEmpty())
        object.insert(NotPresent, notPresent);
    object.insert(S0, number(results.s0));
    object.insert(L0, number(results.l0));
    object.insert(Offset, results.proofOffsetPercent);
    object.insert(ElasticRange, QJsonArray{number(results.elasticLowerMPa),
                                           number(results.elasticUpperMPa)});
    object.insert(ElasticRangeSet, results.elasticBoundsSet);
    object.insert(Origin, number(results.originMm));
    object.insert(FmRow, results.fmRow);
    object.insert(RehRow, results.rehRow);
    object.insert(RelRow, results.relRow);
    object.insert(BreakDetectedRow, results.breakDetectedRow);
    object.insert(ValidRows, results.validRows);
    return object;
}

bool ResultsJson::fromJson(const QJsonObject &object, TestResults *results)
{
    TestResults parsed;
    // Has to come before the first use of key(), which puts this offset into the name of the Rp
    // key.
    parsed.proofOffsetPercent = object.value(Offset).toDouble(parsed.proofOffsetPercent);
    // The Fm key, present even when its value is null, and the notes object mark a results object.
    // Leaving here keeps the caller's results untouched, as they are assigned only at the end.
    if (!object.contains(parsed.key(TestResults::Quantity::Fm)) || !object.value(Notes).isObject())
        return false;
    const QJsonObject notes = object.value(Notes).toObject();
    const QJsonArray notPresent = object.value(NotPresent).toArray();
    for (TestResults::Quantity q : TestResults::all()) {
        QString key = parsed.key(q);
        // Results stored before the key named its offset.
        if (q == TestResults::Quantity::Rp && !object.contains(key))
            key = QStringLiteral("Rp02_MPa");
        // The key chosen above, current or old, also finds the note and the "not_present" entry,
        // so old results keep their reasons.
        const QJsonValue v = object.value(key);
        if (v.isDouble())
            parsed.value(q) = ResultValue::of(v.toDouble(), notes.value(key).toString());
        else if (notPresent.contains(key))
            parsed.value(q) = ResultValue::notPresent(notes.value(key).toString());
        else
            parsed.value(q) = ResultValue::notDetermined(notes.value(key).toString());
    }
    parsed.s0 = numberOf(object.value(S0));
    parsed.l0 = numberOf(object.value(L0));
    const QJsonArray range = object.value(ElasticRange).toArray();
    // at() past the end of an array gives an undefined value, so a missing range ends as NaN
    // bounds.
    parsed.elasticLowerMPa = numberOf(range.at(0));
    parsed.elasticUpperMPa = numberOf(range.at(1));
    parsed.elasticBoundsSet = object.value(ElasticRangeSet).toBool();
    parsed.originMm = numberOf(object.value(Origin));
    // A missing row number becomes -1, not 0, which would point at the first row.
    parsed.fmRow = object.value(FmRow).toInt(-1);
    parsed.rehRow = object.value(RehRow).toInt(-1);
    parsed.relRow = object.value(RelRow).toInt(-1);
    parsed.breakDetectedRow = object.value(BreakDetectedRow).toInt(-1);
    parsed.validRows = object.value(ValidRows).toInt();
    *results = parsed;
    return true;
}
