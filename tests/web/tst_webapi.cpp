// The lab view's handlers without a socket: the API against tensimo-archive,
// the curve's reduction, refusals and the access token.

#include "webfixture.h"
#include "archivetestdata.h"
#include "archivewriter.h"
#include "recentanswer.h"
#include "webaccess.h"
#include "webtexts.h"
#include "testresults.h"
#include "signaturestore.h"
#include "testarchive.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <thread>

#include <sys/stat.h>

namespace {

// Runs the tool on workDir and returns what it printed. A failure has no flag of its own: the
// returned text then starts with "tool failed: ", which parses as no JSON at all, so a comparison
// against it fails instead of passing empty.
QByteArray runTool(const QString &workDir, const QStringList &arguments)
{
    QProcess tool;
    tool.start(QStringLiteral(ARCHIVE_TOOL), QStringList{QStringLiteral("--workdir"), workDir} + arguments);
    // The exit code means something only once the process has ended, so the wait is tested first.
    // A tool that cannot start, or runs past 30 seconds, also makes the wait return false.
    if (!tool.waitForFinished(30000) || tool.exitCode() != 0)
        return QByteArray("tool failed: ") + tool.readAllStandardError();
    return tool.readAllStandardOutput();
}

// A file that cannot be opened reads as empty, the same as an empty file, so callers check the
// size or the first bytes before they trust a comparison.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Keeps the order of the answer, so comparing with an expected list checks the sorting too. An
// answer without "tests" gives an empty list, just as one with no matches does.
QList<qint64> ids(const QJsonDocument &list)
{
    QList<qint64> out;
    for (const QJsonValue &v : list.object().value(QStringLiteral("tests")).toArray())
        out << v.toObject().value(QStringLiteral("id")).toVariant().toLongLong();
    return out;
}

// Each point is a two-element array, x then y. An element that is missing or not a number reads as
// 0.
QVector<QPointF> points(const QJsonDocument &curve)
{
    QVector<QPointF> out;
    for (const QJsonValue &v : curve.object().value(QStringLiteral("points")).toArray())
        out << QPointF(v.toArray().at(0).toDouble(), v.toArray().at(1).toDouble());
    return out;
}

}

// Most checks set an answer served by a WebFixture beside what the command line tool prints or
// writes for the same working directory, so both sides read one archive. Qt Test runs the slots in
// the order declared here, and calls a slot once for each row of its _data partner.
class TestWebApi : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void listHasTheToolsKeys();
    void listFilters_data();
    void listFilters();
    void refusals_data();
    void refusals();
    void securityHeaders_data();
    void securityHeaders();
    void pagesHoldNoInlineScript();
    void token_data();
    void token();
    void tokenFile_data();
    void tokenFile();
    void curveKeepsExtremes_data();
    void curveKeepsExtremes();
    void zoomReadsOnlyItsBlocks();
    void growingCurveReadsOnlyNewRows_data();
    void growingCurveReadsOnlyNewRows();
    void stressAndStrain();
    void resultsMatchTheTool();
    void downloadsMatchTheTool_data();
    void downloadsMatchTheTool();
    void reportIsThePdf();
    void recording();
    void recentAnswerIsShared();
    void seriesMatchTheTool();
    void seriesReportIsTheTools();
    void language_data();
    void language();

private:
    // Shared by most tests, so what one changes the later ones see: reportIsThePdf leaves a
    // signature on the tensile test. Tests that damage blocks or record new rows build a
    // WebFixture of their own.
    std::unique_ptr<WebFixture> m_web;
    std::unique_ptr<WebFixture> m_guarded; // requires a token
};

// Runs before all other slots; if the check on the ids fails, Qt Test runs none of them. The token
// given to the guarded fixture must stay the same as the one in token_data, or the rows that
// expect 200 or 303 from it fail.
void TestWebApi::initTestCase()
{
    m_web.reset(new WebFixture);
    m_guarded.reset(new WebFixture("s3cret-token-0123456789"));
    QVERIFY(m_web->tensile() > 0 && m_web->flat() > 0 && m_web->running() > 0);
}

// The comparison goes one way: each key the tool prints must be in the web's object with an equal
// value, while the web may add keys of its own.
void TestWebApi::listHasTheToolsKeys()
{
    const QJsonArray tool = QJsonDocument::fromJson(runTool(m_web->workDir(), {QStringLiteral("list"), QStringLiteral("--json")})).array();
    // A page size well above the three tests, so that paging cannot cut the list.
    const QJsonArray web = m_web->json(QStringLiteral("/api/tests?per_page=500")).object().value(QStringLiteral("tests")).toArray();
    QCOMPARE(web.size(), 3);
    QCOMPARE(web.size(), tool.size());
    for (int i = 0; i < tool.size(); ++i) {
        const QJsonObject want = tool.at(i).toObject();
        const QJsonObject got = web.at(i).toObject();
        // A key the web lacks reads as undefined, which equals no value the tool can print, so a
        // missing key fails here too, and the message names it.
        for (auto it = want.begin(); it != want.end(); ++it)
            QVERIFY2(got.value(it.key()) == it.value(), qPrintable(it.key()));
    }
}

