/*
 * Collects the signatures and audit entries a report shows for one test, or for one series with
 * its tests. start() sets the signatures and empties the trail, so it has to run before
 * addEntries(), which only appends. The first step that fails ends the work with its text in
 * *error, and what was gathered until then stays in *signOff.
 */
#include "signoff.h"

#include "audittrail.h"
#include "signaturestore.h"

#include <algorithm>

namespace {

// The object's signatures in force, its entries (filtered so) cleared first.
bool start(const QSqlDatabase &db, const AuditTrail::Filter &filter, SignOff *signOff, QString *error)
{
    SignatureStore signatures(db);
    signOff->signatures = signatures.signatures(filter.objectType, filter.objectId);
    signOff->auditTrail.clear();
    *error = signatures.lastError();
    return error->isEmpty();
}

bool addEntries(AuditTrail &trail, const AuditTrail::Filter &filter, SignOff *signOff, QString *error)
{
    signOff->auditTrail += trail.list(filter);
    *error = trail.lastError();
    return error->isEmpty();
}

}

bool SignOff::ofTest(const QSqlDatabase &db, const QString &uuid, const QDateTime &started,
                     SignOff *signOff, QString *error)
{
    AuditTrail trail(db);
    AuditTrail::Filter filter;
    filter.objectType = QLatin1String(AuditEntry::Test);
    filter.objectId = uuid;
    filter.from = started;
    return start(db, filter, signOff, error) && addEntries(trail, filter, signOff, error);
}

bool SignOff::ofSeries(const QSqlDatabase &db, const QString &name, const QStringList &testUuids,
                       SignOff *signOff, QString *error)
{
    AuditTrail trail(db);
    AuditTrail::Filter filter;
    filter.objectType = QLatin1String(AuditEntry::Series);
    filter.objectId = name;
    if (!start(db, filter, signOff, error) || !addEntries(trail, filter, signOff, error))
        return false;
    // From here only audit entries are added: the signatures remain those of the series itself,
    // not of its tests.
    filter.objectType = QLatin1String(AuditEntry::Test);
    for (const QString &uuid : testUuids) {
        filter.objectId = uuid;
        if (!addEntries(trail, filter, signOff, error))
            return false;
    }
    // The entries were appended object by object. Series entries 3 and 9 followed by a test's
    // entry 5 become 3, 5, 9.
    std::sort(signOff->auditTrail.begin(), signOff->auditTrail.end(),
              [](const AuditEntry &a, const AuditEntry &b) { return a.seq < b.seq; });
    return true;
}
