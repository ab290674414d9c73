/*
 * Turns a method into JSON and back. toJson writes numbers that may be unset as null; fromBytes
 * parses the text and hands the object to fromJson, which checks format and version and then reads
 * section by section. The Readers of all sections write to the same error string, so the first
 * problem silences every later read, whatever its section. The values gather in a local method
 * that is copied to the caller's only when no error was recorded, so a failed read leaves the
 * caller's method as it was.
 */
#include "methodjson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include <cmath>

namespace {

// The writer and the reader share these keys. The keys inside the sections are spelled out in both
// toJson and fromJson, and have to be changed in both together.
const QString FormatKey = QStringLiteral("format");
const QString FormatVersionKey = QStringLiteral("format_version");
const QString NameKey = QStringLiteral("name");
const QString VersionKey = QStringLiteral("version");
const QString LockedKey = QStringLiteral("locked");
const QString StandardKey = QStringLiteral("standard");
const QString LabelKey = QStringLiteral("method_label");
const QString SpecimenKey = QStringLiteral("specimen");
const QString EvaluationKey = QStringLiteral("evaluation");
const QString RatesKey = QStringLiteral("rates");
const QString ResultsKey = QStringLiteral("results");
const QString RequiredKey = QStringLiteral("required_count");
const QString ReportKey = QStringLiteral("report");

// JSON has no NaN or infinity, so an unset number is written as null, which Reader::real() turns
// back into NaN.
QJsonValue number(double v)
{
    return std::isfinite(v) ? QJsonValue(v) : QJsonValue();
}

// Reads the members of one object, remembering the first problem.
class Reader
{
public:
    // The error string is the caller's: it must outlive the reader and be empty at the start,
    // since any text in it counts as a failure. The path is the dotted prefix for messages, empty
    // for the top object.
    Reader(const QJsonObject &object, const QString &path, QString *error)
        : m_object(object), m_path(path), m_error(error)
    {
    }

    bool ok() const { return m_error->isEmpty(); }

    // An absent key leaves the value as it is, so the target's defaults survive. After an earlier
    // error nothing is read either. The length is counted in UTF-16 units, before any trimming.
    void text(const QString &key, QString *value, int maxLength = MethodJson::MaxTextLength)
    {
        const QJsonValue v = m_object.value(key);
        if (v.isUndefined() || !ok())
            return;
        if (!v.isString())
            return fail(key, QStringLiteral("is not a text"));
        if (v.toString().size() > maxLength)
            return fail(key, QStringLiteral("is longer than %1 characters").arg(maxLength));
        *value = v.toString();
    }

    void flag(const QString &key, bool *value)
    {
        const QJsonValue v = m_object.value(key);
        if (v.isUndefined() || !ok())
            return;
        if (!v.isBool())
            return fail(key, QStringLiteral("is not true or false"));
        *value = v.toBool();
    }

    // null (or absent, keeping the default) or a number in [low, high];
    // `open` leaves the low edge out.
    void real(const QString &key, double *value, double low, double high, bool open = false,
              bool nullable = true)
    {
        const QJsonValue v = m_object.value(key);
        if (v.isUndefined() || !ok())
            return;
        // Null differs from an absent key: it clears a default instead of keeping it. Where null
        // is not allowed, it falls through to the error below.
        if (v.isNull() && nullable) {
            *value = std::nan("");
            return;
        }
        // A text or a flag is refused by its type. With low 0, an open edge refuses 0 and accepts
        // 0.001, while a closed one accepts 0 as well. A message then reads: "specimen.d0_mm"
        // takes a number above 0 to 100000.
        const double d = v.toDouble(std::nan(""));
        if (!v.isDouble() || !std::isfinite(d) || d < low || d > high || (open && d == low))
            return fail(key, QStringLiteral("takes a number %1 %2 to %3")
                                 .arg(open ? QStringLiteral("above") : QStringLiteral("from"))
                                 .arg(low)
                                 .arg(high));
        *value = d;
    }

