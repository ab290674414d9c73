/*
 * Answers requests for the archive's tests and series with JSON, exports and PDF reports. serve()
 * finds the resource by its path, checks the id and gets the calling thread's archive, then hands
 * all of it to the method for that resource. Errors of the archive go through failure(), which
 * also drops the thread's connection unless something was merely not found. Results and series are
 * evaluated anew on each request, while the recording tests pass through a short-lived shared
 * answer. Both kinds of report meet in pdf(), which has the painter run the drawing.
 */
#include "webapi.h"

#include "curvequery.h"
#include "methodseriesstore.h"
#include "seriesevaluation.h"
#include "seriesjson.h"
#include "signoff.h"
#include "seriesreport.h"
#include "reportcontent.h"
#include "resultcalculator.h"
#include "resultsettings.h"
#include "resultsjson.h"
#include "testarchive.h"
#include "testexport.h"
#include "testmethod.h"
#include "testreport.h"
#include "testtext.h"
#include "threadarchive.h"
#include "webrequest.h"

#include <QBuffer>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// JSON knows neither NaN nor infinity, so such a value goes out as null.
QJsonValue number(double v)
{
    return std::isfinite(v) ? QJsonValue(v) : QJsonValue();
}

// A list entry: the tool's keys and what the pages show besides.
QJsonObject listEntry(const TestInfo &info)
{
    QJsonObject object = TestText::summary(info);
    // Taken from the row count and not from clock times: 1500 rows of 0.02 s each make 30 s.
    object.insert(QStringLiteral("duration_s"), info.rows * info.rowSeconds);
    return object;
}

// Digits only, no sign or leading zero, within range.
bool parseId(const QString &text, qint64 *id)
{
    // Eighteen digits at most always fit a qint64, so toLongLong() cannot overflow. "0", "+7" and
    // "007" are refused, which leaves 0 free to mean "no id" in serve(), tests() and series().
    static const QRegularExpression digits(QStringLiteral("^[1-9][0-9]{0,17}$"));
    if (!digits.match(text).hasMatch())
        return false;
    *id = text.toLongLong();
    return true;
}

// A series judged with its method's versions; null with the store's error.
std::unique_ptr<SeriesEvaluation> evaluate(MethodSeriesStore &store, const MethodSeriesStore::SeriesInfo &series)
{
    TestMethod current;
    QVector<SeriesMember> members;
    // Whichever of the two fails, the reason stays in the store, where the callers fetch it with
    // lastError().
    if (!store.method(series.methodId, 0, &current) || !store.members(series.id, &members))
        return nullptr;
    return std::make_unique<SeriesEvaluation>(members, store.versions(series.methodId), current);
}

bool positive(const QString &text, int *value)
{
    bool ok = false;
    *value = text.toInt(&ok);
    // Text that is no number or too large for an int clears ok, so "abc", "0", "-1" and
    // "99999999999" are all refused.
    return ok && *value > 0;
}

// Read from the working directory at each call, so a changed file counts from the next request on
// without a restart.
ResultSettings resultSettings(const QString &workDir)
{
    ResultSettings settings(QDir(workDir).filePath(QString::fromLatin1(ResultSettings::FileName)));
    settings.load();
    return settings;
}

}

// The archives are held by reference and must outlive this object. The painter may be empty; pdf()
// then refuses to draw.
WebApi::WebApi(ThreadArchive &archives, const QString &workDir, Painter painter)
    : m_archives(archives), m_workDir(workDir), m_painter(std::move(painter))
{
}

