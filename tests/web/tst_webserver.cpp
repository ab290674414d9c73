// tensimo-web as a program: its options, its downloads under the system's
// locale, and hostile or slow clients over real sockets.

#include "archivetestdata.h"
#include "webprocess.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

#include <sys/stat.h>

namespace {

QString writeToken(const QTemporaryDir &dir, const QString &name, int mode)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write("web-token-for-the-test\n");
    file.close();
    ::chmod(QFile::encodeName(path).constData(), mode_t(mode));
    return path;
}

// A system set to the locale; both sides hash alike, so the PDF writer
// orders its fonts alike.
QProcessEnvironment systemIn(const QString &locale)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), locale);
    environment.insert(QStringLiteral("LANG"), locale);
    environment.insert(QStringLiteral("QT_HASH_SEED"), QStringLiteral("0"));
    return environment;
}

// One whole answer on a kept connection, by its Content-Length, leaving what
// follows it unread; empty when none comes.
QByteArray answerOn(QTcpSocket &socket)
{
    QByteArray answer;
    qint64 length = 0;
    bool headRead = false;
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        while (!headRead && socket.canReadLine()) {
            const QByteArray line = socket.readLine();
            answer += line;
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
            headRead = line == "\r\n";
        }
        if (headRead && socket.bytesAvailable() >= length)
            return answer + socket.read(length);
        if (!socket.waitForReadyRead(int(std::max<qint64>(deadline.remainingTime(), 1))))
            break;
    }
    return QByteArray();
}

QString pdfText(const QByteArray &pdf)
{
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-"), QStringLiteral("-")});
    text.write(pdf);
    text.closeWriteChannel();
    return text.waitForFinished(30000) && text.exitCode() == 0 ? QString::fromUtf8(text.readAllStandardOutput())
                                                                : QStringLiteral("pdftotext failed");
}

}

class TestWebServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void refusesToStart_data();
    void refusesToStart();
    void helpAndVersion();
    void downloadsAreTheTools_data();
    void downloadsAreTheTools();
    void hostileRequests_data();
    void hostileRequests();
    void tokenRequired();
    void crowdIsTurnedAwayNotQueued();
    void parallelClients();
    void keptConnectionsHoldNoWorker();
    void quietKeptConnectionIsClosed();

private:
    QTemporaryDir m_dir;
    qint64 m_test = 0;
    WebProcess m_web;
};

void TestWebServer::initTestCase()
{
    TestInfo info;
    info.bench = QStringLiteral("127.0.0.1.1.1");
    info.started = QDateTime::currentDateTimeUtc();
    m_test = ArchiveTestData::write(ArchiveConfig::local(m_dir.path()), info, ArchiveTestData::rows(1000), true);
    QVERIFY(m_test > 0);
    QVERIFY2(m_web.start(m_dir.path()), m_web.output().constData());
}

void TestWebServer::refusesToStart_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("says");
    QTest::newRow("beyond loopback without a token") << QStringList{"--bind", "0.0.0.0"} << "needs --token-file";
    QTest::newRow("a token others can read") << QStringList{"--token-file", "open-token"} << "can be read by others";
    QTest::newRow("a token file missing") << QStringList{"--token-file", "none"} << "does not exist";
    QTest::newRow("port out of range") << QStringList{"--port", "70000"} << "--port";
    QTest::newRow("not an address") << QStringList{"--bind", "localhost; rm"} << "--bind";
    QTest::newRow("no workers") << QStringList{"--workers", "0"} << "--workers";
}

void TestWebServer::refusesToStart()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, says);
    QTemporaryDir dir;
    writeToken(dir, QStringLiteral("open-token"), 0644);
    for (QString &a : arguments) {
        if (a == QLatin1String("open-token") || a == QLatin1String("none"))
            a = dir.filePath(a);
    }
    QProcess web;
    web.setProcessChannelMode(QProcess::MergedChannels);
    web.start(QStringLiteral(TENSIMO_WEB), QStringList{"--workdir", m_dir.path()} + arguments);
    QVERIFY(web.waitForFinished(20000));
    QCOMPARE(web.exitCode(), 2);
    const QByteArray output = web.readAll();
    QVERIFY2(output.contains(says.toUtf8()), output.constData());
    QVERIFY(!output.contains("listening"));
}

void TestWebServer::helpAndVersion()
{
    QProcess web;
    web.start(QStringLiteral(TENSIMO_WEB), {QStringLiteral("--help")});
    QVERIFY(web.waitForFinished(20000));
    const QByteArray help = web.readAllStandardOutput();
    for (const char *option : {"--workdir", "--bind", "--port", "--token-file", "--workers", "--version"})
        QVERIFY2(help.contains(option), option);
    web.start(QStringLiteral(TENSIMO_WEB), {QStringLiteral("--version")});
    QVERIFY(web.waitForFinished(20000));
    QCOMPARE(web.readAllStandardOutput().trimmed(), QByteArray("tensimo-web " TENSIMO_VERSION));
}

