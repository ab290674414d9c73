#ifndef SIGNOFF_H
#define SIGNOFF_H

#include "auditentry.h"
#include "signature.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>

// What a report shows of a test's or a series' review: the signatures in
// force and the audit entries about it.
struct SignOff
{
    QVector<Signature> signatures;
    QVector<AuditEntry> auditTrail; // oldest first

    // A test's (by uuid) since it started.
    static bool ofTest(const QSqlDatabase &db, const QString &uuid, const QDateTime &started,
                       SignOff *signOff, QString *error);
    // A series' and its tests' (by uuid).
    static bool ofSeries(const QSqlDatabase &db, const QString &name, const QStringList &testUuids,
                         SignOff *signOff, QString *error);
};

#endif
