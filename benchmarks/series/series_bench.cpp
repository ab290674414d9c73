// tensimo_series_bench: how long a series takes to open and to report.
//
//  - open: a series of 50 eight-hour tests (1 440 000 rows each, the rows
//    really in the file) in SQLite: the archive opened, the series' tests
//    with their stored results read, judged and laid out as the series
//    window's table and statistics rows. No rows are read for it.
//  - report: a series of 20 specimens (synthetic tests of a few minutes)
//    written as a PDF with every curve laid over the others: the rows of
//    each test read and thinned, the pages painted.
// Runs of both are interleaved; the median and the worst are printed.

#include "archivedatabase.h"
#include "archivestore.h"
#include "methodseriesstore.h"
#include "resultcalculator.h"
#include "resultsjson.h"
#include "seriesreport.h"
#include "seriestable.h"
#include "syntheticcurve.h"
#include "testarchive.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Takes its own copy, so sorting leaves the caller's run order alone. An even count gives the
// upper of the two middle values: of 4 values index 2 is taken, of 5 also index 2. No values give
// 0.
double median(QVector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[v.size() / 2];
}

// Computes the rows from the index alone, so the same count gives the same series each time.
TestRows longRows(int count)
{
    TestRows rows;
    rows.force.reserve(count);
    rows.stretch.reserve(count);
    // No external force is read, but the column still gets one NaN per row to stay as long as the
    // other two.
    rows.forceExt.fill(std::nan(""), count);
    for (int i = 0; i < count; ++i) {
        const double t = i * TestRows::SlotSeconds;
        // The sine swings between -1500 and 1500 with a period of about 5655 s, so eight hours
        // hold about five swings. The second term adds a sawtooth from 0 to about 11.85 that
        // restarts every 97 rows.
        rows.force << 1500.0 * std::sin(t / 900.0) + 0.123456 * (i % 97);
        rows.stretch << t * 0.0083;
    }
    return rows;
}

// A series of tests under one method: the same rows for tests of one kind,
// each stored in blocks of 3000 as a finished test is, with its results.
qint64 buildSeries(const QString &path, const QString &name, int tests, const QVector<TestRows> &rowsOf,
                   const QVector<TestResults> &resultsOf)
{
    // Returns the series' id, or 0 when the database cannot be opened.
    QSqlDatabase db;
    QString error;
    if (!ArchiveDatabase::openLocal(path, QStringLiteral("build"), &db, &error)) {
        std::printf("cannot open %s: %s\n", qPrintable(path), qPrintable(error));
        return 0;
    }
    qint64 series = 0;
    {
        // Both stores share one connection; the inner braces end their lives before it is closed
        // below.
        ArchiveStore store(db);
        MethodSeriesStore methods(db);
        TestMethod method;
        method.name = name;
        method.rule(TestResults::Quantity::Rm).limit = {250, 350};
        method.requiredCount = 5;
        // Has to come before the series and the tests are made: the id and version they refer to
        // are read from this object afterwards.
        methods.saveMethod(&method, false);
        series = methods.createSeries(name, method.id);
        for (int t = 0; t < tests; ++t) {
            // Rows and results are picked by the same remainder, so both lists must be non-empty,
            // equally long and in the same order. One entry serves all 50 tests; twenty entries
            // give each of 20 tests its own.
            const TestRows &rows = rowsOf.at(t % rowsOf.size());
            TestInfo info;
            info.uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
            info.started = QDateTime::currentDateTimeUtc();
            info.specimen = SyntheticCurve::round(4, 200);
            info.specimen.id = QStringLiteral("S-%1").arg(t + 1);
            info.methodId = method.id;
            info.methodVersion = method.version;
            // One transaction holds a test's head, blocks, progress, end and results. The id from
            // insertTest ties the later calls to that test.
            store.begin();
            const qint64 id = store.insertTest(info);
            // The last block takes what is left: 7000 rows go in as 3000, 3000 and 1000, and 1 440
            // 000 rows make 480 full blocks.
            for (int first = 0; first < rows.size(); first += 3000)
                store.insertBlock(id, first, rows, first, std::min(3000, rows.size() - first));
            store.setProgress(id, rows.size(), 0);
            store.finish(id, QDateTime::currentDateTimeUtc());
            store.setResults(id, QJsonDocument(ResultsJson::toJson(resultsOf.at(t % resultsOf.size())))
                                     .toJson(QJsonDocument::Compact));
            store.commit();
            int number = 0;
            // The test joins the series by its uuid, after its own transaction is committed.
            methods.addTest(series, info.uuid, &number);
        }
    }
    ArchiveDatabase::close(&db);
    return series;
}

// Needs an opened archive. The lookups run in order, since the method and the members are found by
// ids the first one fills in; if one fails, the result is null.
std::unique_ptr<SeriesEvaluation> openSeries(TestArchive &archive, const QString &name)
{
    MethodSeriesStore &store = *archive.methodsAndSeries();
    MethodSeriesStore::SeriesInfo info;
    TestMethod method;
    QVector<SeriesMember> members;
    if (!store.series(name, &info) || !store.method(info.methodId, 0, &method)
        || !store.members(info.id, &members))
        return nullptr;
    return std::make_unique<SeriesEvaluation>(members, store.versions(info.methodId), method);
}

