#ifndef RESULTSJSON_H
#define RESULTSJSON_H

#include "testresults.h"

#include <QJsonObject>

// The JSON form of a test's results, as the archive stores them and the
// command line prints them: one key per quantity ("Fm_N", ...), null when the
// quantity has no number, with its reason under "notes".
namespace ResultsJson {
QJsonObject toJson(const TestResults &results);
// False when the object is not a results object.
bool fromJson(const QJsonObject &object, TestResults *results);
}

#endif
