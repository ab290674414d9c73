// The pages in Debian's headless chromium against a real tensimo-web: over
// the bench's SQLite file, and over a PostgreSQL server while another
// process records into it.

#include "postgresserver.h"
#include "webfixture.h"
#include "webprocess.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Runs the browser's checks; the output names each.
bool runBrowser(const QJsonObject &checks, QByteArray *output)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("checks.json"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(checks).toJson());
    file.close();
    QProcess browser;
    browser.setProcessChannelMode(QProcess::MergedChannels);
    browser.start(QStringLiteral("sh"), {QStringLiteral(BROWSER_SCRIPT), path});
    const bool finished = browser.waitForFinished(300000);
    *output = browser.readAll();
    return finished && browser.exitStatus() == QProcess::NormalExit && browser.exitCode() == 0;
}

class Recorder
{
public:
    bool start(const QString &workDir, const QString &bench)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedChannels);
        m_process.start(QStringLiteral(WEB_RECORDER), {workDir, bench});
        return m_process.waitForStarted(10000);
    }
    ~Recorder()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }

private:
    QProcess m_process;
};

QString toolExport(const QString &workDir, qint64 id, const QString &format, const QTemporaryDir &out)
{
    const QString path = out.filePath(QStringLiteral("%1.%2").arg(id).arg(format));
    QProcess tool;
    tool.start(QStringLiteral(ARCHIVE_TOOL), {QStringLiteral("--workdir"), workDir, QStringLiteral("export"),
                                              QString::number(id), path, QStringLiteral("--format"), format});
    tool.waitForFinished(30000);
    return path;
}

}

class TestWebBrowser : public QObject
{
    Q_OBJECT

private slots:
    void sqliteArchive();
    void postgresWhileRecording();
};

void TestWebBrowser::sqliteArchive()
{
    WebFixture archive;
    Recorder recorder;
    QVERIFY(recorder.start(archive.workDir(), QStringLiteral("10.0.0.9.1.1")));
    WebProcess web;
    QVERIFY2(web.start(archive.workDir()), web.output().constData());
    QTemporaryDir out;
    const QJsonObject downloads{
        {QStringLiteral("export.csv"), toolExport(archive.workDir(), archive.tensile(), QStringLiteral("csv"), out)},
        {QStringLiteral("export.tensimo"), toolExport(archive.workDir(), archive.tensile(), QStringLiteral("tensimo"), out)}};
    const QJsonObject checks{
        {QStringLiteral("url"), web.url()},
        {QStringLiteral("chromium"), QStringLiteral(CHROMIUM)},
        {QStringLiteral("tests"), QJsonArray{QJsonObject{{QStringLiteral("id"), archive.tensile()},
                                                         {QStringLiteral("specimen"), QStringLiteral("AL-1")},
                                                         {QStringLiteral("downloads"), downloads}},
                                             QJsonObject{{QStringLiteral("id"), archive.flat()},
                                                         {QStringLiteral("specimen"), QStringLiteral("FLAT-2")}}}},
        {QStringLiteral("absentWhenFinished"), QStringLiteral("RUN-3")},
        {QStringLiteral("series"), QJsonObject{{QStringLiteral("id"), archive.series()},
                                               {QStringLiteral("name"), QStringLiteral("Lot 7")},
                                               {QStringLiteral("specimens"), QJsonArray{QStringLiteral("AL-1")}}}},
        {QStringLiteral("recording"), QStringLiteral("LIVE-1")},
        {QStringLiteral("languages"), true}};
    QByteArray output;
    const bool passed = runBrowser(checks, &output);
    qInfo().noquote() << output;
    QVERIFY2(passed, "the browser's checks failed (see above)");
}

void TestWebBrowser::postgresWhileRecording()
{
    PostgresServer server;
    QString error;
    QVERIFY2(server.start(&error), qPrintable(error));
    QTemporaryDir workDir;
    QFile ini(workDir.filePath(QStringLiteral("archive.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write(server.archiveIni(server.passwordFile()));
    ini.close();
    Recorder recorder;
    QVERIFY(recorder.start(workDir.path(), QStringLiteral("10.0.0.7.1.1")));
    WebProcess web;
    QVERIFY2(web.start(workDir.path()), web.output().constData());
    QVERIFY2(web.output().contains("serving the server 127.0.0.1"), web.output().constData());
    const QJsonObject checks{{QStringLiteral("url"), web.url()},
                             {QStringLiteral("chromium"), QStringLiteral(CHROMIUM)},
                             {QStringLiteral("tests"), QJsonArray()},
                             {QStringLiteral("recording"), QStringLiteral("LIVE-1")}};
    QByteArray output;
    const bool passed = runBrowser(checks, &output);
    qInfo().noquote() << output;
    QVERIFY2(passed, "the browser's checks failed (see above)");
}

QTEST_MAIN(TestWebBrowser)
#include "tst_webbrowser.moc"