// The series window's part of an open: the archive, the tests, the table.
double timeOpen(const QString &dir, const QString &name, int *rowsShown, int *cellsShown)
{
    // The clock starts before the archive is constructed, so opening the database counts. A
    // failure gives -1 and leaves both counts untouched.
    QElapsedTimer clock;
    clock.start();
    TestArchive archive(QStringLiteral("bench-open"));
    if (!archive.openLocal(ArchiveConfig::local(dir)))
        return -1;
    const std::unique_ptr<SeriesEvaluation> evaluation = openSeries(archive, name);
    if (!evaluation)
        return -1;
    const SeriesTable table(*evaluation);
    // Adding up the sizes makes the table produce each row and each statistics line inside the
    // measured time.
    int cells = table.header().size();
    for (int i = 0; i < table.rowCount(); ++i)
        cells += table.row(i).size();
    for (SeriesTable::Statistic s : SeriesTable::statistics())
        cells += table.statisticsRow(s).size();
    *rowsShown = table.rowCount();
    *cellsShown = cells;
    return clock.nsecsElapsed() / 1e6;
}

double timeReport(const QString &dir, const QString &name, const QString &pdf, int *pages)
{
    // Times the whole way from opening the archive to the written PDF, evaluation included; -1
    // means that a step failed.
    QElapsedTimer clock;
    clock.start();
    TestArchive archive(QStringLiteral("bench-report"));
    if (!archive.openLocal(ArchiveConfig::local(dir)))
        return -1;
    const std::unique_ptr<SeriesEvaluation> evaluation = openSeries(archive, name);
    if (!evaluation)
        return -1;
    const std::optional<SeriesReportContent> content = SeriesReportContent::fromArchive(archive, name, *evaluation);
    if (!content)
        return -1;
    const SeriesReport report(*content);
    QString error;
    if (!report.writePdf(pdf, &error)) {
        std::printf("report failed: %s\n", qPrintable(error));
        return -1;
    }
    *pages = report.pageCount();
    // Read before the locals are destroyed, so closing the archive is not counted.
    return clock.nsecsElapsed() / 1e6;
}

}

int main(int argc, char *argv[])
{
    // Must be set before QApplication is constructed, which picks the platform plugin; offscreen
    // lets the pages be painted without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    double hours = 8;
    int runs = 5;
    QString keep;
    const QStringList args = app.arguments();
    // Stops one short of the end so that args[i + 1] exists; an option given last without a value
    // is ignored.
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--hours"))
            hours = args[i + 1].toDouble();
        else if (args[i] == QLatin1String("--runs"))
            runs = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--keep-pdf"))
            keep = args[i + 1];
    }
    // Each archive gets its own directory, removed with its contents when main returns.
    QTemporaryDir longDir;
    QTemporaryDir shortDir;
    // 50 rows per second are one per 20 ms: 8 * 3600 * 50 = 1 440 000.
    const int longRowCount = int(hours * 3600 * 50);

    std::printf("building a series of 50 tests of %.1f h (%d rows each)...\n", hours, longRowCount);
    const TestRows longTest = longRows(longRowCount);
    Specimen wire = SyntheticCurve::round(4, 200);
    // Calculated once and stored with all 50 tests, outside the timed runs.
    TestResults longResults = ResultCalculator::compute(longTest, wire);
    QElapsedTimer build;
    build.start();
    buildSeries(ArchiveConfig::local(longDir.path()).localFile, QStringLiteral("long"), 50, {longTest},
                {longResults});
    const double fileMb = QFileInfo(ArchiveConfig::local(longDir.path()).localFile).size() / 1e6;
    std::printf("  built in %.1f s, %.0f MB\n", build.nsecsElapsed() / 1e9, fileMb);

    std::printf("building a series of 20 synthetic specimens...\n");
    QVector<TestRows> shortRows;
    QVector<TestResults> shortResults;
    for (int i = 0; i < 20; ++i) {
        SyntheticCurve::Sensors sensors;
        sensors.seed = unsigned(i + 1);
        // The curve is made for an area from 0.95 (i = 0) to 1.045 (i = 19) times the wire's,
        // while the results below use the nominal wire, so the specimens' strengths spread.
        const TestRows rows = SyntheticCurve(SyntheticCurve::aluminium(), SyntheticCurve::Loading(), sensors)
                                  .rows(wire.crossSection() * (0.95 + 0.005 * i), 200);
        shortRows << rows;
        shortResults << ResultCalculator::compute(rows, wire);
    }
    buildSeries(ArchiveConfig::local(shortDir.path()).localFile, QStringLiteral("twenty"), 20, shortRows,
                shortResults);
    std::printf("  %d rows per specimen\n", shortRows.first().size());

    QVector<double> open;
    QVector<double> report;
    int rowsShown = 0;
    int cellsShown = 0;
    int pages = 0;
    // Each run writes to this same path, and without --keep-pdf the file goes with the temporary
    // directory.
    const QString pdf = keep.isEmpty() ? shortDir.filePath(QStringLiteral("series.pdf")) : keep;
    for (int run = 0; run < runs; ++run) {
        open << timeOpen(longDir.path(), QStringLiteral("long"), &rowsShown, &cellsShown);
        report << timeReport(shortDir.path(), QStringLiteral("twenty"), pdf, &pages);
    }
    std::printf("open a series of 50 %.1f-hour tests (table and statistics, %d rows, %d cells): median %.1f ms, "
                "worst %.1f ms over %d runs (aim < 1000 ms)\n",
                hours, rowsShown, cellsShown, median(open), *std::max_element(open.begin(), open.end()), runs);
    std::printf("series report of 20 specimens (%d pages): median %.0f ms, worst %.0f ms over %d runs "
                "(aim < 2000 ms)\n",
                pages, median(report), *std::max_element(report.begin(), report.end()), runs);
    // The aims are only printed; a slow run does not change the exit code.
    return 0;
}
