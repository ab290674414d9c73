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
#include <functional>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// At 50 rows a second, one each 20 ms, 28 800 s make 1 440 000 rows.
constexpr int EightHours = 8 * 3600 * 50;

// Each row depends on its absolute index alone, so blocks of different sizes join into the same
// curve and a recording can go on from the next index. Force follows a square root, stretch a
// straight line: row 360 000 has strain 0.25, hence a force of about 10 000 and a stretch of 15.
// Rows past EightHours go on beyond strain 1.
TestRows curveRows(int first, int count)
{
    TestRows rows;
    for (int i = first; i < first + count; ++i) {
        const double strain = i / double(EightHours);
        // A ripple of 30 lies on the curve, and rows 5, 100 005, 200 005 and so on carry a peak of
        // 5000 that is one row wide.
        rows.force << 20000 * std::sqrt(strain) + 30 * std::sin(i * 0.7) + (i % 100000 == 5 ? 5000 : 0);
        rows.stretch << 60 * strain;
        // The lists run in parallel, so this one must grow with the others even though it has no
        // reading to give.
        rows.forceExt << std::nan("");
    }
    return rows;
}

// Writes a whole test within one begin and commit, cut into blocks of blockRows, and returns its
// id. The same rows in other block sizes let the benchmark compare storage layouts: 1 440 000 rows
// are 480 blocks of 3000 or 57 600 blocks of 25.
qint64 writeTest(ArchiveStore &store, const QString &specimen, int rows, int blockRows, bool finish)
{
    TestInfo info;
    info.uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    info.started = QDateTime::currentDateTimeUtc();
    // The bench follows from the row count: 500 % 7 is 3, so the short tests get 10.0.0.3.1.1,
    // which the filtered request in main asks for. The eight-hour tests get 10.0.0.2.1.1.
    info.bench = QStringLiteral("10.0.0.%1.1.1").arg(rows % 7);
    info.specimen.id = specimen;
    store.begin();
    const qint64 id = store.insertTest(info);
    for (int first = 0; first < rows; first += blockRows) {
        // The last block is shorter when rows is no multiple of blockRows.
        const int n = std::min(blockRows, rows - first);
        const TestRows part = curveRows(first, n);
        store.insertBlock(id, first, part, 0, n);
    }
    store.setProgress(id, rows, 20000);
    // 500 rows end 10 s after the start. With finish false the test stays open, and the caller
    // goes on adding blocks and closes it itself.
    if (finish)
        store.finish(id, info.started.addSecs(rows / 50));
    store.commit();
    return id;
}

// One HTTP exchange over loopback: milliseconds to the first byte and to the last.
struct Timing
{
    // Both times are in milliseconds from the start of get(), so they include connecting and,
    // after a stale connection, the second attempt.
    double firstByte = 0;
    double whole = 0;
    // Stays 0 when no whole answer came: connection refused, request not sent, or answer cut
    // short.
    int status = 0;
};

// A browser's connection to the server: kept open between requests, as
// browsers keep theirs (HTTP/1.1 keep-alive), or, the worst case, a new
// connection for each request.
class Client
{
public:
    Client(int port, bool keepAlive) : m_port(port), m_keepAlive(keepAlive) {}
    ~Client() { disconnect(); }
    // The object owns its socket; a copy would close the same descriptor a second time.
    Client(const Client &) = delete;
    Client &operator=(const Client &) = delete;

