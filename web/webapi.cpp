#include "webapi.h"

#include "curvequery.h"
#include "methodseriesstore.h"
#include "seriesevaluation.h"
#include "seriesjson.h"
#include "reportcontent.h"
#include "resultcalculator.h"
#include "resultsettings.h"
#include "resultsjson.h"
#include "testarchive.h"
#include "testexport.h"
#include "testtext.h"
#include "threadarchive.h"
#include "webrequest.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

QJsonValue number(double v)
{
    return std::isfinite(v) ? QJsonValue(v) : QJsonValue();
}

// A list entry: the tool's keys and what the pages show besides.
QJsonObject listEntry(const TestInfo &info)
{
    QJsonObject object = TestText::summary(info);
    object.insert(QStringLiteral("duration_s"), info.rows * info.rowSeconds);
    return object;
}

bool positive(const QString &text, int *value)
{
    bool ok = false;
    *value = text.toInt(&ok);
    return ok && *value > 0;
}

ResultSettings resultSettings(const QString &workDir)
{
    ResultSettings settings(QDir(workDir).filePath(QString::fromLatin1(ResultSettings::FileName)));
    settings.load();
    return settings;
}

}

WebApi::WebApi(ThreadArchive &archives, const QString &workDir, ReportWriter reportWriter)
    : m_archives(archives), m_workDir(workDir), m_reportWriter(std::move(reportWriter))
{
}

WebResponse WebApi::serve(const WebRequest &request)
{
    // /api/tests, /api/tests/ID[/results|/curve], /api/recording, /tests/ID/FILE
    static const QRegularExpression testPath(
        QStringLiteral("^/(api/)?tests/([^/]+)(?:/(results|curve|export\\.tensimo|export\\.csv|report\\.pdf))?$"));
    const bool list = request.path == QLatin1String("/api/tests");
    const bool recording = request.path == QLatin1String("/api/recording");
    static const QRegularExpression seriesPath(QStringLiteral("^/api/series(?:/([^/]+))?$"));
    const QRegularExpressionMatch seriesMatch = seriesPath.match(request.path);
    const QRegularExpressionMatch match = testPath.match(request.path);
    const bool api = match.hasMatch() && !match.captured(1).isEmpty();
    const QString part = match.captured(3);
    const bool isDownload = match.hasMatch() && !api && !part.isEmpty()
        && part != QLatin1String("results") && part != QLatin1String("curve");
    if (!list && !recording && !seriesMatch.hasMatch() && !(api && (part.isEmpty() || part == QLatin1String("results")
                                         || part == QLatin1String("curve")))
        && !isDownload)
        return WebResponse::error(404, QStringLiteral("Not found."));

    qint64 id = 0;
    const QString idText = match.hasMatch() ? match.captured(2) : seriesMatch.captured(1);
    if (match.hasMatch() || !idText.isEmpty()) {
        // Digits only, no sign or leading zero, within range.
        static const QRegularExpression digits(QStringLiteral("^[1-9][0-9]{0,17}$"));
        if (!digits.match(idText).hasMatch())
            return WebResponse::error(400, QStringLiteral("\"%1\" is not an id.").arg(idText));
        id = idText.toLongLong();
    }

    QString error;
    TestArchive *archive = m_archives.archive(&error);
    if (!archive)
        return WebResponse::error(503, QStringLiteral("The archive cannot be opened: %1").arg(error));
    if (list)
        return tests(*archive, request);
    if (recording)
        return this->recording(*archive);
    if (seriesMatch.hasMatch())
        return series(*archive, id);
    if (isDownload)
        return download(*archive, id, part);
    if (part == QLatin1String("results"))
        return results(*archive, id, request);
    if (part == QLatin1String("curve"))
        return curve(*archive, id, request);
    return test(*archive, id);
}

