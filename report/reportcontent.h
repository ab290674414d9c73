#ifndef REPORTCONTENT_H
#define REPORTCONTENT_H

#include "signoff.h"
#include "testmethod.h"
#include "testrecord.h"
#include "testresults.h"

#include <QDateTime>
#include <QString>
#include <QVector>

// Everything a test report shows, as plain values.
struct ReportContent
{
    QString labName;
    QString benchName; // empty: the PLC's NetId from the test
    TestInfo info;
    TestRows rows;
    TestResults results;
    QDateTime printedAt; // local time of the report
    TestMethod method;   // the test's; id 0 for none
    SignOff signOff; // the test's audit entries since it started
};

#endif
