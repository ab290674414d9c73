#ifndef SERIESMEMBER_H
#define SERIESMEMBER_H

#include "specimen.h"
#include "testresults.h"

#include <QDateTime>
#include <QString>

// One test of a series as the series shows it: its place, its validity and
// the results stored with it.
struct SeriesMember
{
    qint64 testId = 0;
    QString uuid;
    int number = 0; // the specimen's number within the series, from 1
    QDateTime started;
    QString state;  // the test's: "recording", "finished", "recovered"
    Specimen specimen;
    qint64 methodId = 0;   // the method the test ran under; 0 for none
    int methodVersion = 0;
    bool valid = true;
    QString invalidReason;
    bool hasResults = false;
    TestResults results;
};

#endif