WebResponse WebApi::serve(const WebRequest &request)
{
    enum class Resource { Tests, Test, Results, Curve, Recording, SeriesList, Series, Download, SeriesReport };
    // The first capture is the id, a second the file.
    static const struct
    {
        // The table is static, so the expressions are built on the first call only and then shared
        // by the threads, which just match against them.
        QRegularExpression path;
        Resource resource;
    } routes[] = {
        {QRegularExpression(QStringLiteral("^/api/tests$")), Resource::Tests},
        {QRegularExpression(QStringLiteral("^/api/tests/([^/]+)$")), Resource::Test},
        {QRegularExpression(QStringLiteral("^/api/tests/([^/]+)/results$")), Resource::Results},
        {QRegularExpression(QStringLiteral("^/api/tests/([^/]+)/curve$")), Resource::Curve},
        {QRegularExpression(QStringLiteral("^/api/recording$")), Resource::Recording},
        {QRegularExpression(QStringLiteral("^/api/series$")), Resource::SeriesList},
        {QRegularExpression(QStringLiteral("^/api/series/([^/]+)$")), Resource::Series},
        {QRegularExpression(QStringLiteral("^/tests/([^/]+)/(export\\.tensimo|export\\.csv|report\\.pdf)$")),
         Resource::Download},
        {QRegularExpression(QStringLiteral("^/series/([^/]+)/report\\.pdf$")), Resource::SeriesReport}};
    const auto *route = std::begin(routes);
    QRegularExpressionMatch match;
    // The end is tested before route is used. The match is assigned within the condition so that
    // the captures of the route that matched are still there after the loop. The patterns are
    // anchored at both ends and no path fits two of them, so their order does not matter.
    while (route != std::end(routes) && !(match = route->path.match(request.path)).hasMatch())
        ++route;
    if (route == std::end(routes))
        return WebResponse::error(404, QStringLiteral("Not found."));

    // Stays 0 for a path without an id: /api/series lists them all, /api/series/7 shows one, and
    // /api/series/0 is a 400 instead of the list.
    qint64 id = 0;
    if (match.lastCapturedIndex() >= 1 && !parseId(match.captured(1), &id))
        return WebResponse::error(400, QStringLiteral("\"%1\" is not an id.").arg(match.captured(1)));

    QString error;
    // Opened only once path and id have passed, so a malformed request costs no connection. A
    // failed opening is not remembered; the thread's next request tries again.
    TestArchive *archive = m_archives.archive(&error);
    if (!archive)
        return WebResponse::error(503, QStringLiteral("The archive cannot be opened: %1").arg(error));
    switch (route->resource) {
    case Resource::Tests:
        return tests(*archive, request);
    case Resource::Test:
        return test(*archive, id);
    case Resource::Results:
        return results(*archive, id, request);
    case Resource::Curve:
        return curve(*archive, id, request);
    case Resource::Recording:
        // The tests are read only when the kept answer is too old; the callers that arrive
        // meanwhile wait on its lock and then share what was made.
        return m_recording.get([&] { return recording(*archive); });
    case Resource::SeriesList:
    // One method serves both: an id of 0 asks for the list.
    case Resource::Series:
        return series(*archive, id);
    case Resource::Download:
        return download(*archive, id, match.captured(2));
    case Resource::SeriesReport:
        return seriesReport(*archive, id);
    }
    return WebResponse::error(404, QStringLiteral("Not found."));
}

// For a test with a method of its own the fallback stays a default TestMethod, and results.ini is
// not read at all.
bool WebApi::methodOf(TestArchive &archive, const TestInfo &info, TestMethod *method) const
{
    // As tensimo-archive takes it: results.ini stands for the method of a test without one.
    const TestMethod withoutMethod =
        info.methodId > 0 ? TestMethod() : TestMethod::fromResultSettings(QString(), resultSettings(m_workDir));
    return archive.methodOf(info, withoutMethod, method);
}

WebResponse WebApi::failure(TestArchive &archive)
{
    if (archive.notFound())
        return WebResponse::error(404, archive.errorString());
    // Copied before the reset, which deletes the very archive this reference names. For the same
    // reason a caller must return at once after failure() and not touch its archive again. A
    // missing test takes the way above and keeps the connection.
    const QString error = archive.errorString();
    m_archives.reset();
    return WebResponse::error(500, error);
}

