/*
 * Gathers one archived test for display: its rows first, then its method, signatures, evaluation
 * and curve points. A failure after the rows is put into evaluationError, and load() still returns
 * true.
 */
#include "archivedtest.h"

#include "resultsettings.h"
#include "signoff.h"
#include "testarchive.h"
#include "testreport.h"

bool ArchivedTest::load(TestArchive &archive, qint64 id, ArchivedTest *test)
{
    if (!archive.loadTest(id, &test->info, &test->rows))
        return false;
    // As tensimo-archive does: results.ini of the working folder for a test without a method.
    ResultSettings settings;
    settings.load();
    TestMethod method;
    SignOff signOff;
    QString error;
    if (!archive.methodOf(test->info, TestMethod::fromResultSettings(QString(), settings), &method)) {
        test->evaluationError = archive.errorString();
    } else if (!SignOff::ofTest(archive.database(), test->info.uuid, test->info.started, &signOff,
                                &error)) {
        test->evaluationError = error;
    } else {
        test->evaluation =
            TestReport::storedTestContent(test->info, test->rows, method, settings, signOff);
        // Has to follow the evaluation, because the points are located from the results just
        // computed.
        test->points = ResultPoints::locate(test->rows, test->evaluation.results);
    }
    return true;
}
