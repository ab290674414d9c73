#ifndef REPORTCONTENT_H
#define REPORTCONTENT_H

#include "testrecord.h"
#include "testresults.h"

#include <QDateTime>
#include <QString>

// Everything a test report shows, as plain values.
struct ReportContent
{
    QString labName;
    QString benchName; // empty: the PLC's NetId from the test
    TestInfo info;
    TestRows rows;
    TestResults results;
    QDateTime printedAt; // local time of the report
};

#endif