// "total" counts the matches before paging, so it can be larger than the list in "want". The tests
// are given by number because their ids are known only once the fixture exists.
void TestWebApi::listFilters_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QList<int>>("want"); // 1 tensile, 2 flat, 3 running
    QTest::addColumn<int>("total");
    QTest::newRow("all, newest first") << "" << QList<int>{3, 2, 1} << 3;
    QTest::newRow("bench") << "bench=10.0.0.1.1.1" << QList<int>{1} << 1;
    QTest::newRow("state") << "state=recording" << QList<int>{3} << 1;
    QTest::newRow("specimen, any case") << "specimen=flat" << QList<int>{2} << 1;
    // This row and the next split the three tests between them: what "from" leaves out is just
    // what "to" lets through.
    QTest::newRow("from") << "from=2026-03-05" << QList<int>{3, 2} << 2;
    QTest::newRow("to") << "to=2026-03-04" << QList<int>{1} << 1;
    QTest::newRow("bench and state") << "bench=10.0.0.2.1.1&state=finished" << QList<int>{2} << 1;
    QTest::newRow("series") << "series=%s" << QList<int>{1} << 1;
    QTest::newRow("series and state") << "series=%s&state=recording" << QList<int>{} << 0;
    QTest::newRow("a series that is none") << "series=999" << QList<int>{} << 0;
    // Newest first with two to a page, the first page holds tests 3 and 2 and the second holds
    // test 1, while the total stays 3.
    QTest::newRow("second page") << "per_page=2&page=2" << QList<int>{1} << 3;
    QTest::newRow("past the end") << "page=9" << QList<int>{} << 3;
    // %25 is the URL form of a percent sign. Used as an SQL LIKE wildcard it would match every
    // specimen, so an empty list shows that it is matched as a plain character.
    QTest::newRow("a wildcard is a character") << "specimen=%25" << QList<int>{} << 0;
}

void TestWebApi::listFilters()
{
    QFETCH(QString, query);
    QFETCH(QList<int>, want);
    QFETCH(int, total);
    // %s: the fixture's series.
    const QJsonDocument list = m_web->json(QStringLiteral("/api/tests?") + query.replace(QLatin1String("%s"), QString::number(m_web->series())));
    // The leading 0 fills index 0, so the numbers of the data rows index the array directly: {3,
    // 2, 1} becomes the running, the flat and the tensile id.
    const qint64 byNumber[] = {0, m_web->tensile(), m_web->flat(), m_web->running()};
    QList<qint64> expected;
    for (int n : want)
        expected << byNumber[n];
    QCOMPARE(ids(list), expected);
    QCOMPARE(list.object().value(QStringLiteral("total")).toInt(), total);
}

// Two kinds of refusal are kept apart: 400 for a value that is malformed or out of range, 404 for
// a well-formed path that names nothing served.
void TestWebApi::refusals_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    QTest::newRow("id not a number") << "/api/tests/abc" << 400;
    QTest::newRow("id zero") << "/api/tests/0" << 400;
    QTest::newRow("id negative") << "/api/tests/-1" << 400;
    QTest::newRow("id leading zero") << "/api/tests/01" << 400;
    // 21 digits are more than a 64-bit id can hold, whose largest value has 19, so this must be
    // refused and not wrap round to some other id.
    QTest::newRow("id too long") << "/api/tests/123456789012345678901" << 400;
    QTest::newRow("id with SQL") << "/api/tests/1%20OR%201=1" << 400;
    QTest::newRow("no such test") << "/api/tests/999" << 404;
    QTest::newRow("no such test's curve") << "/api/tests/999/curve" << 404;
    QTest::newRow("no such download") << "/tests/999/export.csv" << 404;
    QTest::newRow("state unknown") << "/api/tests?state=done" << 400;
    QTest::newRow("date not a date") << "/api/tests?from=yesterday" << 400;
    QTest::newRow("page size too large") << "/api/tests?per_page=100000" << 400;
    QTest::newRow("page zero") << "/api/tests?page=0" << 400;
    QTest::newRow("series not an id") << "/api/tests?series=Lot%207" << 400;
    QTest::newRow("no such series' report") << "/series/999/report.pdf" << 404;
    QTest::newRow("series report of id zero") << "/series/0/report.pdf" << 400;
    QTest::newRow("unknown series download") << "/series/1/report.csv" << 404;
    QTest::newRow("curve axis unknown") << "/api/tests/1/curve?x=depth" << 400;
    QTest::newRow("curve no pixels") << "/api/tests/1/curve?px=0" << 400;
    QTest::newRow("curve too many pixels") << "/api/tests/1/curve?px=100000" << 400;
    QTest::newRow("curve range reversed") << "/api/tests/1/curve?from=5&to=1" << 400;
    // Qt's number parsing accepts "nan", and NaN compares false with everything, so a test for a
    // reversed range alone would let it through.
    QTest::newRow("curve range not a number") << "/api/tests/1/curve?from=nan&to=1" << 400;
    QTest::newRow("unknown API") << "/api/nothing" << 404;
    QTest::newRow("unknown download") << "/tests/1/export.exe" << 404;
    QTest::newRow("traversal from a download") << "/tests/1/../../../etc/passwd" << 404;
    QTest::newRow("traversal from the assets") << "/assets/../../../etc/passwd" << 404;
    QTest::newRow("traversal from the charts") << "/dygraphs/../../../../etc/passwd" << 404;
    QTest::newRow("a file of the chart package not served") << "/dygraphs/src/dygraph.js" << 404;
    QTest::newRow("a file by its name") << "/etc/passwd" << 404;
    QTest::newRow("a resource by its name") << "/:/web/tests.html" << 404;
}

