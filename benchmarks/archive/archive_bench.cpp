// Figures of the test archive:
//  - size of an eight-hour test (1 440 000 rows) in SQLite, in the blocks the
//    writer commits at 50 rows/s, beside the previous schema's row per row;
//  - time to open that test and to plot it (setSamples and an offscreen render),
//    as recorded and after finishing repacked it;
//  - rows per second the writer thread sustains into SQLite, and the upload
//    into a real PostgreSQL server on loopback;
//  - CPU used by archiving during a 50 rows/s recording, against the same
//    recording handed to a thread that does nothing with it (interleaved runs).
// Options: --hours H (default 8), --rows-per-second R (default 50; 1000 with
// --hours 1 is an hour at the PLC's 1 ms cycle), --cpu-seconds S (default 20),
// --no-server.

#include "archivedatabase.h"
#include "archiveschema.h"
#include "archiveservice.h"
#include "archivestore.h"
#include "archivewriter.h"
#include "postgresserver.h"
#include "testarchive.h"

#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_renderer.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sys/resource.h>

namespace {

// Set while main reads the options, before anything derives from it. The option is clamped to 50
// to 1000; at 50 a 20 ms tick carries exactly one row.
int RowsPerSecond = 50;
// The writer commits every 500 ms: at 50 rows/s a block holds 25 rows.
int recordingBlockRows()
{
    // Multiplies before dividing, since 500 / 1000 alone would be 0 in integers. At 1000 rows/s a
    // block holds 500 rows.
    return RowsPerSecond * ArchiveWriter::CommitIntervalMs / 1000;
}
// The window hands the archive a tick's rows every 20 ms.
constexpr int TickMs = 20;

// Values depend on the row index alone, so rows made in separate pieces join into the same series
// as rows made in one go.
TestRows makeRows(int first, int count, bool withExt)
{
    TestRows rows;
    rows.force.reserve(count);
    rows.stretch.reserve(count);
    rows.forceExt.reserve(count);
    for (int i = first; i < first + count; ++i) {
        const double t = double(i) / RowsPerSecond;
        // A slow sine with a small sawtooth on top that restarts every 97 rows, so neighbouring
        // values differ as measured ones would.
        const double f = 1500.0 * std::sin(t / 900.0) + 0.123456 * (i % 97);
        rows.force << f;
        rows.stretch << t * 0.0083;
        // Without external force the column is filled with NaN rather than left empty, which keeps
        // the three columns equally long.
        rows.forceExt << (withExt ? f * 0.98 : std::nan(""));
    }
    return rows;
}

// User and system time of the whole process, so work in the writer's thread counts too. Callers
// use the difference between two readings.
double cpuSeconds()
{
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Sorts its own copy. An even count gives the upper of the two middle values, an empty list 0.
double median(QVector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[v.size() / 2];
}

// Moves what is still in the write-ahead log into the database file and cuts the log to nothing,
// so that a size taken afterwards doesn't count the same pages twice. The query ends with the if
// block, before the connection is closed.
void checkpoint(const QString &path)
{
    QSqlDatabase db;
    QString error;
    if (ArchiveDatabase::openLocal(path, QStringLiteral("checkpoint"), &db, &error)) {
        QSqlQuery q(db);
        q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    ArchiveDatabase::close(&db);
}

qint64 fileSize(const QString &path)
{
    // Recent commits may still be in the log beside the file, so both count; a log that doesn't
    // exist adds 0.
    return QFileInfo(path).size() + QFileInfo(path + QStringLiteral("-wal")).size();
}

// An eight-hour test written straight through the store, in recording-sized blocks.
qint64 buildTest(const QString &path, int rows, bool withExt, double *seconds)
{
    QSqlDatabase db;
    QString error;
    if (!ArchiveDatabase::openLocal(path, QStringLiteral("build"), &db, &error)) {
        std::printf("cannot open %s: %s\n", qPrintable(path), qPrintable(error));
        return 0;
    }
    qint64 id = 0;
    {
        // The store lives in this inner block so that it is gone before the connection is closed
        // below.
        ArchiveStore store(db);
        TestInfo info;
        info.uuid = QStringLiteral("bench");
        info.started = QDateTime::currentDateTimeUtc();
        info.rowSeconds = 1.0 / RowsPerSecond;
        store.begin();
        id = store.insertTest(info);
        store.commit();
        // Made before the clock starts: generating the rows is not part of the storing time.
        const TestRows all = makeRows(0, rows, withExt);
        QElapsedTimer clock;
        clock.start();
        double max = 0;
        const int blockRows = recordingBlockRows();
        for (int first = 0; first < rows; first += blockRows) {
            // One transaction spans 2000 blocks, which is 50 000 rows at 25 rows a block. This
            // test must stay in step with the commit below, which comes at block 1999 of the group
            // or at the last row. For 1 440 000 rows that is 57 600 blocks in 29 transactions, the
            // last with 1600 blocks.
            if (first % (blockRows * 2000) == 0)
                store.begin();
            // The last block is shorter when the rows don't divide evenly.
            const int count = std::min(blockRows, rows - first);
            store.insertBlock(id, first, all, first, count);
            for (int i = first; i < first + count; ++i)
                max = std::max(max, all.force[i]);
            if ((first / blockRows) % 2000 == 1999 || first + count >= rows) {
                // Row count and highest force go into the same transaction as the blocks they
                // describe, so a committed state agrees with itself.
                store.setProgress(id, first + count, max);
                store.commit();
            }
        }
        *seconds = clock.nsecsElapsed() / 1e9;
        // Runs after the time was taken, so finishing doesn't count as storing.
        store.finish(id, QDateTime::currentDateTimeUtc());
    }
    ArchiveDatabase::close(&db);
    checkpoint(path);
    return id;
}

// The previous schema's form, one table row per row, for comparison.
void buildRowPerRow(const QString &path, int rows, double *seconds)
{
    QSqlDatabase db;
    QString error;
    // Opened directly through Qt instead of ArchiveDatabase, because this file is to stay at an
    // old schema version.
    db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("v1"));
    db.setDatabaseName(path);
    db.open();
    {
        QSqlQuery(db).exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        // With this setting SQLite syncs the log to disk at each commit, and that time is part of
        // the figure.
        QSqlQuery(db).exec(QStringLiteral("PRAGMA synchronous=FULL"));
        // Stops at version 1, whose test_rows table the insert below fills.
        ArchiveSchema::migrateTo(db, 1, &error);
        // The test that the rows name as their owner, with id 1 as in the insert and in
        // readRowPerRow.
        QSqlQuery(db).exec(QStringLiteral(
            "INSERT INTO tests (id, started, state) VALUES (1, '2026-01-01T00:00:00.000Z', 'finished')"));
        const TestRows all = makeRows(0, rows, true);
        QElapsedTimer clock;
        clock.start();
        QSqlQuery insert(db);
        insert.prepare(QStringLiteral("INSERT INTO test_rows VALUES (1, ?, ?, ?, ?)"));
        for (int i = 0; i < rows; ++i) {
            // Groups of 50 000 rows, the same as buildTest's 2000 blocks at the default rate, so
            // both forms commit equally often and the comparison is about the layout. The last row
            // commits a group that isn't full.
            if (i % 50000 == 0)
                db.transaction();
            insert.addBindValue(i);
            insert.addBindValue(all.force[i]);
            insert.addBindValue(all.stretch[i]);
            insert.addBindValue(all.forceExt[i]);
            insert.exec();
            if (i % 50000 == 49999 || i == rows - 1)
                db.commit();
        }
        *seconds = clock.nsecsElapsed() / 1e9;
        QSqlQuery(db).exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    db.close();
    // Qt wants no copy of a connection left when its name is removed. The queries ended with the
    // block above; this lets go of the last handle.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("v1"));
}

// Milliseconds for the whole way: connecting, reading the rows into the same columns the archive
// delivers, and closing.
double readRowPerRow(const QString &path, int rows)
{
    QElapsedTimer clock;
    clock.start();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("r1"));
        db.setDatabaseName(path);
        db.open();
        QSqlQuery q(db);
        // Without going back, the query needs no cache of the rows already read, which would add
        // memory and time.
        q.setForwardOnly(true);
        q.exec(QStringLiteral("SELECT force, stretch, force_ext FROM test_rows WHERE test_id = 1 "
                              "ORDER BY row_index"));
        TestRows read;
        read.force.reserve(rows);
        read.stretch.reserve(rows);
        read.forceExt.reserve(rows);
        while (q.next()) {
            read.force << q.value(0).toDouble();
            read.stretch << q.value(1).toDouble();
            read.forceExt << q.value(2).toDouble();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("r1"));
    return clock.nsecsElapsed() / 1e6;
}

// Times of one run. After a failed open the last two stay 0.
struct OpenFigures
{
    double openMs = 0; // connect, migrate check, load info and rows
    double samplesMs = 0;
    double renderMs = 0;
};

// Creates a new reader on each call, so the connect is part of the time. The reader's fixed
// connection name means that calls must follow one another and not overlap.
OpenFigures openAndPlot(const ArchiveConfig &config, qint64 id, bool server, int expectRows)
{
    OpenFigures figures;
    QElapsedTimer clock;
    clock.start();
    TestArchive archive(QStringLiteral("bench reader"));
    TestInfo info;
    TestRows rows;
    const bool opened = (server ? archive.open(config) : archive.openLocal(config))
        && archive.loadTest(id, &info, &rows);
    figures.openMs = clock.nsecsElapsed() / 1e6;
    // The row count is checked as well, so that an incomplete read isn't reported as a fast one.
    if (!opened || rows.size() != expectRows) {
        std::printf("  open FAILED: %s (%d rows)\n", qPrintable(archive.errorString()), rows.size());
        return figures;
    }

    QwtPlot plot;
    plot.resize(800, 680);
    QwtPlotCurve curve(QStringLiteral("Force"));
    curve.attach(&plot);
    clock.restart();
    curve.setSamples(rows.stretch, rows.force);
    // Done within the timing because replot also works out the axis scales from the new samples.
    plot.replot();
    figures.samplesMs = clock.nsecsElapsed() / 1e6;
    clock.restart();
    QImage image(800, 680, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    QwtPlotRenderer().render(&plot, &painter, QRectF(0, 0, 800, 680));
    painter.end();
    figures.renderMs = clock.nsecsElapsed() / 1e6;
    // A plot deletes the items still attached to it when it goes; this curve is on the stack, so
    // it is taken off first.
    curve.detach();
    return figures;
}

// Each column gets its own median, so the three parts need not add up to the median total. The
// list must hold at least one run, as the worst is read straight from max_element.
void reportOpen(const char *what, const QVector<OpenFigures> &runs)
{
    QVector<double> open, samples, render, total;
    for (const OpenFigures &f : runs) {
        open << f.openMs;
        samples << f.samplesMs;
        render << f.renderMs;
        total << f.openMs + f.samplesMs + f.renderMs;
    }
    std::printf("  %s: open %.0f ms, setSamples+replot %.0f ms, render 800x680 %.0f ms; "
                "total median %.0f ms, worst %.0f ms of %d runs (aim < 1000 ms)\n",
                what, median(open), median(samples), median(render), median(total),
                *std::max_element(total.begin(), total.end()), int(runs.size()));
}

// Runs an event loop until `done` holds, checked as each of sender's
// `signal` arrives, at most timeoutMs; whether it holds. The signal comes
// from the writer's thread: queued to this one, an emission between a check
// and the wait is not lost, and no list is shared between the threads.
template <typename Sender, typename Signal, typename Done>
bool waitFor(Sender *sender, Signal signal, Done done, int timeoutMs)
{
    QEventLoop loop;
    // With the loop as context the connection ends when this function returns, so the lambda can't
    // run on locals that are gone.
    QObject::connect(sender, signal, &loop, [&] {
        if (done())
            loop.quit();
    }, Qt::QueuedConnection);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    // Checked after connecting, since the condition may hold already and no further signal might
    // come to end the loop.
    if (!done())
        loop.exec();
    // Asked again rather than remembered, so the answer is right whether the signal or the timer
    // ended the loop.
    return done();
}

// Hands count rows in pieces of `piece` to the writer as fast as the queue
// takes them; seconds until the writer says all are committed, -1 when it
// does not within a minute.
double pushRows(ArchiveService &service, int count, int piece)
{
    ArchiveWriter *writer = service.writer();
    bool started = false;
    int committedRows = 0;
    // Lives in this thread, so the two lambdas below run here through its event loop and the
    // variables need no lock. Declared after those variables, it is destroyed before them, which
    // ends the connections first. The lambdas are connected before waitFor's own, so the values
    // are up to date when it checks them.
    QObject receiver;
    QObject::connect(writer, &ArchiveWriter::testStarted, &receiver, [&] { started = true; });
    // Takes the highest count seen, so a smaller one arriving later can't set the progress back.
    QObject::connect(writer, &ArchiveWriter::committed, &receiver,
                     [&](qint64, int rows) { committedRows = std::max(committedRows, rows); });
    TestInfo info;
    info.rowSeconds = 1.0 / RowsPerSecond;
    // The calls to the writer are queued to its thread and run there in the order they are made
    // here: start, rows, commit, finish.
    QMetaObject::invokeMethod(writer, "startTest", Q_ARG(TestInfo, info));
    if (!waitFor(writer, &ArchiveWriter::testStarted, [&] { return started; }, 60000))
        return -1;
    // Prepared before the clock starts, so the figure covers handing over and committing, not
    // generating.
    const TestRows all = makeRows(0, count, true);
    QElapsedTimer clock;
    clock.start();
    for (int first = 0; first < count; first += piece) {
        const int n = std::min(piece, count - first);
        TestRows rows;
        rows.force = all.force.mid(first, n);
        rows.stretch = all.stretch.mid(first, n);
        rows.forceExt = all.forceExt.mid(first, n);
        QMetaObject::invokeMethod(writer, "appendRows", Q_ARG(int, first), Q_ARG(TestRows, rows));
    }
    // Queued behind the last rows, so when it runs the writer has received them, and the tail need
    // not wait for the next commit interval.
    QMetaObject::invokeMethod(writer, "commitNow");
    if (!waitFor(writer, &ArchiveWriter::committed, [&] { return committedRows >= count; }, 60000))
        return -1;
    const double seconds = clock.nsecsElapsed() / 1e9;
    // Comes after the time was taken: what finishing costs is not in the result.
    QMetaObject::invokeMethod(writer, "finishTest", Q_ARG(QDateTime, QDateTime::currentDateTimeUtc()));
    return seconds;
}

// Takes rows and throws them away: the recording's cost without an archive.
class RowSink : public QObject
{
    Q_OBJECT
public slots:
    // Has the name and arguments of the writer's slot, because recordFor calls its target by name
    // and must work with both.
    void appendRows(int firstRow, const TestRows &rows) { m_rows = firstRow + rows.size(); }

private:
    int m_rows = 0;
};

// A tick's rows every 20 ms for `seconds`, into target's appendRows; CPU seconds of the process.
double recordFor(QObject *target, int seconds)
{
    int next = 0;
    // One row per tick at 50 rows/s, 20 at 1000. The lower limit keeps a tick from carrying no
    // rows.
    const int rowsPerTick = std::max(1, RowsPerSecond * TickMs / 1000);
    QTimer tick;
    // Qt's default timers may be off by several percent, which would change how many rows a run
    // hands over.
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        // Generated within the measured time, with and without an archive alike, so this cost
        // drops out when main subtracts the two.
        TestRows rows = makeRows(next, rowsPerTick, true);
        QMetaObject::invokeMethod(target, "appendRows", Q_ARG(int, next), Q_ARG(TestRows, rows));
        next += rowsPerTick;
    });
    const double before = cpuSeconds();
    tick.start(TickMs);
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    tick.stop();
    return cpuSeconds() - before;
}

}