    void integer(const QString &key, int *value, int low, int high)
    {
        // The range check is left to real(). On an absent key or an error d still holds the old
        // value, so nothing changes. 3.0 passes as 3; 2.5 differs from its floor, 2, and is
        // refused. The int range also keeps the final cast from overflowing.
        double d = *value;
        real(key, &d, low, high, false, false);
        if (ok() && d != std::floor(d))
            return fail(key, QStringLiteral("takes a whole number"));
        *value = int(d);
    }

    // An object member; empty when absent.
    QJsonObject object(const QString &key)
    {
        // A wrong type also gives an empty object, so the caller can build its reader without a
        // check; the recorded error stops the reads there.
        const QJsonValue v = m_object.value(key);
        if (v.isUndefined() || !ok())
            return {};
        if (!v.isObject()) {
            fail(key, QStringLiteral("is not an object"));
            return {};
        }
        return v.toObject();
    }

    QString path(const QString &key) const { return m_path.isEmpty() ? key : m_path + '.' + key; }

    void fail(const QString &key, const QString &what)
    {
        if (ok())
            *m_error = QStringLiteral("\"%1\" %2.").arg(path(key), what);
    }

private:
    QJsonObject m_object;
    QString m_path;
    QString *m_error;
};

constexpr double MaxLengthMm = 100000;

}

QJsonObject MethodJson::toJson(const TestMethod &m)
{
    const Specimen &s = m.nominal;
    QJsonObject results;
    // Every quantity is written, shown or not. The rounding step goes out unwrapped, since the
    // reader refuses null for it.
    for (TestResults::Quantity q : TestResults::all()) {
        const ResultRule &rule = m.rule(q);
        results.insert(m.resultKey(q),
                       QJsonObject{{QStringLiteral("shown"), rule.shown},
                                   {QStringLiteral("rounding"), rule.roundingStep},
                                   {QStringLiteral("min"), number(rule.limit.minimum)},
                                   {QStringLiteral("max"), number(rule.limit.maximum)}});
    }
    // Numbers wrapped in number() may be unset; the proof offset and the break settings are not
    // wrapped, because fromJson takes no null for them.
    return QJsonObject{
        {FormatKey, QString::fromLatin1(Format)},
        {FormatVersionKey, FormatVersion},
        {NameKey, m.name},
        {VersionKey, m.version},
        {LockedKey, m.locked},
        {StandardKey, m.standard},
        {LabelKey, m.methodLabel},
        {SpecimenKey,
         QJsonObject{{QStringLiteral("shape"), Specimen::shapeName(s.shape)},
                     {QStringLiteral("d0_mm"), number(s.d0)},
                     {QStringLiteral("a0_mm"), number(s.a0)},
                     {QStringLiteral("b0_mm"), number(s.b0)},
                     {QStringLiteral("outer_diameter_mm"), number(s.outerDiameter)},
                     {QStringLiteral("wall_mm"), number(s.wall)},
                     {QStringLiteral("L0_mm"), number(s.gaugeLength)},
                     {QStringLiteral("proportional_k"), number(m.proportionalK)},
                     {QStringLiteral("parallel_length_mm"), number(m.parallelLengthMm)},
                     {QStringLiteral("measured_dimensions_required"), m.measuredDimensionsRequired}}},
        {EvaluationKey,
         QJsonObject{{QStringLiteral("proof_offset_pct"), m.options.proofOffsetPercent},
                     {QStringLiteral("E_lower_MPa"), number(m.options.elasticLowerMPa)},
                     {QStringLiteral("E_upper_MPa"), number(m.options.elasticUpperMPa)},
                     {QStringLiteral("break_drop_pct"), m.options.breakDropPercent},
                     {QStringLiteral("break_minimum_force_N"), m.options.breakMinimumForceN},
                     {QStringLiteral("stop_at_break"), m.stopAtBreak}}},
        {RatesKey,
         QJsonObject{{QStringLiteral("elastic_mm_per_min"), number(m.elasticSpeedMmPerMin)},
                     {QStringLiteral("plastic_mm_per_min"), number(m.plasticSpeedMmPerMin)}}},
        {ResultsKey, results},
        {RequiredKey, m.requiredCount},
        {ReportKey,
         QJsonObject{{QStringLiteral("lab"), m.reportLab},
                     {QStringLiteral("title"), m.reportTitle},
                     {QStringLiteral("notes"), m.reportNotes}}}};
}

