#ifndef SIGNOFFTEXT_H
#define SIGNOFFTEXT_H

#include "auditentry.h"
#include "signature.h"

#include <QDateTime>
#include <QString>

// How the reports write signatures and audit entries: times in UTC, as
// signed, so a report printed anywhere shows the same time.
namespace SignOffText {

QString time(const QDateTime &utc); // "2026-12-01 08:30:00 UTC"
QString meaning(const QString &stored);
// "approved by Sue Pervisor (sup), 2026-12-01 08:30:00 UTC"
QString signature(const Signature &signature);
// "old → new", or the one that is there.
QString change(const AuditEntry &entry);

}

#endif
