/*
 * Turns test fields into text and JSON, leaving number and time formats to the export and the
 * store so that the tool's output agrees with theirs.
 */
#include "testtext.h"

#include "archivestore.h"
#include "seriesexport.h"

#include <QJsonValue>

QString TestText::number(double value)
{
    QByteArray text;
    SeriesExport::appendNumber(text, value);
    return QString::fromLatin1(text);
}

QString TestText::time(const QDateTime &at)
{
    return ArchiveStore::isoUtc(at);
}

QJsonObject TestText::summary(const TestInfo &info)
{
    QJsonObject object;
    object.insert(QStringLiteral("id"), info.id);
    object.insert(QStringLiteral("uuid"), info.uuid);
    object.insert(QStringLiteral("started"), time(info.started));
    // A test that has not ended gets null here, not an empty string.
    object.insert(QStringLiteral("ended"),
                  info.ended.isValid() ? QJsonValue(time(info.ended)) : QJsonValue());
    object.insert(QStringLiteral("state"), TestInfo::stateName(info.state));
    object.insert(QStringLiteral("rows"), info.rows);
    object.insert(QStringLiteral("specimen"), info.specimen.id);
    object.insert(QStringLiteral("material"), info.specimen.material);
    object.insert(QStringLiteral("operator"), info.specimen.operatorName);
    object.insert(QStringLiteral("bench"), info.bench);
    // Passed as a double, not through number(), so it stays a JSON number. With rows 0 it is null;
    // with rows 3 and no load it is 0.
    object.insert(QStringLiteral("max_force_n"),
                  info.rows > 0 ? QJsonValue(info.maxForce) : QJsonValue());
    return object;
}
