#ifndef AUDITENTRY_H
#define AUDITENTRY_H

#include <QByteArray>
#include <QDateTime>
#include <QMetaType>
#include <QString>

// One entry of the audit trail: who changed what, when, from which value to
// which, and why. seq, prevHash and hash are given by the trail when the
// entry is appended; the rest is the entry's content.
struct AuditEntry
{
    // The kinds of object the trail names, as stored.
    static constexpr const char *Setting = "setting";
    static constexpr const char *ZeroPoint = "zero point";
    static constexpr const char *Calibration = "calibration";
    static constexpr const char *Method = "method";
    static constexpr const char *Test = "test";
    static constexpr const char *Series = "series";
    static constexpr const char *Account = "account";
    static constexpr const char *Bench = "bench";

    qint64 seq = 0;
    QString uuid;
    QDateTime at; // UTC, kept to the millisecond
    QString who;
    QString objectType;
    QString objectId;
    QString action;
    QString oldValue;
    QString newValue;
    QString reason;
    QByteArray prevHash; // hex SHA-256
    QByteArray hash;     // hex SHA-256 over the content and prevHash
};

Q_DECLARE_METATYPE(AuditEntry)

#endif
