#ifndef SERIESREPORTCONTENT_H
#define SERIESREPORTCONTENT_H

#include "overlaycurve.h"
#include "seriesevaluation.h"

#include <QDateTime>
#include <QString>
#include <QVector>

// Everything a series report shows, as plain values.
struct SeriesReportContent
{
    QString seriesName;
    SeriesEvaluation evaluation;
    QVector<OverlayCurve> curves;
    QDateTime printedAt; // local time of the report
    QString programVersion;
};

#endif
