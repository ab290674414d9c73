#ifndef SERIESREPORTCONTENT_H
#define SERIESREPORTCONTENT_H

#include "overlaycurve.h"
#include "seriesevaluation.h"
#include "signoff.h"

#include <QDateTime>
#include <QString>
#include <QVector>

#include <optional>

class TestArchive;

// Everything a series report shows, as plain values.
struct SeriesReportContent
{
    // The series as the archive holds it, printed now by this program. One
    // test's rows at a time, each thinned before the next is read; with its
    // signatures and audit entries. None on the archive's error.
    static std::optional<SeriesReportContent> fromArchive(TestArchive &archive, const QString &name,
                                                          const SeriesEvaluation &evaluation);


    QString seriesName;
    SeriesEvaluation evaluation;
    QVector<OverlayCurve> curves;
    QDateTime printedAt; // local time of the report
    QString programVersion;
    SignOff signOff = {}; // the series' and its tests'
};

#endif