WebResponse WebApi::tests(TestArchive &archive, const WebRequest &request)
{
    TestFilter filter;
    filter.text = request.parameter(QStringLiteral("specimen")).trimmed();
    const QString from = request.parameter(QStringLiteral("from"));
    const QString to = request.parameter(QStringLiteral("to"));
    filter.from = QDate::fromString(from, Qt::ISODate);
    filter.to = QDate::fromString(to, Qt::ISODate);
    // A date that does not parse is an error only if something was given: February 30th gets a
    // 400, an absent parameter does not.
    if ((!from.isEmpty() && !filter.from.isValid()) || (!to.isEmpty() && !filter.to.isValid()))
        return WebResponse::error(400, QStringLiteral("from and to are dates (YYYY-MM-DD)."));
    const QString bench = request.parameter(QStringLiteral("bench"));
    const QString stateName = request.parameter(QStringLiteral("state"));
    // The starting value has no meaning of its own: the loop below looks at state only when a name
    // was given.
    TestInfo::State state = TestInfo::State::Recording;
    if (!stateName.isEmpty() && !TestInfo::stateFromName(stateName, &state))
        return WebResponse::error(400, QStringLiteral("state is recording, finished or recovered."));
    // A series' tests, by their numbers in the archive.
    QSet<qint64> members;
    const QString seriesText = request.parameter(QStringLiteral("series"));
    // 0 means no series was asked for. The loop tests this number and not whether members is
    // empty, so a series without tests gives an empty list and not the whole archive.
    qint64 seriesId = 0;
    if (!seriesText.isEmpty()) {
        if (!parseId(seriesText, &seriesId))
            return WebResponse::error(400, QStringLiteral("series is a series' id."));
        MethodSeriesStore *store = archive.methodsAndSeries();
        QVector<SeriesMember> inSeries;
        if (!store || !store->members(seriesId, &inSeries))
            return WebResponse::error(500, store ? store->lastError() : QStringLiteral("The archive is not open."));
        for (const SeriesMember &member : inSeries)
            members.insert(member.testId);
    }
    int page = 1;
    int perPage = DefaultPageSize;
    const QString pageText = request.parameter(QStringLiteral("page"));
    const QString perPageText = request.parameter(QStringLiteral("per_page"));
    // A parameter that is absent or empty keeps its default; one that is present must be a whole
    // number above 0, and per_page must not exceed its maximum either.
    if ((!pageText.isEmpty() && !positive(pageText, &page))
        || (!perPageText.isEmpty() && (!positive(perPageText, &perPage) || perPage > MaxPageSize)))
        return WebResponse::error(400, QStringLiteral("page counts from 1; per_page is 1 to %1.").arg(MaxPageSize));

    // The page is chosen from the tests' numbers; only its own tests are read whole.
    const QVector<ArchiveStore::ListedTest> all = archive.listBrief(filter);
    // An empty list is a valid answer, so only the error text tells a failed query from a search
    // without hits.
    if (!archive.errorString().isEmpty())
        return failure(archive);
    QVector<qint64> chosen;
    QSet<QString> benchesSeen;
    for (const ArchiveStore::ListedTest &listed : all) {
        // Gathered before the tests on bench, state and series, so choosing one bench does not
        // remove the others from the list offered. The specimen text and the dates have already
        // narrowed it.
        benchesSeen.insert(listed.bench);
        if ((bench.isEmpty() || listed.bench == bench) && (stateName.isEmpty() || listed.state == state)
            && (seriesId == 0 || members.contains(listed.id)))
            chosen << listed.id;
    }
    QStringList benches = benchesSeen.values();
    benches.sort();
    QJsonArray entries;
    // Multiplied in 64 bits, as a huge page number would overflow an int, then cut to the number
    // of tests. With 45 chosen and 20 a page, page 3 runs from 40 to 45; page 4 starts and ends at
    // 45, so it is empty but still reports the total of 45.
    const int first = std::min((page - 1) * qint64(perPage), qint64(chosen.size()));
    const int last = std::min(first + perPage, chosen.size());
    const QString rmKey = TestResults().key(TestResults::Quantity::Rm);
    for (int i = first; i < last; ++i) {
        TestInfo info;
        if (!archive.loadSummary(chosen.at(i), &info))
            return failure(archive);
        QJsonObject entry = listEntry(info);
        // Rm as the window stored it at the stop; none for a running test.
        QByteArray stored;
        archive.loadResults(info.id, &stored);
        // Empty or unreadable text parses to an empty object, whose missing value is no double, so
        // rm_mpa becomes null and the list is still served.
        const QJsonValue rm = QJsonDocument::fromJson(stored).object().value(rmKey);
        entry.insert(QStringLiteral("rm_mpa"), rm.isDouble() ? rm : QJsonValue());
        entries.append(entry);
    }
    return WebResponse::json(QJsonDocument(QJsonObject{
        {QStringLiteral("tests"), entries},
        {QStringLiteral("total"), chosen.size()},
        {QStringLiteral("page"), page},
        {QStringLiteral("per_page"), perPage},
        {QStringLiteral("benches"), QJsonArray::fromStringList(benches)}}));
}