int main(int argc, char *argv[])
{
    // Has to be set before QApplication is created, which picks its platform then. No display is
    // needed this way.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Before the first queued call: Qt can carry an argument to another thread only when its type
    // is registered.
    ArchiveWriter::registerTypes();
    double hours = 8;
    int cpuRunSeconds = 20;
    bool withServer = true;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        // Each option with a value also consumes the next argument. One that stands last without
        // its value is ignored, as is an unknown option.
        if (args[i] == QLatin1String("--hours") && i + 1 < args.size())
            hours = args[++i].toDouble();
        else if (args[i] == QLatin1String("--rows-per-second") && i + 1 < args.size())
            RowsPerSecond = std::clamp(args[++i].toInt(), 50, 1000);
        else if (args[i] == QLatin1String("--cpu-seconds") && i + 1 < args.size())
            cpuRunSeconds = args[++i].toInt();
        else if (args[i] == QLatin1String("--no-server"))
            withServer = false;
    }
    // With the defaults 8 * 3600 * 50 = 1 440 000 rows.
    const int rows = int(hours * 3600 * RowsPerSecond);
    // Holds the files of the whole run. Declared ahead of the services and the server, it is
    // removed after they are gone.
    QTemporaryDir dir;
    std::printf("Test archive, %d rows (%.1f h at %d rows/s), SQLite blocks of %d rows\n", rows,
                hours, RowsPerSecond, recordingBlockRows());

    // Size and opening.
    for (const bool withExt : {true, false}) {
        // A folder for each variant, so each has an archive file of its own and the size is that
        // of one test.
        const QString sub = dir.filePath(withExt ? QStringLiteral("ext") : QStringLiteral("plain"));
        QDir().mkpath(sub);
        const ArchiveConfig config = ArchiveConfig::local(sub);
        double seconds = 0;
        const qint64 id = buildTest(config.localFile, rows, withExt, &seconds);
        std::printf("%s external force:\n", withExt ? "With" : "Without");
        std::printf("  size of the test in tests.sqlite: %.1f MB (aim <= 60 MB); stored in %.2f s\n",
                    fileSize(config.localFile) / 1e6, seconds);
        QVector<OpenFigures> runs;
        // Five runs, so that a single slow one shows up as the worst without moving the median.
        for (int run = 0; run < 5; ++run)
            runs << openAndPlot(config, id, false, rows);
        reportOpen("open and plot from SQLite, as recorded (recovered test, or spool)", runs);

        // What finishing a test does without a server: one block per 3000 rows.
        {
            QSqlDatabase db;
            QString error;
            QElapsedTimer clock;
            clock.start();
            // Turns the 57 600 small blocks of the default test into 480 of 3000 rows. The time
            // includes connecting, as the clock is already running.
            if (ArchiveDatabase::openLocal(config.localFile, QStringLiteral("compact"), &db, &error))
                ArchiveStore(db).compactBlocks(id, ArchiveWriter::MaxBlockRows);
            const double compactSeconds = clock.nsecsElapsed() / 1e9;
            ArchiveDatabase::close(&db);
            // Without this the rewritten blocks could still be in the log and swell the size
            // printed next.
            checkpoint(config.localFile);
            std::printf("  finished and repacked in %.2f s: %.1f MB\n", compactSeconds,
                        fileSize(config.localFile) / 1e6);
        }
        runs.clear();
        for (int run = 0; run < 5; ++run)
            runs << openAndPlot(config, id, false, rows);
        reportOpen("open and plot from SQLite, finished", runs);
    }
    {
        const QString path = dir.filePath(QStringLiteral("row-per-row.sqlite"));
        double seconds = 0;
        buildRowPerRow(path, rows, &seconds);
        std::printf("Baseline, the previous schema (a table row per row, with external force):\n"
                    "  size %.1f MB, stored in %.2f s, read back in %.0f ms\n",
                    fileSize(path) / 1e6, seconds, readRowPerRow(path, rows));
    }

    // Throughput of the writer thread.
    {
        const QString sub = dir.filePath(QStringLiteral("push"));
        QDir().mkpath(sub);
        ArchiveService service(ArchiveConfig::local(sub));
        // Pieces of one second's rows, larger than the window's 20 ms ticks, so the cost per
        // queued call weighs less.
        const double seconds = pushRows(service, rows, RowsPerSecond);
        std::printf("SQLite writer thread: %d rows handed over in pieces of %d, committed in %.2f s: "
                    "%.0f rows/s = %.0f x a recording (aim >= 100 x)\n",
                    rows, RowsPerSecond, seconds, rows / seconds, rows / seconds / RowsPerSecond);
    }

    // Declared out here because the CPU rounds at the end use the server again; it has to live
    // until then.
    PostgresServer server;
    ArchiveConfig serverConfig;
    if (withServer) {
        QString error;
        const QString sub = dir.filePath(QStringLiteral("server"));
        QDir().mkpath(sub);
        QFile ini(QDir(sub).filePath(QStringLiteral("archive.ini")));
        // The steps run in order and stop at the first that fails: the settings file is written
        // once the server runs, since its contents come from the server. A failure drops the
        // server parts and the rest still runs.
        if (!server.start(&error) || !ini.open(QIODevice::WriteOnly)
            || ini.write(server.archiveIni(server.passwordFile())) < 0) {
            std::printf("PostgreSQL server not started: %s\n", qPrintable(error));
            withServer = false;
        } else {
            // Closed first so that the text has reached the file when load reads it.
            ini.close();
            ArchiveConfig::load(sub, &serverConfig, &error);
        }
    }
    if (withServer) {
        QElapsedTimer clock;
        // Starts before the service does, so the upload figure includes connecting and spooling,
        // while the local figure covers the commits alone.
        clock.start();
        double local = 0;
        double uploaded = -1;
        {
            ArchiveService service(serverConfig);
            local = pushRows(service, rows, RowsPerSecond);
            // Until the server holds every row: checked whenever the status changes,
            // at least every 50 ms.
            TestArchive probe(QStringLiteral("server probe"));
            QSignalSpy state(&service, &ArchiveService::whereKept);
            QElapsedTimer limit;
            limit.start();
            while (limit.elapsed() < 300000) {
                // Tries to open again on each pass until it succeeds, because the server's archive
                // may not be ready at first. Until then the list counts as empty.
                const QVector<TestInfo> tests =
                    probe.isOpen() || probe.open(serverConfig) ? probe.listTests() : QVector<TestInfo>();
                // One test has been sent to this server so far, so the first in the list is the
                // one awaited.
                if (!tests.isEmpty() && tests.first().rows == rows) {
                    uploaded = clock.nsecsElapsed() / 1e9;
                    break;
                }
                // Also runs the event loop meanwhile, so signals queued to this thread are
                // delivered.
                state.wait(50);
            }
        }
        std::printf("PostgreSQL (spool then upload over loopback): local commit %.2f s, all %d rows "
                    "on the server after %.2f s: %.0f rows/s = %.0f x a recording (aim >= 100 x)\n",
                    local, rows, uploaded, rows / uploaded, rows / uploaded / RowsPerSecond);
        // Catching up after an outage: a whole test in recording-sized blocks
        // waits in a fresh spool when the upload starts.
        {
            const QString sub = dir.filePath(QStringLiteral("catch-up"));
            QDir().mkpath(sub);
            // The same settings in another folder give the same server but another local file,
            // which starts as an empty spool.
            QFile::copy(QFileInfo(serverConfig.localFile).dir().filePath(QStringLiteral("archive.ini")),
                        QDir(sub).filePath(QStringLiteral("archive.ini")));
            ArchiveConfig catchUp;
            QString error;
            if (!ArchiveConfig::load(sub, &catchUp, &error) || !catchUp.usesServer())
                std::printf("no server for the catch-up: %s\n", qPrintable(error));
            double built = 0;
            // Written before the service exists, so the whole test is already waiting when the
            // upload begins. The clock starts after it.
            buildTest(catchUp.localFile, rows, true, &built);
            QElapsedTimer catchUpClock;
            catchUpClock.start();
            double seconds = -1;
            {
                ArchiveService service(catchUp);
                QSignalSpy state(&service, &ArchiveService::whereKept);
                const QString done = QStringLiteral("Test kept on server %1").arg(catchUp.serverLabel());
                // Completion is recognised by the service's status text, so this must match its
                // wording exactly. If that text changes, the loop runs for its full ten minutes
                // and no time is recorded.
                while (catchUpClock.elapsed() < 600000 && service.whereKeptText() != done)
                    state.wait(1000);
                if (service.whereKeptText() == done)
                    seconds = catchUpClock.nsecsElapsed() / 1e9;
            }
            std::printf("PostgreSQL catch-up of %d rows in blocks of %d: %.2f s: %.0f rows/s = %.0f x a "
                        "recording\n",
                        rows, recordingBlockRows(), seconds, rows / seconds, rows / seconds / RowsPerSecond);
        }
        TestArchive archive(QStringLiteral("server list"));
        qint64 id = 0;
        // The server may now hold the pushed test and the caught-up one. Both were made with the
        // same number of rows, so whichever is listed first fits the count openAndPlot expects.
        if (archive.open(serverConfig) && !archive.listTests().isEmpty())
            id = archive.listTests().first().id;
        archive.close();
        QVector<OpenFigures> runs;
        for (int run = 0; run < 3; ++run)
            runs << openAndPlot(serverConfig, id, true, rows);
        reportOpen("open and plot from the server", runs);
    }

    // CPU during a recording: interleaved runs with and without the archive.
    std::printf("CPU during a %d rows/s recording, %d s per run, runs interleaved:\n",
                RowsPerSecond, cpuRunSeconds);
    // Taking turns within a round spreads slow changes in the machine's load over the variants
    // instead of loading them onto one.
    QVector<double> sinkCpu, sqliteCpu, serverCpu;
    for (int round = 0; round < 2; ++round) {
        {
            QThread thread;
            RowSink sink;
            // In a thread of its own like the writer, so passing rows between threads costs the
            // same here and cancels out in the difference.
            sink.moveToThread(&thread);
            thread.start();
            sinkCpu << recordFor(&sink, cpuRunSeconds);
            // The thread has to end before it and the sink are destroyed at the end of this block.
            thread.quit();
            thread.wait();
        }
        {
            const QString sub = dir.filePath(QStringLiteral("cpu%1").arg(round));
            QDir().mkpath(sub);
            ArchiveService service(ArchiveConfig::local(sub));
            // Queued ahead of the first rows, so the writer has a test to put them in.
            QMetaObject::invokeMethod(service.writer(), "startTest", Q_ARG(TestInfo, TestInfo()));
            sqliteCpu << recordFor(service.writer(), cpuRunSeconds);
        }
        if (withServer) {
            ArchiveService service(serverConfig);
            QMetaObject::invokeMethod(service.writer(), "startTest", Q_ARG(TestInfo, TestInfo()));
            // The PostgreSQL server runs as a separate process, so its own CPU time is not in this
            // figure, just the upload's side.
            serverCpu << recordFor(service.writer(), cpuRunSeconds);
        }
    }
    // Share of one core: 0.2 CPU seconds in a run of 20 s is 1 %.
    const auto percent = [cpuRunSeconds](double cpu) { return 100.0 * cpu / cpuRunSeconds; };
    for (int round = 0; round < sinkCpu.size(); ++round) {
        // The cost of archiving is the difference from the sink run of the same round; the cost of
        // making and passing the rows is in both.
        std::printf("  round %d: without archive %.2f %%, SQLite %.2f %% (archiving %.2f %%)",
                    round + 1, percent(sinkCpu[round]), percent(sqliteCpu[round]),
                    percent(sqliteCpu[round] - sinkCpu[round]));
        if (withServer)
            std::printf(", SQLite + upload %.2f %% (archiving %.2f %%)", percent(serverCpu[round]),
                        percent(serverCpu[round] - sinkCpu[round]));
        std::printf(" of a core (aim < 1 %%)\n");
    }
    return 0;
}

#include "archive_bench.moc"
