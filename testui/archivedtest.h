#ifndef ARCHIVEDTEST_H
#define ARCHIVEDTEST_H

#include "reportcontent.h"
#include "resultpoints.h"
#include "testrecord.h"

#include <QMetaType>
#include <QString>

class TestArchive;

// One test of the archive as its window shows it: its rows, and its results
// and report as tensimo-archive gives them, or why it has none.
struct ArchivedTest
{
    TestInfo info;
    TestRows rows;
    ReportContent evaluation;
    ResultPoints points;     // where the evaluation's results lie on the curve
    QString evaluationError; // empty when evaluated

    // On a worker thread. False (errorString of the archive says why) when
    // the test cannot be read; one whose method or signatures cannot be read
    // comes without results.
    static bool load(TestArchive &archive, qint64 id, ArchivedTest *test);
};

Q_DECLARE_METATYPE(ArchivedTest)

#endif