WebResponse WebApi::test(TestArchive &archive, qint64 id)
{
    TestInfo info;
    if (!archive.loadInfo(id, &info))
        return failure(archive);
    QJsonObject object = listEntry(info);
    const Specimen &s = info.specimen;
    object.insert(QStringLiteral("program_version"), info.programVersion);
    object.insert(QStringLiteral("shape"), Specimen::shapeName(s.shape));
    // A dimension that is not finite reaches the page as null, through number().
    object.insert(QStringLiteral("d0_mm"), number(s.d0));
    object.insert(QStringLiteral("a0_mm"), number(s.a0));
    object.insert(QStringLiteral("b0_mm"), number(s.b0));
    object.insert(QStringLiteral("outer_diameter_mm"), number(s.outerDiameter));
    object.insert(QStringLiteral("wall_mm"), number(s.wall));
    object.insert(QStringLiteral("L0_mm"), number(s.gaugeLength));
    object.insert(QStringLiteral("S0_mm2"), number(s.crossSection()));
    object.insert(QStringLiteral("notes"), s.notes);
    QJsonObject calibration;
    for (const auto &entry : info.calibration.entries())
        calibration.insert(entry.first, entry.second);
    object.insert(QStringLiteral("calibration"), calibration);
    QJsonArray changes;
    for (const CalibrationChange &c : info.calibrationChanges)
        changes.append(QJsonObject{{QStringLiteral("row"), c.row},
                                   {QStringLiteral("at"), TestText::time(c.at)},
                                   {QStringLiteral("key"), c.key},
                                   {QStringLiteral("value"), c.value}});
    object.insert(QStringLiteral("calibration_changes"), changes);
    return WebResponse::json(QJsonDocument(object));
}

WebResponse WebApi::results(TestArchive &archive, qint64 id, const WebRequest &request)
{
    TestInfo info;
    TestRows rows;
    if (!archive.loadTest(id, &info, &rows))
        return failure(archive);
    TestMethod method;
    if (!methodOf(archive, info, &method))
        return failure(archive);
    // Computed from the rows with the method evaluated for this specimen, whereas the Rm in the
    // list of tests() is taken from the results stored with the test.
    const TestResults results = ResultCalculator::compute(rows, method.evaluated(info.specimen), method.options);
    QJsonObject object = ResultsJson::toJson(results);
    object.insert(QStringLiteral("test_id"), id);
    // The table as the report shows it, in the page's language.
    const QString language = WebTexts::languageFor(request.header("accept-language"));
    QJsonArray table;
    for (TestResults::Quantity q : TestResults::all()) {
        // Only the displayed text is looked up in the page's language here; key, label, unit and
        // reason go out as they are. The reason is empty for a value that could be determined.
        const ResultValue &v = results.value(q);
        table.append(QJsonObject{
            {QStringLiteral("key"), results.key(q)},
            {QStringLiteral("label"), results.label(q)},
            {QStringLiteral("unit"), TestResults::unit(q)},
            {QStringLiteral("text"), m_texts.text(language, "TestResults", results.displayText(q))},
            {QStringLiteral("reason"), v.isDetermined() ? QString() : v.reason()}});
    }
    object.insert(QStringLiteral("table"), table);
    return WebResponse::json(QJsonDocument(object));
}

