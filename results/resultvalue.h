#ifndef RESULTVALUE_H
#define RESULTVALUE_H

#include <QString>

#include <limits>

// One result of a test: a number, or the reason why there is none. A value
// that is not determined never carries a number; a number may carry a note.
class ResultValue
{
public:
    enum class Status { Determined, NotPresent, NotDetermined };

    ResultValue(); // not determined, no reason yet

    // A note says what a reader of the number should know.
    static ResultValue of(double value, const QString &note = QString());
    // The curve does not show the feature (ReH on a continuous curve).
    static ResultValue notPresent(const QString &reason);
    static ResultValue notDetermined(const QString &reason);

    Status status() const { return m_status; }
    bool isDetermined() const { return m_status == Status::Determined; }
    // NaN unless determined.
    double value() const { return m_value; }
    // Why there is no number, or the note of a number.
    QString reason() const { return m_reason; }

    bool operator==(const ResultValue &other) const;
    bool operator!=(const ResultValue &other) const { return !(*this == other); }

private:
    ResultValue(Status status, double value, const QString &reason);

    Status m_status;
    double m_value;
    QString m_reason;
};

#endif
