// tensimo-archive audit list [--json] [--object TYPE[:ID]] [--user NAME] [--from DATE] [--to DATE]
// tensimo-archive audit verify

#include "archivecommand.h"
#include "audittrail.h"
#include "testarchive.h"
#include "testtext.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// A field on one line: tabs, line breaks and backslashes escaped.
QString oneLine(QString text)
{
    // Backslashes go first. Done last, this step would also double the ones the other two insert,
    // and a tab would come out as two backslashes and a t instead of one.
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    text.replace(QLatin1Char('\t'), QLatin1String("\\t"));
    text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return text;
}

QJsonObject toJson(const AuditEntry &e)
{
    // Carries the uuid and both hashes, which the tab-separated form leaves out. The texts go in
    // without oneLine, because QJsonDocument does its own escaping.
    return QJsonObject{{QStringLiteral("seq"), e.seq},
                       {QStringLiteral("uuid"), e.uuid},
                       {QStringLiteral("at"), TestText::time(e.at)},
                       {QStringLiteral("who"), e.who},
                       {QStringLiteral("object_type"), e.objectType},
                       {QStringLiteral("object_id"), e.objectId},
                       {QStringLiteral("action"), e.action},
                       {QStringLiteral("old_value"), e.oldValue},
                       {QStringLiteral("new_value"), e.newValue},
                       {QStringLiteral("reason"), e.reason},
                       {QStringLiteral("prev_hash"), QString::fromLatin1(e.prevHash)},
                       {QStringLiteral("hash"), QString::fromLatin1(e.hash)}};
}

// A date (the whole day, UTC) or a date and time (UTC unless it says otherwise).
bool parseTime(const QString &text, bool endOfDay, QDateTime *at)
{
    const QDate date = QDate::fromString(text, Qt::ISODate);
    // For a bare date, endOfDay picks the midnight that closes the day: 2024-03-05 becomes
    // 2024-03-06 00:00 UTC as the upper bound, and 2024-03-05 00:00 UTC as the lower one.
    if (date.isValid()) {
        *at = QDateTime(endOfDay ? date.addDays(1) : date, QTime(0, 0), Qt::UTC);
        return true;
    }
    QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!time.isValid())
        return false;
    // Local time here means that the text named no zone. setTimeSpec keeps the clock reading and
    // changes only its zone, whereas toUTC alone would shift it by the machine's offset.
    if (time.timeSpec() == Qt::LocalTime)
        time.setTimeSpec(Qt::UTC);
    *at = time.toUTC();
    return true;
}

int list(ArchiveCommandContext &context, const QCommandLineParser &parser, TestArchive &archive)
{
    AuditTrail::Filter filter;
    const QString object = parser.value(QStringLiteral("object"));
    // The first colon splits type from id: "setting:external_kerroin" gives "setting" and
    // "external_kerroin", and further colons stay in the id. Without a colon the whole text is the
    // type and the id stays null.
    if (!object.isEmpty()) {
        const int colon = object.indexOf(QLatin1Char(':'));
        filter.objectType = colon < 0 ? object : object.left(colon);
        filter.objectId = colon < 0 ? QString() : object.mid(colon + 1);
    }
    filter.who = parser.value(QStringLiteral("user"));
    // One loop serves both bounds. The flag worked out from the name decides whether a bare date
    // means its start or its end, and also which field of the filter is filled; an option not
    // given leaves its field unset.
    for (const char *name : {"from", "to"}) {
        const QString value = parser.value(QLatin1String(name));
        const bool to = qstrcmp(name, "to") == 0;
        if (!value.isEmpty() && !parseTime(value, to, to ? &filter.to : &filter.from)) {
            context.err << QStringLiteral("\"%1\" is not a date (YYYY-MM-DD) or a time "
                                          "(YYYY-MM-DDTHH:MM:SS).")
                               .arg(value)
                        << '\n';
            return ExitUsage;
        }
    }
    AuditTrail trail(archive.database());
    const QVector<AuditEntry> entries = trail.list(filter);
    // An empty result is also what a filter without matches gives, so only lastError tells a
    // failed read from that.
    if (!trail.lastError().isEmpty()) {
        context.err << trail.lastError() << '\n';
        return ExitFailure;
    }
    // The array is built in full before anything is written, and no entries give an empty array,
    // so the output is a complete JSON document either way.
    if (parser.isSet(QStringLiteral("json"))) {
        QJsonArray array;
        for (const AuditEntry &e : entries)
            array.append(toJson(e));
        context.out << QJsonDocument(array).toJson(QJsonDocument::Indented);
        return ExitOk;
    }
    // Nine columns in the order that the description in runAudit promises; change both together.
    // The free texts pass through oneLine, so a tab or newline inside one cannot split a column or
    // a row.
    for (const AuditEntry &e : entries) {
        context.out << e.seq << '\t' << TestText::time(e.at);
        for (const QString &field : {e.who, e.objectType, e.objectId, e.action, e.oldValue,
                                     e.newValue, e.reason})
            context.out << '\t' << oneLine(field);
        context.out << '\n';
    }
    return ExitOk;
}