void TestWebApi::refusals()
{
    QFETCH(QString, path);
    QFETCH(int, status);
    const WebResponse response = m_web->get(path);
    QCOMPARE(response.status, status);
    // "root:" is how the password file usually begins. Looking for it in the body catches a
    // refusal that has the right status but still carries the file.
    QVERIFY(!response.body.contains("root:"));
}

// The rows mix pages, the API, a missing path and refused methods, because the headers have to be
// on every kind of answer, errors included.
void TestWebApi::securityHeaders_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    QTest::newRow("page") << QByteArray("GET") << "/" << 200;
    QTest::newRow("API") << QByteArray("GET") << "/api/tests" << 200;
    QTest::newRow("HEAD") << QByteArray("HEAD") << "/recording" << 200;
    QTest::newRow("not found") << QByteArray("GET") << "/nothing" << 404;
    // The method's name is also the row's name. Only reading is allowed on this path, so each of
    // these gets 405.
    for (const char *method : {"POST", "PUT", "DELETE", "PATCH", "OPTIONS"})
        QTest::newRow(method) << QByteArray(method) << "/api/tests" << 405;
    QTest::newRow("POST to a page") << QByteArray("POST") << "/" << 405;
}

void TestWebApi::securityHeaders()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(int, status);
    const WebResponse response = m_web->send(WebFixture::request(method, path));
    QCOMPARE(response.status, status);
    const QByteArray csp = response.header("Content-Security-Policy");
    QVERIFY(csp.contains("script-src 'self'"));
    QVERIFY(csp.contains("frame-ancestors 'none'"));
    // The semicolon belongs to the check: it makes 'self' the last source of the directive, so
    // nothing can follow it there.
    QVERIFY(csp.contains("style-src 'self';"));
    for (const QByteArray &directive : csp.split(';')) {
        // "script-src" without a space also covers its longer forms such as script-src-elem. The
        // space after "style-src" limits that check to the directive itself and leaves out
        // style-src-attr and style-src-elem.
        if (directive.trimmed().startsWith("script-src") || directive.trimmed().startsWith("style-src "))
            QVERIFY2(!directive.contains("unsafe"), directive.constData());
    }
    QCOMPARE(response.header("X-Content-Type-Options"), QByteArray("nosniff"));
    // HTTP requires a 405 answer to name the allowed methods in Allow.
    if (status == 405)
        QCOMPARE(response.header("Allow"), QByteArray("GET, HEAD"));
}

// The policy checked in securityHeaders makes a browser drop inline scripts and styles without the
// server noticing, so the pages' text is searched for them here.
void TestWebApi::pagesHoldNoInlineScript()
{
    // Matches a script tag that has no src attribute: <script> and <script type="module"> are
    // found, <script src="a.js"> is not.
    const QRegularExpression inlineScript(QStringLiteral("<script(?![^>]*\\ssrc=)[^>]*>"));
    // Finds attributes such as onclick= after a space. It looks at the whole page and not only
    // inside tags, so visible text like " one =" would trip it as well.
    const QRegularExpression handler(QStringLiteral("\\son[a-z]+\\s*="), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpression style(QStringLiteral("<style|\\sstyle\\s*="), QRegularExpression::CaseInsensitiveOption);
    for (const char *path : {"/", "/test?id=1", "/recording", "/series", "/login"}) {
        const QString page = QString::fromUtf8(m_web->get(QLatin1String(path)).body);
        // Checked first, because an empty body would pass the three searches below, which all look
        // for something absent.
        QVERIFY2(page.contains(QLatin1String("<html")), path);
        QVERIFY2(!inlineScript.match(page).hasMatch(), path);
        QVERIFY2(!handler.match(page).hasMatch(), path);
        QVERIFY2(!style.match(page).hasMatch(), path);
    }
}

// Each row sends at most one header, and 401, 303 and 200 stand for refused, sent on and served.
// The header names are in lower case, as they are put straight into the request's map.
void TestWebApi::token_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    const QByteArray token = "s3cret-token-0123456789";
    // Only the part before the first semicolon is kept, the name and value that a browser sends
    // back. It comes from a separate WebAccess made with the same token, so the row passes only if
    // the session value does not depend on the object that issued it.
    const QByteArray session = WebAccess(token).sessionCookie(false).split(';').first();
    QTest::newRow("no token") << QByteArray("GET") << "/api/tests" << QByteArray() << QByteArray() << QByteArray() << 401;
    // The same lack of a token as in the row above, but a client that accepts HTML is redirected
    // instead of getting a bare 401.
    QTest::newRow("a browser is sent to the form") << QByteArray("GET") << "/" << QByteArray("accept") << QByteArray("text/html") << QByteArray() << 303;
    // The value has the right length and differs only in its last character, so a comparison that
    // stops early would accept it.
    QTest::newRow("wrong bearer") << QByteArray("GET") << "/api/tests" << QByteArray("authorization") << QByteArray("Bearer s3cret-token-0123456788") << QByteArray() << 401;
    QTest::newRow("a prefix of the token") << QByteArray("GET") << "/api/tests" << QByteArray("authorization") << QByteArray("Bearer s3cret") << QByteArray() << 401;
    QTest::newRow("bearer") << QByteArray("GET") << "/api/tests" << QByteArray("authorization") << QByteArray("Bearer " + token) << QByteArray() << 200;
    // Another cookie comes first, so the session has to be found by its name and not by its place.
    QTest::newRow("session cookie") << QByteArray("GET") << "/tests/1/export.csv" << QByteArray("cookie") << QByteArray("a=b; " + session) << QByteArray() << 200;
    QTest::newRow("the token is no cookie") << QByteArray("GET") << "/api/tests" << QByteArray("cookie") << QByteArray(QByteArray(WebAccess::CookieName) + '=' + token) << QByteArray() << 401;
    QTest::newRow("login form is public") << QByteArray("GET") << "/login" << QByteArray() << QByteArray() << QByteArray() << 200;
    QTest::newRow("login wrong") << QByteArray("POST") << "/login" << QByteArray() << QByteArray() << QByteArray("token=guess") << 401;
    QTest::newRow("login right") << QByteArray("POST") << "/login" << QByteArray() << QByteArray() << QByteArray("token=" + token) << 303;
}

