#ifndef SERIESJSON_H
#define SERIESJSON_H

#include "seriesevaluation.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// The JSON form of a series as tensimo-archive prints it: its method and
// version, each test with its validity, results and verdict, the statistics
// per result key (the keys of the results' own JSON form) and the series'
// verdict. A verdict is true (pass), false (fail) or null (nothing judged).
namespace SeriesJson {

QJsonValue verdict(TestMethod::Verdict verdict);
QJsonObject statistics(const QuantityStatistics &statistics);
QJsonObject toJson(const QString &name, const SeriesEvaluation &evaluation);

}

#endif
