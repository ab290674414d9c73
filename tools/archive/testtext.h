#ifndef TESTTEXT_H
#define TESTTEXT_H

#include "testrecord.h"

#include <QJsonObject>
#include <QString>

// How the tool writes a test's fields: numbers in the program's export
// format, times as stored (UTC ISO 8601).
namespace TestText {

QString number(double value); // empty for a missing value
QString time(const QDateTime &at); // empty while not set
QJsonObject summary(const TestInfo &info);

}

#endif