void TestWebApi::token()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QByteArray, header);
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    WebRequest request = WebFixture::request(method, path);
    // Rows without a header insert nothing; an empty name must not get into the map.
    if (!header.isEmpty())
        request.headers.insert(header, value);
    request.body = body;
    const WebResponse response = m_guarded->send(request);
    QCOMPARE(response.status, status);
    if (status == 401 && path.startsWith(QLatin1String("/api/")))
        QVERIFY(!response.body.contains("\"tests\""));
    // A successful login is followed through: the cookie must not hold the token's own text, and
    // sending it back must open the API.
    if (method == "POST" && status == 303) {
        const QByteArray cookie = response.header("Set-Cookie");
        QVERIFY(cookie.contains("HttpOnly") && cookie.contains("SameSite=Strict"));
        QVERIFY(!cookie.contains("s3cret"));
        WebRequest again = WebFixture::request("GET", QStringLiteral("/api/tests"));
        again.headers.insert("cookie", cookie.split(';').first());
        QCOMPARE(m_guarded->send(again).status, 200);
    }
}

// The modes are octal. A file is accepted only if group and others have no rights to it and it
// holds one non-empty line; the newline at its end is optional.
void TestWebApi::tokenFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("0600") << QByteArray("abc123\n") << 0600 << true;
    QTest::newRow("0400") << QByteArray("abc123") << 0400 << true;
    QTest::newRow("0644") << QByteArray("abc123\n") << 0644 << false;
    QTest::newRow("0640") << QByteArray("abc123\n") << 0640 << false;
    QTest::newRow("empty") << QByteArray("\n") << 0600 << false;
    QTest::newRow("two lines") << QByteArray("abc\ndef\n") << 0600 << false;
}

void TestWebApi::tokenFile()
{
    QFETCH(QByteArray, content);
    QFETCH(int, mode);
    QFETCH(bool, accepted);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("token"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    // The mode is set after the writing, since the rights of a new file depend on the process's
    // umask, and a file already at 0400 could not be opened for writing.
    QVERIFY(::chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0);
    QByteArray token;
    QString error;
    QCOMPARE(WebAccess::loadTokenFile(path, &token, &error), accepted);
    // Both accepted rows give the same token, though only one file ends in a newline, so the
    // newline must have been stripped. A refusal has to come with a message.
    if (accepted)
        QCOMPARE(token, QByteArray("abc123"));
    else
        QVERIFY(!error.isEmpty());
}

// "spike" and "dip" say whether the range asked for contains the fixture's highest and lowest
// force. With 3 pixels the whole curve has at most 6 points, and both must still be among them.
void TestWebApi::curveKeepsExtremes_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("px");
    QTest::addColumn<bool>("spike");
    QTest::addColumn<bool>("dip");
    QTest::newRow("time, whole") << "x=time" << 100 << true << true;
    QTest::newRow("stretch, whole") << "x=stretch" << 100 << true << true;
    QTest::newRow("time, narrow chart") << "x=time" << 3 << true << true;
    QTest::newRow("time, zoomed on the spike") << "x=time&from=80&to=90" << 50 << true << false;
    QTest::newRow("stretch, zoomed on the dip") << "x=stretch&from=6.5&to=7.5" << 640 << false << true;
    QTest::newRow("time, zoomed between them") << "x=time&from=100&to=130" << 1200 << false << false;
}

