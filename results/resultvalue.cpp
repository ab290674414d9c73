/*
 * Builds result values so that status and number agree: the factories put NaN wherever there is no
 * number.
 */
#include "resultvalue.h"

#include <cmath>

ResultValue::ResultValue()
    : m_status(Status::NotDetermined), m_value(std::numeric_limits<double>::quiet_NaN())
{
}

ResultValue::ResultValue(Status status, double value, const QString &reason)
    : m_status(status), m_value(value), m_reason(reason)
{
}

// When the value is not finite, the caller's note is dropped and the fixed reason takes its place.
ResultValue ResultValue::of(double value, const QString &note)
{
    // A computation that ends in NaN or infinity has not determined anything.
    if (!std::isfinite(value))
        return notDetermined(QStringLiteral("the computation gave no finite number"));
    return ResultValue(Status::Determined, value, note);
}

ResultValue ResultValue::notPresent(const QString &reason)
{
    return ResultValue(Status::NotPresent, std::numeric_limits<double>::quiet_NaN(), reason);
}

ResultValue ResultValue::notDetermined(const QString &reason)
{
    return ResultValue(Status::NotDetermined, std::numeric_limits<double>::quiet_NaN(), reason);
}

bool ResultValue::operator==(const ResultValue &other) const
{
    if (m_status != other.m_status || m_reason != other.m_reason)
        return false;
    // Without a number both sides hold NaN, which never equals itself, so equal status and reason
    // are enough.
    return m_status != Status::Determined || m_value == other.m_value;
}