WebResponse WebApi::curve(TestArchive &archive, qint64 id, const WebRequest &request)
{
    CurveQuery query;
    QString error;
    // A query that cannot be parsed is answered before the archive is read.
    if (!query.parse(request.query, &error))
        return WebResponse::error(400, error);
    QByteArray json;
    // The index and the curves belong to this object and not to the request, so what one request
    // leaves in them can serve the next, on whichever thread it runs.
    const int status = query.run(archive, m_index, m_curves, id, &json, &error);
    // A 500 without a text of its own is taken as the archive's failure: failure() then supplies
    // the message and resets the connection. A 500 that brings its own text is passed on below and
    // leaves the connection open.
    if (status == 404 || (status == 500 && error.isEmpty()))
        return failure(archive);
    if (status != 200)
        return WebResponse::error(status, error);
    WebResponse response;
    response.contentType = "application/json";
    response.body = json;
    return response;
}

WebResponse WebApi::recording(TestArchive &archive)
{
    const QVector<TestInfo> tests = archive.unclosedTests();
    // No running test is the usual case and gives an empty list; only the error text marks a
    // failure. That answer is not a 200, so it is not kept and the next caller asks the archive
    // again.
    if (!archive.errorString().isEmpty())
        return failure(archive);
    QJsonArray entries;
    for (const TestInfo &info : tests)
        entries.append(listEntry(info));
    return WebResponse::json(QJsonDocument(QJsonObject{{QStringLiteral("tests"), entries}}));
}

WebResponse WebApi::series(TestArchive &archive, qint64 id)
{
    // The keys of tensimo-archive series list --json and series show --json.
    MethodSeriesStore *store = archive.methodsAndSeries();
    if (!store)
        return WebResponse::error(503, QStringLiteral("The archive is not open."));
    const QVector<MethodSeriesStore::SeriesInfo> all = store->series();
    if (!store->lastError().isEmpty())
        return WebResponse::error(500, store->lastError());
    QJsonArray list;
    for (const MethodSeriesStore::SeriesInfo &series : all) {
        // Skipped before the evaluation, so asking for one series does not judge the others.
        if (id != 0 && series.id != id)
            continue;
        // The list needs each verdict as well, so it evaluates every series in turn, and a single
        // one that cannot be read fails the whole list.
        const std::unique_ptr<SeriesEvaluation> evaluation = evaluate(*store, series);
        if (!evaluation)
            return WebResponse::error(500, store->lastError());
        if (id != 0) {
            QJsonObject object = SeriesJson::toJson(series.name, *evaluation);
            object.insert(QStringLiteral("id"), series.id);
            return WebResponse::json(QJsonDocument(object));
        }
        list.append(QJsonObject{{QStringLiteral("id"), series.id},
                                {QStringLiteral("name"), series.name},
                                {QStringLiteral("method"), series.methodName},
                                {QStringLiteral("method_version"), evaluation->current().version},
                                {QStringLiteral("created"), ArchiveStore::isoUtc(series.created)},
                                {QStringLiteral("tests"), series.tests},
                                {QStringLiteral("pass"), SeriesJson::verdict(evaluation->verdict())}});
    }
    // With an id the loop returns as soon as it meets that series, so getting here means there is
    // none.
    if (id != 0)
        return WebResponse::error(404, QStringLiteral("There is no series %1.").arg(id));
    return WebResponse::json(QJsonDocument(QJsonObject{{QStringLiteral("series"), list}}));
}