void TestWebApi::curveKeepsExtremes()
{
    QFETCH(QString, query);
    QFETCH(int, px);
    QFETCH(bool, spike);
    QFETCH(bool, dip);
    const QJsonDocument curve = m_web->json(QStringLiteral("/api/tests/%1/curve?%2&px=%3").arg(m_web->flat()).arg(query).arg(px));
    const QVector<QPointF> p = points(curve);
    QVERIFY(!p.isEmpty());
    // Two points for each pixel column are enough to keep its lowest and its highest value, so px
    // = 3 allows 6 points.
    QVERIFY(p.size() <= 2 * px);
    double high = -1e300, low = 1e300;
    const double from = curve.object().value(QStringLiteral("from")).toDouble();
    const double to = curve.object().value(QStringLiteral("to")).toDouble();
    for (int i = 0; i < p.size(); ++i) {
        QVERIFY(p[i].x() >= from && p[i].x() <= to);
        if (i > 0)
            QVERIFY2(p[i].x() >= p[i - 1].x(), "points in order of x");
        high = std::max(high, p[i].y());
        low = std::min(low, p[i].y());
    }
    // Away from the spike and the dip the force is 100, so a range without the one has 100 as its
    // highest value, and without the other 100 as its lowest.
    QCOMPARE(high, spike ? WebFixture::SpikeN : 100.0);
    QCOMPARE(low, dip ? WebFixture::DipN : 100.0);
    // The count is that of the whole test, also when the range is zoomed.
    QCOMPARE(curve.object().value(QStringLiteral("rows")).toInt(), WebFixture::FlatRows);
}

// Shows which blocks are read by making one unreadable: a request that touches it fails, so a zoom
// that still succeeds did not decode it. It needs its own fixture because the damage stays in the
// archive.
void TestWebApi::zoomReadsOnlyItsBlocks()
{
    WebFixture web;
    const QString curve = QStringLiteral("/api/tests/%1/curve?").arg(web.flat());
    // The stretch index is learnt on the first look at the whole curve.
    QCOMPARE(web.get(curve + QStringLiteral("x=stretch")).status, 200);
    {
        // A second connection, under its own name. The inner scope ends the query and the handle
        // before removeDatabase, which needs the connection to be out of use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("damage"));
        db.setDatabaseName(web.config().localFile);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM row_blocks WHERE test_id = %1").arg(web.flat())) && q.next());
        QCOMPARE(q.value(0).toInt(), 3); // 3000 rows each
        // The first block of rows (0 .. 2999) no longer decodes.
        QVERIFY(q.exec(QStringLiteral("UPDATE row_blocks SET data = x'00' WHERE test_id = %1 AND first_row = 0").arg(web.flat())));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("damage"));
    const WebResponse whole = web.get(curve + QStringLiteral("x=time"));
    // The whole curve needs the first block and fails, which also proves that the damage took
    // effect; without this the zooms below would show nothing.
    QCOMPARE(whole.status, 500);
    QVERIFY(whole.body.contains("damaged"));
    for (const char *zoom : {"x=time&from=100&to=120", "x=stretch&from=5&to=6", "x=time&from=60"}) {
        const WebResponse response = web.get(curve + QLatin1String(zoom));
        QVERIFY2(response.status == 200, zoom);
        QVERIFY2(!points(QJsonDocument::fromJson(response.body)).isEmpty(), zoom);
    }
}

// "high" is the greatest force inside the range. Only the first range takes in the spike of 9000
// that the test adds; the other two end at smaller values.
void TestWebApi::growingCurveReadsOnlyNewRows_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<double>("high");
    QTest::newRow("time, the page's range") << "x=time&y=force&from=0&to=240&px=300" << 9000.0;
    QTest::newRow("stretch, zoomed") << "x=stretch&from=10&to=50&px=200" << 5010.0;
    QTest::newRow("time, zoomed into the middle") << "x=time&from=30&to=90&px=1200" << 4510.0;
}

