/*
 * Gathers a series report's content from the archive: each member's rows become an overlay curve,
 * and the uuids collected on the way select the sign-off; a failed read yields nullopt, never a
 * partial report.
 */
#include "seriesreportcontent.h"

#include "testarchive.h"

std::optional<SeriesReportContent> SeriesReportContent::fromArchive(TestArchive &archive, const QString &name,
                                                                   const SeriesEvaluation &evaluation)
{
    SeriesReportContent content{name, evaluation, {}, QDateTime::currentDateTime(), QStringLiteral(TENSIMO_VERSION)};
    QStringList uuids;
    for (const SeriesMember &member : evaluation.members()) {
        TestInfo info;
        TestRows rows;
        if (!archive.loadTest(member.testId, &info, &rows))
            return std::nullopt;
        content.curves << OverlayCurve::of(member.number, member.valid, rows, member.results);
        uuids << member.uuid;
    }
    // Its text goes no further; the caller sees only nullopt.
    QString error;
    if (!SignOff::ofSeries(archive.database(), name, uuids, &content.signOff, &error))
        return std::nullopt;
    return content;
}