void TestWebServer::downloadsAreTheTools_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("tool"); // its command and options around the test's id and the file
    const QStringList report{QStringLiteral("report")};
    const QStringList tensimo{QStringLiteral("export"), QStringLiteral("--format"), QStringLiteral("tensimo")};
    QTest::newRow("report, C") << "C" << "report.pdf" << report;
    // tensimo-archive writes English numbers under any system locale, and so does the server.
    QTest::newRow("report, Finnish system") << "fi_FI.UTF-8" << "report.pdf" << report;
    QTest::newRow("export, Finnish system") << "fi_FI.UTF-8" << "export.tensimo" << tensimo;
}

void TestWebServer::downloadsAreTheTools()
{
    QFETCH(QString, locale);
    QFETCH(QString, file);
    QFETCH(QStringList, tool);
    WebProcess web;
    QVERIFY2(web.start(m_dir.path(), {}, systemIn(locale)), web.output().constData());
    const QByteArray response = web.get(QStringLiteral("/tests/%1/%2").arg(m_test).arg(file).toLatin1());
    QCOMPARE(WebProcess::status(response), 200);
    const QByteArray served = WebProcess::body(response);
    QTemporaryDir out;
    const QString path = out.filePath(file);
    QProcess archive;
    archive.setProcessEnvironment(systemIn(locale));
    archive.start(QStringLiteral(ARCHIVE_TOOL), QStringList{QStringLiteral("--workdir"), m_dir.path(), tool.first(),
                                                            QString::number(m_test), path} + tool.mid(1));
    QVERIFY(archive.waitForFinished(60000));
    QCOMPARE(archive.exitCode(), 0);
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray want = written.readAll();
    QVERIFY(want.size() > 1000);
    if (!file.endsWith(QLatin1String(".pdf"))) {
        QVERIFY(served == want);
        return;
    }
    // A report says the second it was made, and its file the second it was
    // written: the same text but for that; made in the same second, the same bytes.
    static const QRegularExpression made(QStringLiteral("report made [0-9-]+ [0-9:]+"));
    static const QRegularExpression created(QStringLiteral("/CreationDate \\(D:[0-9]+Z?\\)"));
    const QString servedText = pdfText(served);
    const QString wantText = pdfText(want);
    QVERIFY2(made.match(wantText).hasMatch(), qPrintable(wantText));
    QCOMPARE(QString(servedText).remove(made), QString(wantText).remove(made));
    if (made.match(servedText).captured() == made.match(wantText).captured()) {
        const auto latin1 = [](const QByteArray &bytes) { return QString::fromLatin1(bytes.constData(), bytes.size()); };
        QVERIFY(latin1(served).remove(created) == latin1(want).remove(created));
    }
}

void TestWebServer::hostileRequests_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QList<int>>("statuses");
    const QByteArray end = " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
    QTest::newRow("traversal") << QByteArray("GET /assets/../../../../etc/passwd" + end + "\r\n") << QList<int>{404};
    QTest::newRow("traversal, encoded") << QByteArray("GET /assets/%2e%2e/%2e%2e/%2e%2e/etc/passwd" + end + "\r\n") << QList<int>{404};
    QTest::newRow("traversal into the charts") << QByteArray("GET /dygraphs/..%2f..%2f..%2f..%2fetc%2fpasswd" + end + "\r\n") << QList<int>{404};
    QTest::newRow("POST") << QByteArray("POST /api/tests" + end + "Content-Length: 2\r\n\r\n{}") << QList<int>{405};
    QTest::newRow("DELETE") << QByteArray("DELETE /api/tests/1" + end + "\r\n") << QList<int>{405};
    QTest::newRow("unknown method") << QByteArray("TRACE /" + end + "\r\n") << QList<int>{400, 405};
    QTest::newRow("bad id") << QByteArray("GET /api/tests/1;DROP%20TABLE%20tests" + end + "\r\n") << QList<int>{400};
    QTest::newRow("huge header") << QByteArray("GET /" + end + "X-Big: " + QByteArray(64 * 1024, 'a') + "\r\n\r\n") << QList<int>{400, 431, 0};
    QTest::newRow("huge URL") << QByteArray("GET /?" + QByteArray(64 * 1024, 'a') + end + "\r\n") << QList<int>{400, 414, 0};
    QByteArray many;
    for (int i = 0; i < 200; ++i)
        many += "X-" + QByteArray::number(i) + ": x\r\n";
    QTest::newRow("many headers") << QByteArray("GET /api/tests" + end + many + "\r\n") << QList<int>{400, 431};
    QTest::newRow("large body") << QByteArray("POST /login" + end + "Content-Length: 10000000\r\n\r\n" + QByteArray(70000, 't')) << QList<int>{413, 400, 0};
}