WebResponse WebApi::failure(TestArchive &archive)
{
    if (archive.notFound())
        return WebResponse::error(404, archive.errorString());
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
    if ((!from.isEmpty() && !filter.from.isValid()) || (!to.isEmpty() && !filter.to.isValid()))
        return WebResponse::error(400, QStringLiteral("from and to are dates (YYYY-MM-DD)."));
    const QString bench = request.parameter(QStringLiteral("bench"));
    const QString stateName = request.parameter(QStringLiteral("state"));
    TestInfo::State state = TestInfo::State::Recording;
    if (!stateName.isEmpty() && !TestInfo::stateFromName(stateName, &state))
        return WebResponse::error(400, QStringLiteral("state is recording, finished or recovered."));
    int page = 1;
    int perPage = DefaultPageSize;
    const QString pageText = request.parameter(QStringLiteral("page"));
    const QString perPageText = request.parameter(QStringLiteral("per_page"));
    if ((!pageText.isEmpty() && !positive(pageText, &page))
        || (!perPageText.isEmpty() && (!positive(perPageText, &perPage) || perPage > MaxPageSize)))
        return WebResponse::error(400, QStringLiteral("page counts from 1; per_page is 1 to %1.").arg(MaxPageSize));

    QVector<TestInfo> all = archive.listTests(filter);
    if (!archive.errorString().isEmpty())
        return failure(archive);
    QVector<TestInfo> chosen;
    QStringList benches;
    for (const TestInfo &info : all) {
        if (!benches.contains(info.bench))
            benches << info.bench;
        if ((bench.isEmpty() || info.bench == bench) && (stateName.isEmpty() || info.state == state))
            chosen << info;
    }
    benches.sort();
    QJsonArray entries;
    const int first = std::min((page - 1) * qint64(perPage), qint64(chosen.size()));
    const int last = std::min(first + perPage, chosen.size());
    const QString rmKey = TestResults().key(TestResults::Quantity::Rm);
    for (int i = first; i < last; ++i) {
        QJsonObject entry = listEntry(chosen.at(i));
        // Rm as the window stored it at the stop; none for a running test.
        QByteArray stored;
        archive.loadResults(chosen.at(i).id, &stored);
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
    const TestResults results = ResultCalculator::compute(rows, info.specimen, resultSettings(m_workDir).options);
    QJsonObject object = ResultsJson::toJson(results);
    object.insert(QStringLiteral("test_id"), id);
    // The table as the report shows it, in the page's language.
    const QString language = WebTexts::languageFor(request.header("accept-language"));
    QJsonArray table;
    for (TestResults::Quantity q : TestResults::all()) {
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
    if (!query.parse(request.query, &error))
        return WebResponse::error(400, error);
    QJsonObject out;
    const int status = query.run(archive, m_index, id, &out);
    if (status == 404 || (status == 500 && !out.contains(QStringLiteral("error"))))
        return failure(archive);
    return WebResponse::json(QJsonDocument(out), status);
}

WebResponse WebApi::recording(TestArchive &archive)
{
    const QVector<TestInfo> tests = archive.unclosedTests();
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
        if (id != 0 && series.id != id)
            continue;
        TestMethod current;
        QVector<SeriesMember> members;
        if (!store->method(series.methodId, 0, &current) || !store->members(series.id, &members))
            return WebResponse::error(500, store->lastError());
        const SeriesEvaluation evaluation(members, store->versions(series.methodId), current);
        if (id != 0) {
            QJsonObject object = SeriesJson::toJson(series.name, evaluation);
            object.insert(QStringLiteral("id"), series.id);
            return WebResponse::json(QJsonDocument(object));
        }
        list.append(QJsonObject{{QStringLiteral("id"), series.id},
                                {QStringLiteral("name"), series.name},
                                {QStringLiteral("method"), series.methodName},
                                {QStringLiteral("method_version"), current.version},
                                {QStringLiteral("created"), ArchiveStore::isoUtc(series.created)},
                                {QStringLiteral("tests"), series.tests},
                                {QStringLiteral("pass"), SeriesJson::verdict(evaluation.verdict())}});
    }
    if (id != 0)
        return WebResponse::error(404, QStringLiteral("There is no series %1.").arg(id));
    return WebResponse::json(QJsonDocument(QJsonObject{{QStringLiteral("series"), list}}));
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
        const ResultSettings settings = resultSettings(m_workDir);
        content.labName = settings.labName;
        content.benchName = settings.benchName;
        content.results = ResultCalculator::compute(content.rows, content.info.specimen, settings.options);
        content.printedAt = QDateTime::currentDateTime();
        written = m_reportWriter && m_reportWriter(content, &response.body, &error);
        response.contentType = "application/pdf";
        name = QStringLiteral("test-%1.pdf").arg(id);
    } else {
        QBuffer buffer(&response.body);
        buffer.open(QIODevice::WriteOnly);
        const bool csv = kind == QLatin1String("export.csv");
        written = csv ? TestExport::writeAllChannels(&buffer, content.rows, &error)
                      : TestExport::writeTensimo(&buffer, content.info, content.rows, &error);
        response.contentType = csv ? "text/csv; charset=utf-8" : "text/plain; charset=utf-8";
        name = QStringLiteral("test-%1.%2").arg(id).arg(csv ? QStringLiteral("csv") : QStringLiteral("txt"));
    }
    if (!written)
        return WebResponse::error(500, error);
    response.addHeader("Content-Disposition", "attachment; filename=\"" + name.toLatin1() + '"');
    return response;
}