    // Tries once, and a second time only if the first attempt went over a kept connection and got
    // no whole answer. The clock is not restarted in between, so the cost of reconnecting is part
    // of the figure.
    Timing get(const QByteArray &path)
    {
        QElapsedTimer clock;
        clock.start();
        Timing t;
        // A kept connection the server has closed meanwhile is opened again, as a browser does.
        for (int attempt = 0; attempt < 2 && t.status == 0; ++attempt) {
            // Noted before connecting, because afterwards m_fd no longer tells a kept connection
            // from a new one.
            const bool reused = m_fd >= 0;
            if (!reused && !connectToServer())
                break;
            t = exchange(path, clock);
            // After a failure the stream may hold half an answer, so the socket cannot serve
            // another request. Closing it also makes the second attempt connect anew.
            if (t.status == 0 || !m_keepAlive || m_serverCloses)
                disconnect();
            // A new connection that fails is a real failure, not a stale socket, and is reported
            // with status 0.
            if (!reused)
                break;
        }
        // Set after the loop, so a failed request also carries the time it took.
        t.whole = clock.nsecsElapsed() / 1e6;
        return t;
    }
    int connections() const { return m_connections; }

private:
    bool connectToServer()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(quint16(m_port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // disconnect() closes the socket again and sets m_fd back to -1, so the next get() starts
        // by connecting.
        if (::connect(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
            disconnect();
            return false;
        }
        // Counts connections that were established, not attempts; poll() adds these up over its
        // clients.
        ++m_connections;
        return true;
    }
    void disconnect()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    // The answer whole: by its Content-Length on a kept connection, else to the close.
    Timing exchange(const QByteArray &path, const QElapsedTimer &clock)
    {
        Timing t;
        // HTTP/1.1 keeps a connection open unless told otherwise, so the header is sent only in
        // the mode where the end of the answer is the server's close.
        const QByteArray request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n"
            + (m_keepAlive ? QByteArray() : QByteArray("Connection: close\r\n")) + "\r\n";
        // MSG_NOSIGNAL turns writing to a connection the server has closed into an error return;
        // without it SIGPIPE would end the benchmark. A partial send counts as a failure too.
        if (::send(m_fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL) != request.size())
            return t;
        QByteArray answer;
        qint64 wanted = -1; // the whole answer's length once the head is in
        int status = 0;
        char buffer[65536];
        // While wanted is -1 the loop ends only when the server closes or recv fails. On a kept
        // connection it must stop at the exact length, since the server sends no close and recv
        // would block.
        while (wanted < 0 || answer.size() < wanted) {
            const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            // Still empty here means this is the first piece received.
            if (answer.isEmpty())
                t.firstByte = clock.nsecsElapsed() / 1e6;
            answer.append(buffer, int(n));
            const int headEnd = answer.indexOf("\r\n\r\n");
            if (wanted < 0 && headEnd > 0) {
                // Header names are case-insensitive, so the head is lowered once and searched in
                // small letters.
                const QByteArray head = answer.left(headEnd).toLower();
                // "http/1.1 " is 9 characters long, so the three digits of the status start at
                // index 9.
                status = head.mid(9, 3).toInt();
                // The server may end a kept connection with this answer; get() then closes it at
                // once instead of finding it dead at the next request.
                m_serverCloses = head.contains("\r\nconnection: close");
                const int length = head.indexOf("\r\ncontent-length:");
                // "\r\ncontent-length:" is 17 characters, so the number starts there and runs to
                // the next line break. With the head ending at 200 and a length of 1000, wanted is
                // 200 + 4 + 1000 = 1204.
                if (m_keepAlive && length > 0)
                    wanted = headEnd + 4 + head.mid(length + 17, head.indexOf('\r', length + 2) - length - 17).trimmed().toLongLong();
            }
        }
        // An answer shorter than its Content-Length keeps status 0, so get() may try again and
        // poll() counts a failure.
        if (wanted < 0 || answer.size() >= wanted)
            t.status = status;
        return t;
    }

    int m_port;
    bool m_keepAlive;
    int m_fd = -1;
    bool m_serverCloses = false;
    int m_connections = 0;
};

// Each call makes its own connection and asks the server to close it, so the figures taken with
// fetch() include connecting.
Timing fetch(int port, const QByteArray &path)
{
    return Client(port, false).get(path);
}

// The first request of a server just started: its worker opens the archive,
// and nothing of the test is indexed or reduced yet.
Timing firstRequest(const ArchiveConfig &config, const QString &workDir, const QByteArray &path)
{
    // Archives, API, pages and server are built anew for each call, so nothing kept in these
    // objects by an earlier request can shorten this one.
    ThreadArchive archives(config);
    WebApi api(archives, workDir, nullptr);
    WebPages pages(QStringLiteral(TENSIMO_CHART_LIBRARY_DIR));
    const WebRouter router(api, pages, WebAccess());
    WebServer server(router, WebServer::Limits());
    QString error;
    // Port 0 lets the system pick a free port, which server.port() gives afterwards; the servers
    // of the benchmark therefore never compete for a number.
    if (!server.bind(QStringLiteral("127.0.0.1"), 0, &error))
        return {};
    std::thread listener([&] { server.listen(); });
    const Timing t = fetch(server.port(), path);
    server.stop();
    // The thread uses server by reference, so it must have ended before the locals go. Destroying
    // a std::thread that was not joined would end the program.
    listener.join();
    return t;
}

// Takes the vector by value, so sorting leaves the caller's order alone. The median is the element
// at size / 2: of 20 runs the 11th smallest, of 10 the 6th. At least one run is required.
void report(const char *what, std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    std::printf("  %-58s median %7.2f ms   worst %7.2f ms   (%zu runs)\n", what, ms[ms.size() / 2], ms.back(), ms.size());
}

// User plus system time the process has used since it began, 0 if its stat file cannot be opened.
// Callers take the difference of two readings.
double cpuSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    // The second field is the program's name in brackets and may itself hold spaces or brackets,
    // so counting starts after the last closing one. Index 0 is then field 3, and field 14 is
    // index 11.
    const QList<QByteArray> fields = stat.readAll().split(')').last().trimmed().split(' ');
    // utime and stime are fields 14 and 15 of the whole line.
    return (fields.value(11).toDouble() + fields.value(12).toDouble()) / double(sysconf(_SC_CLK_TCK));
}

// The test the writer has begun.
qint64 runningTest(const ArchiveConfig &config)
{
    TestArchive reader(QStringLiteral("bench-reader"));
    reader.open(config);
    for (QDeadlineTimer begun(10000); !begun.hasExpired(); QThread::msleep(20)) {
        const auto tests = reader.unclosedTests();
        if (!tests.isEmpty())
            return tests.last().id;
    }
    return 0;
}

// The range the recording page asks for: 60 s, doubled until it holds the rows.
double pageSpan(int rows)
{
    double seconds = 60;
    while (seconds < rows * 0.02)
        seconds *= 2;
    return seconds;
}

// The figures of one poll() run: cpu is the web process's share alone, rowsHanded the rows given
// to append, starting at firstRow.
struct Polling
{
    double cpu = 0;
    double seconds = 0;
    int requests = 0;
    int failures = 0;
    int connections = 0;
    int rowsHanded = 0;
    int firstRow = 0;
    qint64 worstLateMs = 0;