int verify(ArchiveCommandContext &context, TestArchive &archive)
{
    QElapsedTimer timer;
    // The time reported covers setting up the trail and checking it, but not opening the archive.
    timer.start();
    AuditTrail trail(archive.database());
    const AuditTrail::Verification result = trail.verify();
    // Asked before the verdict, so a trail that cannot be read ends with ExitFailure and is not
    // reported as broken.
    if (!trail.lastError().isEmpty()) {
        context.err << QStringLiteral("The audit trail cannot be read: %1").arg(trail.lastError())
                    << '\n';
        return ExitFailure;
    }
    // A broken chain is a finding and not a fault of the tool, so it goes to out and has an exit
    // code of its own for scripts to test. The problem text is filled in last, so a percent sign
    // in it is not taken for a placeholder.
    if (!result.intact) {
        context.out << QStringLiteral("The audit trail is broken at entry %1: %2")
                           .arg(result.firstBad)
                           .arg(result.problem)
                    << '\n';
        return ExitBroken;
    }
    // The timer counts milliseconds; dividing by 1000.0 keeps the fraction, so 1234 ms prints as
    // 1.23 s.
    context.out << QStringLiteral("The audit trail is intact: %1 entries, checked in %2 s.")
                       .arg(result.entries)
                       .arg(timer.elapsed() / 1000.0, 0, 'f', 2)
                << '\n';
    return ExitOk;
}

int runAudit(ArchiveCommandContext &context)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "list: the audit trail's entries, oldest first, one a line: number, time (UTC), who, "
        "object type, object id, action, old value, new value, reason (separated by tabs).\n"
        "verify: checks the chain of hashes; names the first entry that does not match and "
        "exits with 3 when one does not, 0 when the trail is intact."));
    // This only feeds the help text. QCommandLineParser does not enforce positional arguments,
    // hence the check by hand after parsing.
    parser.addPositionalArgument(QStringLiteral("list|verify"), QStringLiteral("What to do."));
    // The options are declared for both actions, but verify is not handed the parser, so it
    // accepts them and ignores them.
    parser.addOption({QStringLiteral("json"), QStringLiteral("list: a JSON array instead.")});
    parser.addOption({QStringLiteral("object"),
                      QStringLiteral("list: only entries about this object, e.g. \"setting\" or "
                                     "\"setting:external_kerroin\"."),
                      QStringLiteral("TYPE[:ID]")});
    parser.addOption({QStringLiteral("user"), QStringLiteral("list: only this user's entries."),
                      QStringLiteral("NAME")});
    parser.addOption({QStringLiteral("from"), QStringLiteral("list: from this day or time on (UTC)."),
                      QStringLiteral("DATE")});
    parser.addOption({QStringLiteral("to"), QStringLiteral("list: up to this day (inclusive) or time."),
                      QStringLiteral("DATE")});
    int exitCode = ExitOk;
    // Comes before the archive is opened, so help and usage errors work in a directory without
    // one.
    if (!context.parse(parser, &exitCode))
        return exitCode;
    const QStringList positional = parser.positionalArguments();
    // The size is tested first, which keeps first() from being called on an empty list.
    if (positional.size() != 1
        || (positional.first() != QLatin1String("list") && positional.first() != QLatin1String("verify"))) {
        context.err << "audit takes list or verify.\n";
        return ExitUsage;
    }
    TestArchive archive(QStringLiteral("tensimo-archive audit"));
    if (!context.openArchive(&archive))
        return ExitFailure;
    return positional.first() == QLatin1String("list") ? list(context, parser, archive)
                                                       : verify(context, archive);
}

// Nothing refers to this object by name; its constructor does the registering. The source file
// must therefore be linked in directly, since a linker may drop it from a static library as
// unused.
const ArchiveCommand command(
    "audit", "list [--json] [--object TYPE[:ID]] [--user NAME] [--from DATE] [--to DATE] | verify",
    "Lists the audit trail or checks that no entry was changed or deleted.", runAudit);

}
