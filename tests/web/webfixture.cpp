#include "webfixture.h"

#include "archivetestdata.h"
#include "methodseriesstore.h"
#include "resultsettings.h"
#include "testarchive.h"
#include "testmethod.h"
#include "syntheticcurve.h"

#include <QJsonDocument>
#include <QSqlQuery>
#include <QUrl>
#include <QUrlQuery>

#include <cmath>

WebFixture::WebFixture(const QByteArray &token)
{
    const ArchiveConfig config = this->config();
    TestInfo tensile;
    tensile.bench = QStringLiteral("10.0.0.1.1.1");
    tensile.started = QDateTime(QDate(2026, 3, 2), QTime(8, 0), Qt::UTC);
    tensile.specimen = SyntheticCurve::round(5, 50);
    tensile.specimen.id = QStringLiteral("AL-1");
    tensile.specimen.material = QStringLiteral("Aluminium");
    const SyntheticCurve curve(SyntheticCurve::aluminium(), SyntheticCurve::Loading(), SyntheticCurve::Sensors());
    m_tensile = ArchiveTestData::write(config, tensile, curve.rows(tensile.specimen.crossSection(), 50), true);

    TestInfo flat;
    flat.bench = QStringLiteral("10.0.0.2.1.1");
    flat.started = QDateTime(QDate(2026, 3, 5), QTime(9, 0), Qt::UTC);
    flat.specimen.id = QStringLiteral("FLAT-2");
    flat.specimen.material = QStringLiteral("Steel");
    TestRows rows;
    for (int i = 0; i < FlatRows; ++i) {
        rows.force << (i == SpikeRow ? SpikeN : i == DipRow ? DipN : 100.0);
        rows.stretch << i * 0.001;
        rows.forceExt << std::nan("");
    }
    m_flat = ArchiveTestData::write(config, flat, rows, true);

    TestInfo running = flat;
    running.started = QDateTime(QDate(2026, 3, 6), QTime(10, 0), Qt::UTC);
    running.specimen.id = QStringLiteral("RUN-3");
    m_running = ArchiveTestData::write(config, running, ArchiveTestData::rows(500), false);

    // A series under a method, holding the tensile test.
    {
        TestArchive archive(QStringLiteral("fixture-series"));
        TestInfo info;
        if (archive.open(config) && archive.loadInfo(m_tensile, &info)) {
            MethodSeriesStore &store = *archive.methodsAndSeries();
            // Its proof strength is another than results.ini's: the tensile
            // test's results follow the method it ran under.
            TestMethod method = TestMethod::fromResultSettings(QStringLiteral("ALU-ISO"), ResultSettings());
            method.options.proofOffsetPercent = 0.5;
            int number = 0;
            if (store.saveMethod(&method, true))
                m_series = store.createSeries(QStringLiteral("Lot 7"), method.id);
            if (m_series == 0 || !store.addTest(m_series, info.uuid, &number))
                m_series = 0;
            QSqlQuery ranUnder(archive.database());
            ranUnder.prepare(QStringLiteral("UPDATE tests SET method_id = ?, method_version = ? WHERE id = ?"));
            ranUnder.addBindValue(method.id);
            ranUnder.addBindValue(method.version);
            ranUnder.addBindValue(m_tensile);
            if (!ranUnder.exec())
                m_series = 0;
        }
    }

    m_archives.reset(new ThreadArchive(config));
    // The test's thread paints the reports, as the program's main thread does.
    m_api.reset(new WebApi(*m_archives, workDir(), [](const std::function<void()> &paint) { paint(); }));
    m_pages.reset(new WebPages(QStringLiteral(TENSIMO_CHART_LIBRARY_DIR)));
    m_router.reset(new WebRouter(*m_api, *m_pages, token.isEmpty() ? WebAccess() : WebAccess(token)));
}

WebRequest WebFixture::request(const QByteArray &method, const QString &pathAndQuery)
{
    const QUrl url(QStringLiteral("http://127.0.0.1") + pathAndQuery);
    WebRequest request;
    request.method = method;
    request.path = url.path(QUrl::FullyDecoded);
    for (const auto &item : QUrlQuery(url).queryItems(QUrl::FullyDecoded))
        request.query.insert(item.first, item.second);
    return request;
}

WebResponse WebFixture::get(const QString &pathAndQuery, const QHash<QByteArray, QByteArray> &headers) const
{
    WebRequest r = request("GET", pathAndQuery);
    r.headers = headers;
    return send(r);
}

QJsonDocument WebFixture::json(const QString &pathAndQuery) const
{
    return QJsonDocument::fromJson(get(pathAndQuery).body);
}