// At each step a WebApi made on the spot gives the expected answer, and the long-lived one in
// "web" must give the same bytes. Because "web" is asked at every step, it has something to build
// on at the next.
void TestWebApi::growingCurveReadsOnlyNewRows()
{
    // A recording asked for again over the same columns, as the Now
    // recording page asks, says what a first look at its rows says, though
    // it reads only the rows counted since it was last asked.
    QFETCH(QString, query);
    QFETCH(double, high);
    WebFixture web;
    ArchiveWriter writer(web.config());
    // The spy is set up before startTest because the new test's id arrives only with this signal.
    QSignalSpy started(&writer, &ArchiveWriter::testStarted);
    writer.open();
    TestInfo info;
    info.bench = QStringLiteral("10.0.0.5.1.1");
    info.started = QDateTime::currentDateTimeUtc();
    writer.startTest(info);
    QCOMPARE(started.size(), 1);
    const qint64 id = started.first().at(0).toLongLong();
    const QString curve = QStringLiteral("/api/tests/%1/curve?%2").arg(id).arg(query);
    // Builds a new archive reader and WebApi at each call, so nothing remembered from an earlier
    // request can help it: it has to read all the rows it needs.
    const auto firstLook = [&] {
        ThreadArchive archives(web.config());
        WebApi fresh(archives, web.workDir(), nullptr);
        return fresh.serve(WebFixture::request("GET", curve)).body;
    };
    TestRows rows = ArchiveTestData::rows(6000);
    rows.force[5500] = 9000; // a spike among the last rows
    int written = 0;
    // The numbers are row counts reached, so the parts are rows 0 to 999, 1000 to 2499 and 2500 to
    // 5999.
    for (int upTo : {1000, 2500, 6000}) {
        TestRows part;
        part.force = rows.force.mid(written, upTo - written);
        part.stretch = rows.stretch.mid(written, upTo - written);
        part.forceExt = rows.forceExt.mid(written, upTo - written);
        writer.appendRows(written, part);
        // Committed before the curve is asked for, so that the readers see the rows. It also
        // closes a block at each step, which is why one starts at row 1000 for the damage below.
        writer.commitNow();
        written = upTo;
        // Taken before the block is damaged, since a first look needs every block and could not be
        // made afterwards.
        const QByteArray want = firstLook();
        if (upTo == 6000) {
            // The rows of the second step no longer decode: asked again, they are not read.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("damage"));
            db.setDatabaseName(web.config().localFile);
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("UPDATE row_blocks SET data = x'00' WHERE test_id = %1 AND first_row = 1000").arg(id)));
            // Exactly one block must have been hit. If the blocks were cut elsewhere, nothing
            // would be damaged and the rest would prove nothing.
            QCOMPARE(q.numRowsAffected(), 1);
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("damage"));
            // A first look now fails, so the good answer below can only come from what "web" kept
            // of the earlier rows.
            QCOMPARE(firstLook(), QByteArray(R"({"error":"A row block of test )" + QByteArray::number(id) + R"( is damaged."})"));
        }
        const WebResponse again = web.get(curve);
        QCOMPARE(again.status, 200);
        QCOMPARE(QJsonDocument::fromJson(again.body).object().value(QStringLiteral("rows")).toInt(), upTo);
        QCOMPARE(again.body, want);
    }
    double shown = 0;
    for (const QPointF &p : points(QJsonDocument::fromJson(web.get(curve).body)))
        shown = std::max(shown, p.y());
    QCOMPARE(shown, high);
}

// The tensile test gives both derived axes. The flat one gives neither and gets 422, not 400, as
// the request itself is well formed.
void TestWebApi::stressAndStrain()
{
    const QJsonDocument curve = m_web->json(QStringLiteral("/api/tests/%1/curve?x=strain&y=stress&px=1200").arg(m_web->tensile()));
    const QVector<QPointF> p = points(curve);
    QVERIFY(!p.isEmpty());
    double rm = 0;
    for (const QPointF &point : p)
        rm = std::max(rm, point.y());
    // The aluminium's Rm is 300 MPa and it breaks at 20 % strain.
    QVERIFY2(std::abs(rm - 300) < 3, qPrintable(QString::number(rm)));
    QVERIFY(curve.object().value(QStringLiteral("to")).toDouble() > 19);
    QCOMPARE(m_web->get(QStringLiteral("/api/tests/%1/curve?y=stress").arg(m_web->flat())).status, 422);
    QCOMPARE(m_web->get(QStringLiteral("/api/tests/%1/curve?x=strain").arg(m_web->flat())).status, 422);
}

void TestWebApi::resultsMatchTheTool()
{
    const QString id = QString::number(m_web->tensile());
    QJsonObject web = m_web->json(QStringLiteral("/api/tests/") + id + QStringLiteral("/results")).object();
    const QJsonObject tool = QJsonDocument::fromJson(runTool(m_web->workDir(), {QStringLiteral("results"), id, QStringLiteral("--json")})).object();
    // A failed tool run would give an empty object and read as 0 here, so this guards the
    // comparison below.
    QVERIFY(tool.value(QStringLiteral("Rm_MPa")).toDouble() > 250);
    // The web adds "table", with one entry for each known result. Taking it out leaves an object
    // that must equal the tool's exactly.
    QCOMPARE(web.take(QStringLiteral("table")).toArray().size(), TestResults::all().size());
    QCOMPARE(web, tool);
}

void TestWebApi::downloadsMatchTheTool_data()
{
    QTest::addColumn<int>("test"); // 1 tensile, 2 flat
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("format");
    QTest::newRow("tensile, tensimo") << 1 << "export.tensimo" << "tensimo";
    QTest::newRow("tensile, csv") << 1 << "export.csv" << "csv";
    QTest::newRow("running, csv") << 3 << "export.csv" << "csv";
}

void TestWebApi::downloadsMatchTheTool()
{
    QFETCH(int, test);
    QFETCH(QString, file);
    QFETCH(QString, format);
    // 1 picks the tensile test and any other number the running one, so the row with 3 downloads a
    // test that is still being recorded.
    const qint64 id = test == 1 ? m_web->tensile() : m_web->running();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out"));
    runTool(m_web->workDir(), {QStringLiteral("export"), QString::number(id), path, QStringLiteral("--format"), format});
    const QByteArray want = readFile(path);
    // The tool's own output is ignored above; if it failed, the file is missing, reads as empty
    // and is caught here.
    QVERIFY(want.size() > 1000);
    const WebResponse response = m_web->get(QStringLiteral("/tests/%1/%2").arg(id).arg(file));
    QCOMPARE(response.status, 200);
    QVERIFY(response.header("Content-Disposition").startsWith("attachment;"));
    QVERIFY(response.body == want);
}

