#include "signoff.h"

#include "audittrail.h"
#include "signaturestore.h"

#include <algorithm>

namespace {

bool addEntries(AuditTrail &trail, const AuditTrail::Filter &filter, SignOff *signOff, QString *error)
{
    signOff->auditTrail += trail.list(filter);
    if (trail.lastError().isEmpty())
        return true;
    *error = trail.lastError();
    return false;
}

}

bool SignOff::ofTest(const QSqlDatabase &db, const QString &uuid, const QDateTime &started,
                     SignOff *signOff, QString *error)
{
    SignatureStore signatures(db);
    signOff->signatures = signatures.signatures(AuditEntry::Test, uuid);
    if (!signatures.lastError().isEmpty()) {
        *error = signatures.lastError();
        return false;
    }
    AuditTrail trail(db);
    AuditTrail::Filter filter;
    filter.objectType = QLatin1String(AuditEntry::Test);
    filter.objectId = uuid;
    filter.from = started;
    signOff->auditTrail.clear();
    return addEntries(trail, filter, signOff, error);
}

bool SignOff::ofSeries(const QSqlDatabase &db, const QString &name, const QStringList &testUuids,
                       SignOff *signOff, QString *error)
{
    SignatureStore signatures(db);
    signOff->signatures = signatures.signatures(AuditEntry::Series, name);
    if (!signatures.lastError().isEmpty()) {
        *error = signatures.lastError();
        return false;
    }
    AuditTrail trail(db);
    AuditTrail::Filter filter;
    filter.objectType = QLatin1String(AuditEntry::Series);
    filter.objectId = name;
    signOff->auditTrail.clear();
    if (!addEntries(trail, filter, signOff, error))
        return false;
    filter.objectType = QLatin1String(AuditEntry::Test);
    for (const QString &uuid : testUuids) {
        filter.objectId = uuid;
        if (!addEntries(trail, filter, signOff, error))
            return false;
    }
    std::sort(signOff->auditTrail.begin(), signOff->auditTrail.end(),
              [](const AuditEntry &a, const AuditEntry &b) { return a.seq < b.seq; });
    return true;
}