QByteArray MethodJson::toBytes(const TestMethod &method)
{
    return QJsonDocument(toJson(method)).toJson(QJsonDocument::Indented);
}

bool MethodJson::fromJson(const QJsonObject &object, TestMethod *method, QString *error)
{
    // Has to come first: ok() means an empty string, so a message left from an earlier call would
    // stop every read.
    error->clear();
    if (object.value(FormatKey).toString() != QLatin1String(Format)) {
        *error = QStringLiteral("This is not a method: \"format\" is not \"%1\".")
                     .arg(QLatin1String(Format));
        return false;
    }
    // A missing version, or one that is not a whole number, gives -1 and is refused as well.
    if (object.value(FormatVersionKey).toInt(-1) != FormatVersion) {
        *error = QStringLiteral("\"format_version\" %1 is not one this program reads (%2).")
                     .arg(object.value(FormatVersionKey).toVariant().toString())
                     .arg(FormatVersion);
        return false;
    }
    TestMethod m;
    // The empty path makes top-level keys appear bare in messages, as "name", while the nested
    // readers give "rates.elastic_mm_per_min".
    Reader top(object, QString(), error);
    top.text(NameKey, &m.name, MaxNameLength);
    if (top.ok() && m.name.trimmed().isEmpty())
        top.fail(NameKey, QStringLiteral("is empty"));
    top.text(StandardKey, &m.standard);
    top.text(LabelKey, &m.methodLabel);
    top.integer(RequiredKey, &m.requiredCount, 0, 1000);

    Reader spec(top.object(SpecimenKey), SpecimenKey, error);
    // Starts as the default shape's name, so an absent key keeps the default shape.
    QString shape = Specimen::shapeName(m.nominal.shape);
    spec.text(QStringLiteral("shape"), &shape);
    if (spec.ok() && !Specimen::shapeFromName(shape, &m.nominal.shape))
        spec.fail(QStringLiteral("shape"), QStringLiteral("is not round, rectangular or tube"));
    spec.real(QStringLiteral("d0_mm"), &m.nominal.d0, 0, MaxLengthMm, true);
    spec.real(QStringLiteral("a0_mm"), &m.nominal.a0, 0, MaxLengthMm, true);
    spec.real(QStringLiteral("b0_mm"), &m.nominal.b0, 0, MaxLengthMm, true);
    spec.real(QStringLiteral("outer_diameter_mm"), &m.nominal.outerDiameter, 0, MaxLengthMm, true);
    spec.real(QStringLiteral("wall_mm"), &m.nominal.wall, 0, MaxLengthMm, true);
    spec.real(QStringLiteral("L0_mm"), &m.nominal.gaugeLength, 0, MaxLengthMm, true);
    spec.real(QStringLiteral("proportional_k"), &m.proportionalK, 0, 100, true);
    spec.real(QStringLiteral("parallel_length_mm"), &m.parallelLengthMm, 0, MaxLengthMm, true);
    spec.flag(QStringLiteral("measured_dimensions_required"), &m.measuredDimensionsRequired);

    Reader eval(top.object(EvaluationKey), EvaluationKey, error);
    eval.real(QStringLiteral("proof_offset_pct"), &m.options.proofOffsetPercent, 0, 10, true, false);
    eval.real(QStringLiteral("E_lower_MPa"), &m.options.elasticLowerMPa, 0, 100000);
    eval.real(QStringLiteral("E_upper_MPa"), &m.options.elasticUpperMPa, 0, 100000);
    eval.real(QStringLiteral("break_drop_pct"), &m.options.breakDropPercent, 0, 100, true, false);
    eval.real(QStringLiteral("break_minimum_force_N"), &m.options.breakMinimumForceN, 0, 1e7, false,
              false);
    eval.flag(QStringLiteral("stop_at_break"), &m.stopAtBreak);
    // Tested after both reads, so that a default kept for an absent key takes part. One bound
    // alone, such as 200 with null, is refused; two nulls pass; with two numbers
    // hasElasticBounds() decides.
    const bool lower = std::isfinite(m.options.elasticLowerMPa);
    const bool upper = std::isfinite(m.options.elasticUpperMPa);
    if (eval.ok() && (lower != upper || (lower && !m.options.hasElasticBounds())))
        eval.fail(QStringLiteral("E_upper_MPa"),
                  QStringLiteral("and \"E_lower_MPa\" are both null, or the upper one is above "
                                 "the lower one"));

    Reader rates(top.object(RatesKey), RatesKey, error);
    rates.real(QStringLiteral("elastic_mm_per_min"), &m.elasticSpeedMmPerMin, 0, 10000, true);
    rates.real(QStringLiteral("plastic_mm_per_min"), &m.plasticSpeedMmPerMin, 0, 10000, true);

    const QJsonObject results = top.object(ResultsKey);
    // The loop goes by the keys found, so that a key naming no quantity is noticed; results left
    // out keep their default rules. It ends at the first error, including one from the inner
    // reader, because the string is shared.
    for (auto it = results.begin(); top.ok() && it != results.end(); ++it) {
        const QString path = ResultsKey + '.' + it.key();
        TestResults::Quantity q = TestResults::Quantity::Fm;
        bool known = false;
        for (TestResults::Quantity candidate : TestResults::all()) {
            if (m.resultKey(candidate) == it.key()) {
                q = candidate;
                known = true;
            }
        }
        if (!known) {
            top.fail(path, QStringLiteral("is not a result"));
            break;
        }
        if (!it.value().isObject()) {
            top.fail(path, QStringLiteral("is not an object"));
            break;
        }
        Reader r(it.value().toObject(), path, error);
        ResultRule &rule = m.rule(q);
        r.flag(QStringLiteral("shown"), &rule.shown);
        r.real(QStringLiteral("rounding"), &rule.roundingStep, 0, 1000, false, false);
        r.real(QStringLiteral("min"), &rule.limit.minimum, -1e9, 1e9);
        r.real(QStringLiteral("max"), &rule.limit.maximum, -1e9, 1e9);
        // Both limits have to be set for the comparison. A minimum equal to the maximum passes and
        // leaves a single accepted value.
        if (r.ok() && rule.limit.hasMinimum() && rule.limit.hasMaximum()
            && rule.limit.minimum > rule.limit.maximum)
            r.fail(QStringLiteral("min"), QStringLiteral("is above \"max\""));
    }

    Reader report(top.object(ReportKey), ReportKey, error);
    report.text(QStringLiteral("lab"), &m.reportLab);
    report.text(QStringLiteral("title"), &m.reportTitle);
    report.text(QStringLiteral("notes"), &m.reportNotes);
    // This covers the nested readers too, since they report into the same string.
    if (!top.ok())
        return false;
    // Trimmed only now, so surrounding spaces count towards the length limit.
    m.name = m.name.trimmed();
    *method = m;
    return true;
}

bool MethodJson::fromBytes(const QByteArray &bytes, TestMethod *method, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        *error = QStringLiteral("Not JSON: %1 at byte %2.")
                     .arg(parseError.errorString())
                     .arg(parseError.offset);
        return false;
    }
    if (!document.isObject()) {
        *error = QStringLiteral("This is not a method: the JSON is not an object.");
        return false;
    }
    return fromJson(document.object(), method, error);
}