void TestWebServer::hostileRequests()
{
    QFETCH(QByteArray, request);
    QFETCH(QList<int>, statuses);
    const QByteArray response = WebProcess::exchange(m_web.port(), request);
    QVERIFY2(statuses.contains(WebProcess::status(response)), response.left(200).constData());
    QVERIFY(!response.contains("root:"));
    // The server stays up for the next.
    QCOMPARE(WebProcess::status(m_web.get("/api/tests")), 200);
}

void TestWebServer::tokenRequired()
{
    QTemporaryDir dir;
    WebProcess guarded;
    QVERIFY(guarded.start(m_dir.path(), {QStringLiteral("--token-file"), writeToken(dir, QStringLiteral("token"), 0600)}));
    QCOMPARE(WebProcess::status(guarded.get("/api/tests")), 401);
    QCOMPARE(WebProcess::status(guarded.get("/tests/1/export.csv")), 401);
    QCOMPARE(WebProcess::status(guarded.get("/api/tests", "Authorization: Bearer web-token-for-the-tesT\r\n")), 401);
    QCOMPARE(WebProcess::status(guarded.get("/api/tests", "Authorization: Bearer web-token-for-the-test\r\n")), 200);
}

void TestWebServer::crowdIsTurnedAwayNotQueued()
{
    // Two workers, four waiting: six clients that never finish their request hold them all.
    WebProcess small;
    QVERIFY(small.start(m_dir.path(), {QStringLiteral("--workers"), QStringLiteral("2")}));
    std::vector<std::unique_ptr<QTcpSocket>> slow;
    for (int i = 0; i < 6; ++i) {
        slow.emplace_back(new QTcpSocket);
        slow.back()->connectToHost(QStringLiteral("127.0.0.1"), quint16(small.port()));
        QVERIFY(slow.back()->waitForConnected(5000));
        slow.back()->write("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n");
        slow.back()->waitForBytesWritten(5000);
    }
    // The next is told at once to come back, rather than waiting behind them.
    QTRY_COMPARE_WITH_TIMEOUT(WebProcess::status(small.get("/api/tests")), 503, 3000);
    // Each slow client is dropped when its time to send the request is up.
    QTRY_COMPARE_WITH_TIMEOUT(WebProcess::status(small.get("/api/tests")), 200, 20000);
}

void TestWebServer::parallelClients()
{
    std::vector<std::unique_ptr<QTcpSocket>> clients;
    for (int i = 0; i < 40; ++i) {
        clients.emplace_back(new QTcpSocket);
        clients.back()->connectToHost(QStringLiteral("127.0.0.1"), quint16(m_web.port()));
        QVERIFY(clients.back()->waitForConnected(5000));
        clients.back()->write("GET /api/recording HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
        QVERIFY(clients.back()->waitForBytesWritten(5000));
    }
    for (auto &client : clients) {
        QByteArray response;
        while (client->state() == QAbstractSocket::ConnectedState && client->waitForReadyRead(10000))
            response += client->readAll();
        response += client->readAll();
        QCOMPARE(WebProcess::status(response), 200);
    }
}

void TestWebServer::keptConnectionsHoldNoWorker()
{
    // Two workers and four waiting: eight browsers that keep their
    // connections open between requests hold none of them while quiet, so
    // each is answered again and again, and no request waits or is turned away.
    WebProcess small;
    QVERIFY(small.start(m_dir.path(), {QStringLiteral("--workers"), QStringLiteral("2")}));
    std::vector<std::unique_ptr<QTcpSocket>> browsers;
    for (int i = 0; i < 8; ++i) {
        browsers.emplace_back(new QTcpSocket);
        browsers.back()->connectToHost(QStringLiteral("127.0.0.1"), quint16(small.port()));
        QVERIFY(browsers.back()->waitForConnected(5000));
    }
    const QByteArray request = "GET /api/recording HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    for (int round = 0; round < 3; ++round) {
        // The last round asks twice at once, as a client may.
        const int asked = round == 2 ? 2 : 1;
        for (auto &browser : browsers) {
            browser->write(asked == 2 ? request + request : request);
            QVERIFY(browser->waitForBytesWritten(5000));
            for (int answer = 0; answer < asked; ++answer) {
                const QByteArray response = answerOn(*browser);
                QCOMPARE(WebProcess::status(response), 200);
                QVERIFY2(!response.toLower().contains("connection: close"), response.constData());
            }
            QCOMPARE(browser->state(), QAbstractSocket::ConnectedState);
        }
    }
}

void TestWebServer::quietKeptConnectionIsClosed()
{
    QTcpSocket browser;
    browser.connectToHost(QStringLiteral("127.0.0.1"), quint16(m_web.port()));
    QVERIFY(browser.waitForConnected(5000));
    browser.write("GET /api/tests HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    QCOMPARE(WebProcess::status(answerOn(browser)), 200);
    // After its keep-alive time without a request, the server closes it.
    QTRY_COMPARE_WITH_TIMEOUT(browser.state(), QAbstractSocket::UnconnectedState, 20000);
}

QTEST_MAIN(TestWebServer)
#include "tst_webserver.moc"