void TestWebApi::reportIsThePdf()
{
    // The same report as tensimo-archive's; the two differ only in when they
    // were made. Signed, both have the page of its signatures.
    {
        TestArchive archive(QStringLiteral("sign"));
        TestInfo info;
        QVERIFY(archive.open(m_web->config()) && archive.loadInfo(m_web->tensile(), &info));
        Signature signature;
        signature.objectType = QLatin1String(AuditEntry::Test);
        // The signature is tied to the test's uuid and not to its number in the archive, hence the
        // loadInfo before it.
        signature.objectId = info.uuid;
        signature.account = QStringLiteral("sup");
        signature.meaning = QLatin1String(Signature::Approved);
        SignatureStore store(archive.database());
        QVERIFY2(store.sign(&signature), qPrintable(store.lastError()));
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    runTool(m_web->workDir(), {QStringLiteral("report"), QString::number(m_web->tensile()), path});
    const QByteArray want = readFile(path);
    const WebResponse response = m_web->get(QStringLiteral("/tests/%1/report.pdf").arg(m_web->tensile()));
    QCOMPARE(response.status, 200);
    QCOMPARE(response.contentType, QByteArray("application/pdf"));
    QVERIFY(response.body.startsWith("%PDF-"));
    // The newline keeps the PDF's "/Type /Pages" node out of the count. The two pages are the
    // report and its signatures.
    QCOMPARE(want.count("/Type /Page\n"), 2);
    QCOMPARE(response.body.count("/Type /Page\n"), want.count("/Type /Page\n"));
    // The sizes may differ by less than a fiftieth, because the times written in the two files
    // differ: for 50000 bytes that is less than 1000.
    QVERIFY(std::abs(response.body.size() - want.size()) < want.size() / 50);
}

void TestWebApi::recording()
{
    const QJsonArray tests = m_web->json(QStringLiteral("/api/recording")).object().value(QStringLiteral("tests")).toArray();
    QCOMPARE(tests.size(), 1);
    const QJsonObject test = tests.first().toObject();
    QCOMPARE(test.value(QStringLiteral("id")).toVariant().toLongLong(), m_web->running());
    QCOMPARE(test.value(QStringLiteral("rows")).toInt(), 500);
    QCOMPARE(test.value(QStringLiteral("state")).toString(), QStringLiteral("recording"));
    QCOMPARE(test.value(QStringLiteral("bench")).toString(), QStringLiteral("10.0.0.2.1.1"));
}

void TestWebApi::recentAnswerIsShared()
{
    // Many askers at once get one answer, made once; a failure is not kept.
    std::atomic<int> made{0};
    // The number of the call that fails. The lambda holds it by reference and the count starts at
    // 1, so setting it to 0 later means that no call fails.
    int failWhen = 1;
    const auto make = [&] {
        const int n = ++made;
        return n == failWhen ? WebResponse::error(500, QStringLiteral("down")) : WebResponse::html(QByteArray::number(n));
    };
    RecentAnswer lasting(3600 * 1000);
    QCOMPARE(lasting.get(make).status, 500);
    std::vector<std::thread> askers;
    // Sized before the threads start and read only after they are joined, so each thread writes
    // just its own slot.
    QVector<QByteArray> bodies(20);
    for (int i = 0; i < bodies.size(); ++i)
        askers.emplace_back([&, i] { bodies[i] = lasting.get(make).body; });
    for (std::thread &t : askers)
        t.join();
    // Call 1 failed and was not kept, and call 2 served all twenty askers, so each body is "2".
    QCOMPARE(made.load(), 2);
    QCOMPARE(bodies, QVector<QByteArray>(bodies.size(), "2"));

    // Once older than its age, it is made again.
    failWhen = 0;
    RecentAnswer brief(20);
    const QByteArray first = brief.get(make).body;
    // Asks again until the body changes, within Qt Test's time limit, so no fixed sleep is needed.
    // Each answer carries its call number, so a different body means that it was made anew.
    QTRY_VERIFY(brief.get(make).body != first);
}

void TestWebApi::seriesMatchTheTool()
{
    QVERIFY(m_web->series() > 0);
    const QJsonArray toolList = QJsonDocument::fromJson(runTool(m_web->workDir(), {"series", "list", "--json"})).array();
    const QJsonArray webList = m_web->json(QStringLiteral("/api/series")).object().value(QStringLiteral("series")).toArray();
    QCOMPARE(webList.size(), 1);
    QCOMPARE(toolList.size(), 1);
    QJsonObject listed = webList.first().toObject();
    // The web's objects carry the id and the tool's do not. Taking it out checks it and leaves the
    // rest to be compared as a whole, here and for the single series below.
    QCOMPARE(listed.take(QStringLiteral("id")).toVariant().toLongLong(), m_web->series());
    QCOMPARE(listed, toolList.first().toObject());

    QJsonObject shown = m_web->json(QStringLiteral("/api/series/%1").arg(m_web->series())).object();
    QCOMPARE(shown.take(QStringLiteral("id")).toVariant().toLongLong(), m_web->series());
    QCOMPARE(shown, QJsonDocument::fromJson(runTool(m_web->workDir(), {"series", "show", "Lot 7", "--json"})).object());
    QCOMPARE(m_web->get(QStringLiteral("/api/series/999")).status, 404);
    QCOMPARE(m_web->get(QStringLiteral("/api/series/x")).status, 400);
}

void TestWebApi::seriesReportIsTheTools()
{
    // Byte for byte: the PDF writer orders its fonts by hash, so both sides
    // hash alike; the report says the minute it was made and the file the
    // second, so a pair made across a minute is made again.
    qSetGlobalQHashSeed(0);
    // The call before this sets the seed for this process only; the variable is inherited by the
    // tool that runTool starts.
    qputenv("QT_HASH_SEED", "0");
    static const QRegularExpression created(QStringLiteral("/CreationDate \\(D:[0-9]+Z?\\)"));
    // Latin-1 turns every byte into one character, so the binary parts of the PDF survive the
    // search. The size is passed because the data may hold zero bytes.
    const auto latin1 = [](const QByteArray &pdf) { return QString::fromLatin1(pdf.constData(), pdf.size()); };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("series.pdf"));
    WebResponse response;
    QByteArray want;
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Noted before both reports are made and compared after them. A pair begun at 12:04:59 and
        // ended at 12:05:00 is made again, at most three times in all.
        const QString minute = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmm"));
        response = m_web->get(QStringLiteral("/series/%1/report.pdf").arg(m_web->series()));
        runTool(m_web->workDir(), {"series", "report", "Lot 7", path});
        want = readFile(path);
        if (QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmm")) == minute)
            break;
    }
    // Put back before the checks, since a failed check returns from the function at once and would
    // leave the fixed seed to the tests after it. In Qt 5, -1 asks for a random seed again.
    qputenv("QT_HASH_SEED", "");
    qSetGlobalQHashSeed(-1);
    QCOMPARE(response.status, 200);
    QCOMPARE(response.contentType, QByteArray("application/pdf"));
    QCOMPARE(response.header("Content-Disposition"), QByteArray("attachment; filename=\"series-%1.pdf\"").replace("%1", QByteArray::number(m_web->series())));
    QVERIFY(want.startsWith("%PDF-"));
    QCOMPARE(response.body.size(), want.size());
    // Makes sure that the pattern finds the date; otherwise the remove below would take nothing
    // out and the comparison would fail for an unclear reason.
    QVERIFY(created.match(latin1(want)).hasMatch());
    QVERIFY(latin1(response.body).remove(created) == latin1(want).remove(created));
}