    // Reads the test back from the archive and checks each row handed over, so it must run after
    // the last rows are committed.
    void print(const char *what, const ArchiveConfig &config, qint64 id) const
    {
        TestArchive reader(QStringLiteral("bench-check"));
        reader.open(config);
        TestInfo stored;
        TestRows rows;
        reader.loadTest(id, &stored, &rows);
        int missing = 0;
        // A row is lost if it lies past the stored end or reads as NaN; curveRows never gives a
        // NaN force, so NaN cannot be a recorded value. Rows before firstRow were written
        // beforehand and are not checked.
        for (int i = firstRow; i < firstRow + rowsHanded; ++i)
            missing += i >= rows.size() || std::isnan(rows.force.at(i)) ? 1 : 0;
        std::printf(" %s:\n", what);
        std::printf("  tensimo-web CPU: %.1f %% of a core (%.2f s over %.1f s)\n", 100 * cpu / seconds, cpu, seconds);
        std::printf("  requests answered: %d (%.1f a second) over %d connections, failed: %d\n", requests,
                    requests / seconds, connections, failures);
        std::printf("  recording: %d rows handed over, %d stored of them, %d missing; the bench's tick was at most %lld ms late\n",
                    rowsHanded, std::max(0, rows.size() - firstRow), missing, static_cast<long long>(worstLateMs));
    }
};

// 50 clients doing what recording.js does each second, while `append` is
// handed the rows of a recording that began `firstRow` rows ago, one each 20 ms.
Polling poll(QCoreApplication &app, qint64 webPid, int webPort, bool keepAlive, qint64 testId, int firstRow,
             int pollSeconds, const std::function<void(int row)> &append)
{
    Polling figures;
    figures.firstRow = firstRow;
    std::atomic<bool> polling{true};
    std::atomic<int> requests{0};
    std::atomic<int> failures{0};
    std::atomic<int> connections{0};
    // Written by the tick and read by the clients, so the range they ask for grows with the
    // recording.
    std::atomic<int> rowsNow{firstRow};
    const QByteArray id = QByteArray::number(testId);
    std::vector<std::thread> clients;
    for (int c = 0; c < 50; ++c) {
        clients.emplace_back([&, c] {
            // Client 0 starts at once, client 49 after 980 ms.
            QThread::msleep(c * 20); // spread over the second, as browsers are
            Client client(webPort, keepAlive);
            while (polling) {
                QElapsedTimer tick;
                tick.start();
                const QByteArray curve = "/api/tests/" + id + "/curve?x=time&y=force&px=1200&from=0&to="
                    + QByteArray::number(pageSpan(rowsNow));
                for (const QByteArray &path : {QByteArray("/api/recording"), curve}) {
                    const Timing t = client.get(path);
                    ++requests;
                    if (t.status != 200)
                        ++failures;
                }
                // The requests' own time comes off the pause, which keeps a round at one second;
                // after a slower round the next begins at once.
                const qint64 left = 1000 - tick.elapsed();
                if (left > 0)
                    QThread::msleep(quint64(left));
            }
            // Added when the client ends, so the total is complete only after the threads are
            // joined.
            connections += client.connections();
        });
    }
    const double cpuBefore = cpuSeconds(webPid);
    QElapsedTimer wall;
    wall.start();
    int next = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        // One row per 20 ms slot, as the window's tick hands them over.
        const int due = int(wall.elapsed() / 20);
        // Measured before catching up, against the slot of the oldest row still waiting: in the
        // same example 100 - 60 = 40 ms.
        figures.worstLateMs = std::max<qint64>(figures.worstLateMs, wall.elapsed() - qint64(next) * 20);
        while (next <= due) {
            append(firstRow + next);
            ++next;
            rowsNow = firstRow + next;
        }
        if (wall.elapsed() >= pollSeconds * 1000)
            app.quit();
    });
    tick.start(20);
    app.exec();
    // Read before the clients are told to stop, so that CPU and wall time cover the same stretch.
    figures.cpu = cpuSeconds(webPid) - cpuBefore;
    figures.seconds = wall.nsecsElapsed() / 1e9;
    polling = false;
    // The threads use locals of this function by reference and must end before it returns. A
    // sleeping client notices the stop only after its pause, up to a second later.
    for (std::thread &t : clients)
        t.join();
    figures.requests = requests;
    figures.failures = failures;
    figures.connections = connections;
    figures.rowsHanded = next;
    return figures;
}

}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // The first argument is the length of each polling run in seconds, at least 5; text that is no
    // number counts as 0 and so gives 5.
    const int pollSeconds = argc > 1 ? std::max(5, atoi(argv[1])) : 30;
    // Another build of the program may be polled, to compare it with this one.
    const QString webProgram = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(TENSIMO_WEB);
    // Declared before the servers and the web process, so the directory is removed only after they
    // are gone.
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
            // The inner scope ends the store before the database it works on is closed.
            ArchiveStore store(db);
            std::printf("building: an eight-hour test as stored after its stop (3000-row blocks), one as while recording (25-row blocks), 10 000 short tests\n");
            finished = writeTest(store, QStringLiteral("EIGHT-HOURS"), EightHours, ArchiveWriter::MaxBlockRows, true);
            // Closed as well, despite its name: only the block size differs from the first test,
            // and an open test would be taken for the recording by runningTest().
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
        std::vector<double> wholeTime, wholeStretch, coldTime, coldStretch, zoomTime, zoomStretch;
        // The first look at the whole curve in stretch also learns its index.
        const Timing first = fetch(port, QStringLiteral("/api/tests/%1/curve?x=stretch&px=1200").arg(id).toLatin1());
        std::printf("  %s: first look in stretch (learns the index) %.2f ms\n", kind, first.whole);
        for (int run = 0; run < 20; ++run) {
            // Interleaved: whole and zoomed, time and stretch, zooms at moving
            // places. A chart width not asked for before reads every row again
            // (cold); 1200 px again is answered from what was reduced (warm).
            const double at = (run * 37 % 100) / 100.0;
            wholeTime.push_back(fetch(port, QStringLiteral("/api/tests/%1/curve?x=time&px=1200").arg(id).toLatin1()).whole);
            wholeStretch.push_back(fetch(port, QStringLiteral("/api/tests/%1/curve?x=stretch&px=1200").arg(id).toLatin1()).whole);
            // Widths 1201 to 1220, each used once per test and axis.
            coldTime.push_back(fetch(port, QStringLiteral("/api/tests/%1/curve?x=time&px=%2").arg(id).arg(1201 + run).toLatin1()).whole);
            coldStretch.push_back(fetch(port, QStringLiteral("/api/tests/%1/curve?x=stretch&px=%2").arg(id).arg(1201 + run).toLatin1()).whole);
            // The factor 0.9 keeps the window inside the test: the start stays below 25 920 s, and
            // 600 s more is still short of 28 800 s.
            const double t0 = at * 8 * 3600 * 0.9;
            zoomTime.push_back(fetch(port, QStringLiteral("/api/tests/%1/curve?x=time&px=1200&from=%2&to=%3").arg(id).arg(t0).arg(t0 + 600).toLatin1()).whole);
            // Likewise the start stays below 54, and the window of 1.5 out of 60 is the 2.5 %
            // named in the report.
            const double s0 = at * 60 * 0.9;
            zoomStretch.push_back(fetch(port, QStringLiteral("/api/tests/%1/curve?x=stretch&px=1200&from=%2&to=%3").arg(id).arg(s0).arg(s0 + 1.5).toLatin1()).whole);
        }
        std::printf(" %s:\n", kind);
        report("whole range, x = time, cold (a new width)", coldTime);
        report("whole range, x = stretch, cold (a new width)", coldStretch);
        report("whole range, x = time, warm (1200 px again)", wholeTime);
        report("whole range, x = stretch, warm (1200 px again)", wholeStretch);
        report("zoomed to 10 minutes, x = time", zoomTime);
        report("zoomed to 2.5 % of the stretch, x = stretch", zoomStretch);
    }

    std::printf("\nthe first request of a server just started, the same curves at 1200 px (the file in the system's cache):\n");
    {
        std::vector<double> firsts[4];
        for (int run = 0; run < 10; ++run) {
            // k counts in the order of the two loops: stored by time, stored by stretch, then the
            // same for the small blocks. The labels below depend on that order.
            int k = 0;
            for (qint64 id : {finished, running}) {
                for (const char *x : {"time", "stretch"})
                    firsts[k++].push_back(firstRequest(config, dir.path(), QStringLiteral("/api/tests/%1/curve?x=%2&px=1200").arg(id).arg(QLatin1String(x)).toLatin1()).whole);
            }
        }
        report("stored, whole range, x = time", firsts[0]);
        report("stored, whole range, x = stretch (learns the index)", firsts[1]);
        report("recording-sized blocks, whole range, x = time", firsts[2]);
        report("recording-sized blocks, whole range, x = stretch (learns it)", firsts[3]);
    }

    std::printf("\ntests page over 10 002 tests:\n");
    std::vector<double> page, list, listWhole, filtered;
    for (int run = 0; run < 20; ++run) {
        page.push_back(fetch(port, "/").firstByte);
        // One request gives both figures of the list, its first byte and its end.
        const Timing t = fetch(port, "/api/tests?page=3");
        list.push_back(t.firstByte);
        listWhole.push_back(t.whole);
        filtered.push_back(fetch(port, "/api/tests?bench=10.0.0.3.1.1&specimen=S-9").firstByte);
    }
    report("the page, first byte", page);
    report("its list (/api/tests, 50 a page), first byte", list);
    report("its list, whole answer", listWhole);
    report("filtered by bench and specimen, first byte", filtered);
    // The server inside this process is stopped before polling starts. CPU is read per process, so
    // the polled one must be a process of its own, apart from the writer and the clients.
    server.stop();
    listener.join();

    // 50 browsers on the recording page against the program itself, while
    // this process records: a test just begun, through the archive's writer
    // as the window records (a row every 20 ms, committed every 500 ms), and
    // one 8.5 hours long whose chart's range doubles during the run, written
    // as the writer writes (a block of 25 rows every 500 ms).
    QProcess web;
    // Both output channels arrive in said, so the address is found on either, and an error message
    // can be shown if the start fails.
    web.setProcessChannelMode(QProcess::MergedChannels);
    web.start(webProgram, {QStringLiteral("--workdir"), dir.path(), QStringLiteral("--port"), QStringLiteral("0")});
    int webPort = 0;
    QByteArray said;
    QDeadlineTimer started(20000);
    while (!webPort && !started.hasExpired() && web.waitForReadyRead(200)) {
        // Output can arrive in pieces, so it is gathered and searched as a whole. The pattern
        // needs the slash after the digits, which keeps a port number cut in half from being
        // taken.
        said += web.readAll();
        const auto m = QRegularExpression(QStringLiteral(":(\\d+)/")).match(QString::fromUtf8(said));
        if (m.hasMatch())
            webPort = m.captured(1).toInt();
    }
    if (!webPort) {
        std::printf("tensimo-web did not start: %s\n", said.constData());
        return 1;
    }
    std::printf("\n%s:\n", qPrintable(webProgram));
    std::printf("50 browsers polling the recording page once a second for %d s (each: /api/recording and the "
                "curve at 1200 px over the range the page asks for), each with a new connection per request "
                "(the worst case) and keeping its connection (as browsers do):\n", pollSeconds);
    for (bool keepAlive : {false, true}) {
        const char *connection = keepAlive ? "connections kept" : "a connection per request";
        ArchiveService service(config);
        ArchiveWriter *writer = service.writer();
        TestInfo info;
        info.bench = QStringLiteral("10.0.0.1.1.1");
        info.started = QDateTime::currentDateTimeUtc();
        info.specimen.id = QStringLiteral("LIVE");
        // The writer lives in another thread, so this call is only queued, and the test's id has
        // to be looked up in the archive.
        QMetaObject::invokeMethod(writer, "startTest", Q_ARG(TestInfo, info));
        const qint64 id = runningTest(config);
        const Polling polling = poll(app, web.processId(), webPort, keepAlive, id, 0, pollSeconds, [&](int row) {
            QMetaObject::invokeMethod(writer, "appendRows", Q_ARG(int, row), Q_ARG(TestRows, curveRows(row, 1)));
        });
        // Calls queued for one object run in order, so this one comes after all the appendRows
        // calls. Blocking until it is done lets print() read the archive after the writer has
        // handled each row.
        QMetaObject::invokeMethod(writer, "finishTest", Qt::BlockingQueuedConnection,
                                  Q_ARG(QDateTime, QDateTime::currentDateTimeUtc()));
        polling.print(qPrintable(QStringLiteral("a test just begun, %1").arg(QLatin1String(connection))), config, id);
    }
    for (bool keepAlive : {false, true}) {
        const char *connection = keepAlive ? "connections kept" : "a connection per request";
        // 10 s short of 30 720 s, where the page's range doubles to 61 440 s.
        const int prefill = 30720 * 50 - 10 * 50;
        QSqlDatabase db;
        QString error;
        ArchiveDatabase::openLocal(config.localFile, QStringLiteral("long"), &db, &error);
        {
            ArchiveStore store(db);
            const qint64 id = writeTest(store, QStringLiteral("LONG-LIVE"), prefill, 25, false);
            TestRows pending;
            int pendingFirst = prefill;
            // Block and progress go into one transaction, so a reader never sees a row count
            // without its rows. It runs inside the tick, so a slow commit shows as lateness.
            const auto commit = [&] {
                store.begin();
                store.insertBlock(id, pendingFirst, pending, 0, pending.size());
                store.setProgress(id, pendingFirst + pending.size(), 20000);
                store.commit();
                // Moved on before pending is emptied, since it needs the old size.
                pendingFirst += pending.size();
                pending = TestRows();
            };
            const Polling polling = poll(app, web.processId(), webPort, keepAlive, id, prefill, pollSeconds, [&](int row) {
                const TestRows one = curveRows(row, 1);
                pending.force << one.force;
                pending.stretch << one.stretch;
                pending.forceExt << one.forceExt;
                if (pending.size() == 25)
                    commit();
            });
            if (pending.size() > 0)
                commit(); // as the writer does at the stop
            // Closed, so the next run's page lists its own recording only.
            store.begin();
            store.finish(id, QDateTime::currentDateTimeUtc());
            store.commit();
            polling.print(qPrintable(QStringLiteral("a test 8.5 hours long, its range doubling, %1").arg(QLatin1String(connection))),
                          config, id);
        }
        ArchiveDatabase::close(&db);
    }
    // Asks the program to end and gives it 5 s.
    web.terminate();
    web.waitForFinished(5000);
    return 0;
}
