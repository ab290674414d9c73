/*
 * Turns sign-off records into report text; signature() builds its line from meaning() and time(),
 * while change() stands alone.
 */
#include "signofftext.h"

#include <QCoreApplication>

QString SignOffText::time(const QDateTime &utc)
{
    return utc.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" UTC");
}

QString SignOffText::meaning(const QString &stored)
{
    if (stored == QLatin1String(Signature::Approved))
        return QCoreApplication::translate("SignOffText", "approved");
    if (stored == QLatin1String(Signature::Reviewed))
        return QCoreApplication::translate("SignOffText", "reviewed");
    // A meaning not known here is printed as stored, untranslated.
    return stored;
}

QString SignOffText::signature(const Signature &signature)
{
    return QCoreApplication::translate("SignOffText", "%1 by %2, %3")
        .arg(meaning(signature.meaning), signature.signer(), time(signature.signedAt));
}

QString SignOffText::change(const AuditEntry &entry)
{
    // With one side empty the sum is the other side, and with both empty it is blank.
    if (entry.oldValue.isEmpty() || entry.newValue.isEmpty())
        return entry.oldValue + entry.newValue;
    return QStringLiteral("%1 → %2").arg(entry.oldValue, entry.newValue);
}