// The known language with the greatest weight wins, and a tag without q counts as 1. In the last
// row fi at 0.7 beats en at 0.2 though it comes second; with no known language the answer is
// English.
void TestWebApi::language_data()
{
    QTest::addColumn<QByteArray>("accept");
    QTest::addColumn<QString>("language");
    QTest::newRow("none") << QByteArray() << "en";
    QTest::newRow("Finnish first") << QByteArray("fi-FI,fi;q=0.9,en;q=0.8") << "fi";
    QTest::newRow("English first") << QByteArray("en-GB,en;q=0.9,fi;q=0.5") << "en";
    QTest::newRow("Finnish after an unknown one") << QByteArray("sv-SE, fi;q=0.3") << "fi";
    QTest::newRow("neither") << QByteArray("de-DE") << "en";
    QTest::newRow("weights out of order") << QByteArray("en;q=0.2, fi;q=0.7") << "fi";
}

void TestWebApi::language()
{
    QFETCH(QByteArray, accept);
    QFETCH(QString, language);
    static const WebTexts texts;
    for (const char *path : {"/", "/test?id=1", "/recording", "/series", "/login"}) {
        const WebResponse response = m_web->get(QLatin1String(path), {{"accept-language", accept}});
        const QString page = QString::fromUtf8(response.body);
        QVERIFY2(page.contains(QStringLiteral("<html lang=\"%1\">").arg(language)), path);
        // Double braces mark a place in a page's template, so one left over is a text that was not
        // filled in.
        QVERIFY2(!page.contains(QLatin1String("{{")), path);
        QCOMPARE(response.header("Content-Language"), language.toLatin1());
    }
    const QString page = QString::fromUtf8(m_web->get(QStringLiteral("/"), {{"accept-language", accept}}).body);
    const QString heading = texts.text(language, QStringLiteral("Tests"));
    QVERIFY(page.contains(QStringLiteral("<h1>%1</h1>").arg(heading)));
    // Without this, a heading with no translation could come back in English on both sides and
    // still match.
    if (language == QLatin1String("fi"))
        QVERIFY(heading != QLatin1String("Tests"));
}

QTEST_MAIN(TestWebApi)
#include "tst_webapi.moc"