WebResponse WebApi::seriesReport(TestArchive &archive, qint64 id)
{
    MethodSeriesStore *store = archive.methodsAndSeries();
    if (!store)
        return WebResponse::error(503, QStringLiteral("The archive is not open."));
    const QVector<MethodSeriesStore::SeriesInfo> all = store->series();
    if (!store->lastError().isEmpty())
        return WebResponse::error(500, store->lastError());
    const auto series = std::find_if(all.begin(), all.end(), [id](const auto &s) { return s.id == id; });
    if (series == all.end())
        return WebResponse::error(404, QStringLiteral("There is no series %1.").arg(id));
    const std::unique_ptr<SeriesEvaluation> evaluation = evaluate(*store, *series);
    if (!evaluation)
        return WebResponse::error(500, store->lastError());
    // An empty content is the archive's failure and not the store's, hence failure() here and
    // lastError() above.
    const std::optional<SeriesReportContent> content = SeriesReportContent::fromArchive(archive, series->name, *evaluation);
    if (!content)
        return failure(archive);
    WebResponse response;
    QString error;
    // Holds content by reference, which works because pdf() has run it before it returns.
    const auto write = [&content](const QString &path, QString *error) {
        return SeriesReport(*content).writePdf(path, error);
    };
    if (!pdf(write, &response, &error))
        return WebResponse::error(500, error);
    // Named by the id and not by the series' name, which could hold quotes or letters that do not
    // belong in a header.
    response.addHeader("Content-Disposition", "attachment; filename=\"series-" + QByteArray::number(id) + ".pdf\"");
    return response;
}

bool WebApi::pdf(const PdfWriter &write, WebResponse *response, QString *error) const
{
    if (!m_painter) {
        *error = QStringLiteral("This server draws no reports.");
        return false;
    }
    // Each call has a folder of its own, so two reports drawn at once do not share report.pdf. It
    // is removed when the method returns, by which time the bytes are in the response.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    bool written = false;
    // The painter must not return before the drawing is done: the lambda writes to written and
    // error through references, and the file is opened right after.
    m_painter([&] { written = dir.isValid() && write(path, error); });
    QFile file(path);
    if (!written || !file.open(QIODevice::ReadOnly)) {
        // Only a file that was written but cannot be opened takes its message from QFile;
        // otherwise error is left as it stands.
        if (written)
            *error = file.errorString();
        return false;
    }
    response->body = file.readAll();
    response->contentType = "application/pdf";
    return true;
}

WebResponse WebApi::download(TestArchive &archive, qint64 id, const QString &kind)
{
    ReportContent content;
    if (!archive.loadTest(id, &content.info, &content.rows))
        return failure(archive);
    WebResponse response;
    QString error;
    bool written = false;
    QString name;
    if (kind == QLatin1String("report.pdf")) {
        // Made as tensimo-archive report makes it: the test's method, its signatures and audit entries.
        TestMethod method;
        SignOff signOff;
        if (!methodOf(archive, content.info, &method))
            return failure(archive);
        // The signatures are looked up by the test's uuid and start, not by its number in the
        // archive.
        if (!SignOff::ofTest(archive.database(), content.info.uuid, content.info.started, &signOff, &error))
            return WebResponse::error(500, error);
        // The call reads the info and rows out of content first; only then does its result replace
        // content.
        content = TestReport::storedTestContent(content.info, content.rows, method, resultSettings(m_workDir), signOff);
        written = pdf([&content](const QString &path, QString *error) { return TestReport(content).writePdf(path, error); },
                      &response, &error);
        name = QStringLiteral("test-%1.pdf").arg(id);
    } else {
        // Writes straight into the body, so the export is not copied once more.
        QBuffer buffer(&response.body);
        buffer.open(QIODevice::WriteOnly);
        const bool csv = kind == QLatin1String("export.csv");
        written = csv ? TestExport::writeAllChannels(&buffer, content.rows, &error)
                      : TestExport::writeTensimo(&buffer, content.info, content.rows, &error);
        response.contentType = csv ? "text/csv; charset=utf-8" : "text/plain; charset=utf-8";
        // The tensimo export is saved as plain text: /tests/12/export.tensimo arrives as
        // test-12.txt.
        name = QStringLiteral("test-%1.%2").arg(id).arg(csv ? QStringLiteral("csv") : QStringLiteral("txt"));
    }
    // The error is a new response, so a body filled in part is dropped with the old one.
    if (!written)
        return WebResponse::error(500, error);
    response.addHeader("Content-Disposition", "attachment; filename=\"" + name.toLatin1() + '"');
    return response;
}
