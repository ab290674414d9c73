// The lab view's figures: the curve of an eight-hour test, whole and zoomed;
// the tests page over 10 000 tests; 50 browsers polling the recording page
// beside a bench that records, with tensimo-web's CPU and the rows lost.

#include "archivedatabase.h"
#include "archiveservice.h"
#include "archivestore.h"
#include "archivewriter.h"
#include "testarchive.h"
#include "threadarchive.h"
#include "webapi.h"
#include "webpages.h"
#include "webrouter.h"
#include "webserver.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUuid>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int EightHours = 8 * 3600 * 50;

TestRows curveRows(int first, int count)
{
    TestRows rows;
    for (int i = first; i < first + count; ++i) {
        const double strain = i / double(EightHours);
        rows.force << 20000 * std::sqrt(strain) + 30 * std::sin(i * 0.7) + (i % 100000 == 5 ? 5000 : 0);
        rows.stretch << 60 * strain;
        rows.forceExt << std::nan("");
    }
    return rows;
}

qint64 writeTest(ArchiveStore &store, const QString &specimen, int rows, int blockRows, bool finish)
{
    TestInfo info;
    info.uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    info.started = QDateTime::currentDateTimeUtc();
    info.bench = QStringLiteral("10.0.0.%1.1.1").arg(rows % 7);
    info.specimen.id = specimen;
    store.begin();
    const qint64 id = store.insertTest(info);
    for (int first = 0; first < rows; first += blockRows) {
        const int n = std::min(blockRows, rows - first);
        const TestRows part = curveRows(first, n);
        store.insertBlock(id, first, part, 0, n);
    }
    store.setProgress(id, rows, 20000);
    if (finish)
        store.finish(id, info.started.addSecs(rows / 50));
    store.commit();
    return id;
}

// One HTTP exchange over loopback: milliseconds to the first byte and to the last.
struct Timing
{
    double firstByte = 0;
    double whole = 0;
    int status = 0;
};

Timing fetch(int port, const QByteArray &path)
{
    Timing t;
    QElapsedTimer clock;
    clock.start();
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return t;
    }
    const QByteArray request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    ::send(fd, request.constData(), size_t(request.size()), 0);
    char buffer[65536];
    bool first = true;
    for (;;) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        if (first) {
            t.firstByte = clock.nsecsElapsed() / 1e6;
            t.status = QByteArray(buffer, int(std::min<ssize_t>(n, 12))).mid(9, 3).toInt();
            first = false;
        }
    }
    t.whole = clock.nsecsElapsed() / 1e6;
    ::close(fd);
    return t;
}

void report(const char *what, std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    std::printf("  %-58s median %7.2f ms   worst %7.2f ms   (%zu runs)\n", what, ms[ms.size() / 2], ms.back(), ms.size());
}

double cpuSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = stat.readAll().split(')').last().trimmed().split(' ');
    // utime and stime are fields 14 and 15 of the whole line.
    return (fields.value(11).toDouble() + fields.value(12).toDouble()) / double(sysconf(_SC_CLK_TCK));
}

}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int pollSeconds = argc > 1 ? std::max(5, atoi(argv[1])) : 30;
    QTemporaryDir dir;
    const ArchiveConfig config = ArchiveConfig::local(dir.path());
    qint64 finished = 0;
    qint64 running = 0;
    {
        QSqlDatabase db;
        QString error;
        if (!ArchiveDatabase::openLocal(config.localFile, QStringLiteral("build"), &db, &error)) {
            std::printf("cannot open the archive: %s\n", qPrintable(error));
            return 1;
        }
        {
            ArchiveStore store(db);
            std::printf("building: an eight-hour test as stored after its stop (3000-row blocks), one as while recording (25-row blocks), 10 000 short tests\n");
            finished = writeTest(store, QStringLiteral("EIGHT-HOURS"), EightHours, ArchiveWriter::MaxBlockRows, true);
            running = writeTest(store, QStringLiteral("EIGHT-HOURS-RUNNING"), EightHours, 25, true);
            for (int i = 0; i < 10000; ++i)
                writeTest(store, QStringLiteral("S-%1").arg(i), 500, 500, true);
        }
        ArchiveDatabase::close(&db);
    }

    ThreadArchive archives(config);
    WebApi api(archives, dir.path(), nullptr);
    WebPages pages(QStringLiteral(TENSIMO_CHART_LIBRARY_DIR));
    const WebRouter router(api, pages, WebAccess());
    WebServer server(router, WebServer::Limits());
    QString error;
    if (!server.bind(QStringLiteral("127.0.0.1"), 0, &error)) {
        std::printf("%s\n", qPrintable(error));
        return 1;
    }
    std::thread listener([&] { server.listen(); });
    const int port = server.port();

    std::printf("\ncurve of an eight-hour test (1 440 000 rows) at 1200 px, over HTTP on loopback, whole answer:\n");
    for (qint64 id : {finished, running}) {
        const char *kind = id == finished ? "stored" : "recording-sized blocks";
        std::vector<double> wholeTime, wholeStretch, zoomTime, zoomStretch;
        // The first look at the whole curve in stretch also learns its index.
        const Timing first = fetch(port, QStringLiteral("/api/tests/%1/curve?x=stretch&px=1200").arg(id).toLatin1());
        std::printf("  %s: first look in stretch (learns the index) %.2f ms\n", kind, first.whole);
        for (int run = 0; run < 20; ++run) {
            // Interleaved: whole and zoomed, time and stretch, zooms at moving places.
            const double at = (run * 37 % 100) / 100.0;
            wholeTime.push_back(fetch(port, QStringLiteral("/api/tests/%1/curve?x=time&px=1200").arg(id).toLatin1()).whole);
            wholeStretch.push_back(fetch(port, QStringLiteral("/api/tests/%1/curve?x=stretch&px=1200").arg(id).toLatin1()).whole);
            const double t0 = at * 8 * 3600 * 0.9;
            zoomTime.push_back(fetch(port, QStringLiteral("/api/tests/%1/curve?x=time&px=1200&from=%2&to=%3").arg(id).arg(t0).arg(t0 + 600).toLatin1()).whole);
            const double s0 = at * 60 * 0.9;
            zoomStretch.push_back(fetch(port, QStringLiteral("/api/tests/%1/curve?x=stretch&px=1200&from=%2&to=%3").arg(id).arg(s0).arg(s0 + 1.5).toLatin1()).whole);
        }
        std::printf(" %s:\n", kind);
        report("whole range, x = time", wholeTime);
        report("whole range, x = stretch", wholeStretch);
        report("zoomed to 10 minutes, x = time", zoomTime);
        report("zoomed to 2.5 % of the stretch, x = stretch", zoomStretch);
    }

    std::printf("\ntests page over 10 002 tests:\n");
    std::vector<double> page, list, listWhole, filtered;
    for (int run = 0; run < 20; ++run) {
        page.push_back(fetch(port, "/").firstByte);
        const Timing t = fetch(port, "/api/tests?page=3");
        list.push_back(t.firstByte);
        listWhole.push_back(t.whole);
        filtered.push_back(fetch(port, "/api/tests?bench=10.0.0.3.1.1&specimen=S-9").firstByte);
    }
    report("the page, first byte", page);
    report("its list (/api/tests, 50 a page), first byte", list);
    report("its list, whole answer", listWhole);
    report("filtered by bench and specimen, first byte", filtered);
    server.stop();
    listener.join();

    // 50 browsers on the recording page against the program itself, while
    // this process records as the window does (a row every 20 ms).
    std::printf("\n50 browsers polling the recording page once a second for %d s (each: /api/recording and the curve at 1200 px):\n", pollSeconds);
    ArchiveService service(config);
    ArchiveWriter *writer = service.writer();
    TestInfo info;
    info.bench = QStringLiteral("10.0.0.1.1.1");
    info.started = QDateTime::currentDateTimeUtc();
    info.specimen.id = QStringLiteral("LIVE");
    QMetaObject::invokeMethod(writer, "startTest", Q_ARG(TestInfo, info));
    QProcess web;
    web.setProcessChannelMode(QProcess::MergedChannels);
    web.start(QStringLiteral(TENSIMO_WEB), {QStringLiteral("--workdir"), dir.path(), QStringLiteral("--port"), QStringLiteral("0")});
    int webPort = 0;
    QByteArray said;
    QDeadlineTimer started(20000);
    while (!webPort && !started.hasExpired() && web.waitForReadyRead(200)) {
        said += web.readAll();
        const auto m = QRegularExpression(QStringLiteral(":(\\d+)/")).match(QString::fromUtf8(said));
        if (m.hasMatch())
            webPort = m.captured(1).toInt();
    }
    if (!webPort) {
        std::printf("tensimo-web did not start: %s\n", said.constData());
        return 1;
    }
    std::atomic<bool> polling{true};
    std::atomic<int> requests{0};
    std::atomic<int> failures{0};
    std::vector<std::thread> clients;
    // The recording's test, once the writer has begun it.
    const QByteArray recordingId = [&] {
        TestArchive reader(QStringLiteral("bench-reader"));
        reader.open(config);
        for (QDeadlineTimer begun(10000); !begun.hasExpired(); QThread::msleep(20)) {
            const auto tests = reader.unclosedTests();
            if (!tests.isEmpty())
                return QByteArray::number(tests.last().id);
        }
        return QByteArray("0");
    }();
    for (int c = 0; c < 50; ++c) {
        clients.emplace_back([&, c] {
            QThread::msleep(c * 20); // spread over the second, as browsers are
            while (polling) {
                QElapsedTimer tick;
                tick.start();
                for (const QByteArray &path : {QByteArray("/api/recording"),
                                               "/api/tests/" + recordingId + "/curve?x=time&y=force&px=1200"}) {
                    const Timing t = fetch(webPort, path);
                    ++requests;
                    if (t.status != 200)
                        ++failures;
                }
                const qint64 left = 1000 - tick.elapsed();
                if (left > 0)
                    QThread::msleep(quint64(left));
            }
        });
    }
    const double cpuBefore = cpuSeconds(web.processId());
    QElapsedTimer wall;
    wall.start();
    int next = 0;
    qint64 worstLateMs = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        // One row per 20 ms slot, as the window's tick hands them over.
        const int due = int(wall.elapsed() / 20);
        worstLateMs = std::max<qint64>(worstLateMs, wall.elapsed() - qint64(next) * 20);
        while (next <= due) {
            QMetaObject::invokeMethod(writer, "appendRows", Q_ARG(int, next), Q_ARG(TestRows, curveRows(next, 1)));
            ++next;
        }
        if (wall.elapsed() >= pollSeconds * 1000)
            app.quit();
    });
    tick.start(20);
    app.exec();
    const double cpu = cpuSeconds(web.processId()) - cpuBefore;
    const double seconds = wall.nsecsElapsed() / 1e9;
    polling = false;
    for (std::thread &t : clients)
        t.join();
    QMetaObject::invokeMethod(writer, "finishTest", Qt::BlockingQueuedConnection,
                              Q_ARG(QDateTime, QDateTime::currentDateTimeUtc()));
    TestArchive reader(QStringLiteral("bench-check"));
    reader.open(config);
    TestInfo stored;
    TestRows rows;
    reader.loadTest(recordingId.toLongLong(), &stored, &rows);
    int missing = 0;
    for (int i = 0; i < next; ++i)
        missing += i >= rows.size() || std::isnan(rows.force.at(i)) ? 1 : 0;
    std::printf("  tensimo-web CPU: %.1f %% of a core (%.2f s over %.1f s)\n", 100 * cpu / seconds, cpu, seconds);
    std::printf("  requests answered: %d (%.1f a second), failed: %d\n", requests.load(), requests / seconds, failures.load());
    std::printf("  recording: %d rows handed to the writer, %d stored, %d missing; the bench's tick was at most %lld ms late\n",
                next, rows.size(), missing, static_cast<long long>(worstLateMs));
    web.terminate();
    web.waitForFinished(5000);
    return 0;
}
