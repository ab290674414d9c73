// Figures of the audit trail:
//  - `tensimo-archive audit verify` over a trail of N entries (default
//    1 000 000) in SQLite, the whole program from start to exit, beside the
//    chain check alone in this process (interleaved runs; best, median, worst);
//  - the writer thread recording 50 rows/s while 100 audit entries a second
//    are handed to it, beside the same recording without entries: rows
//    stored against rows handed over, and how late the handing thread's
//    timer ran (the window's side of the cost).
// Options: --entries N, --runs R (default 5), --seconds S (default 60).

#include "archivedatabase.h"
#include "archiveservice.h"
#include "archivestore.h"
#include "archivewriter.h"
#include "auditchain.h"
#include "audittrail.h"
#include "testarchive.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Takes the number after the first occurrence of `name`; without the option, or with nothing after
// it, `fallback` stands. Text that is no number comes back as 0 rather than as the fallback, so a
// caller that needs at least 1 has to clamp the result.
int intOption(const QStringList &args, const char *name, int fallback)
{
    const int at = args.indexOf(QLatin1String(name));
    return at >= 0 && at + 1 < args.size() ? args.at(at + 1).toInt() : fallback;
}

// A trail of realistic entries, built through the chain's own hash.
bool fillTrail(const QString &file, int entries)
{
    QSqlDatabase db;
    QString error;
    if (!ArchiveDatabase::openLocal(file, QStringLiteral("fill"), &db, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    // One transaction holds the inserts and the head update, since a commit per row would make a
    // million rows very slow to write. `ok` carries the first failure on: the loop stops and
    // commit() is not reached.
    bool ok = db.transaction();
    QSqlQuery insert(db);
    insert.prepare(QStringLiteral(
        "INSERT INTO audit_entries (seq, uuid, at, who, object_type, object_id, action, "
        "old_value, new_value, reason, prev_hash, hash) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    QByteArray prev = AuditChain::genesisHash();
    AuditChain chain;
    // Entries lie 20 s apart, so the default million spans about 231 days and, starting 400 days
    // back, still ends in the past.
    const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-400);
    for (int i = 1; ok && i <= entries; ++i) {
        AuditEntry e;
        e.seq = i;
        e.uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        // Widened before multiplying: in 32 bits the product would overflow from i = 107 375 on.
        e.at = start.addMSecs(qint64(i) * 20000);
        e.who = i % 3 ? QStringLiteral("operator%1").arg(i % 7) : QStringLiteral("supervisor");
        e.objectType = QString::fromLatin1(i % 5 ? AuditEntry::Setting : AuditEntry::Calibration);
        e.objectId = QStringLiteral("external_kerroin");
        e.action = QStringLiteral("changed");
        // Twelve digits keep the steps of 1e-6 apart, which the default six would round away.
        // Entry 1 goes from 1.000001 to 1.000002, and entry 2 takes up at 1.000002.
        e.oldValue = QString::number(1.0 + i * 1e-6, 'g', 12);
        e.newValue = QString::number(1.0 + (i + 1) * 1e-6, 'g', 12);
        e.reason = i % 5 ? QString() : QStringLiteral("Recalibrated against the reference load cell");
        const QByteArray hash = chain.hashOf(e, prev);
        const AuditChain::Fields fields = AuditChain::fieldsOf(e);
        // Values are bound by position: the sequence number as an integer, then uuid to reason
        // from the loop, then the two hashes. The order of fieldsOf() therefore has to match the
        // column list. A null QString would be bound as SQL NULL, hence the empty string in its
        // place.
        insert.addBindValue(e.seq);
        for (int f = 1; f < AuditChain::FieldCount; ++f)
            insert.addBindValue(QString::fromUtf8(fields[f]).isNull() ? QStringLiteral("")
                                                                    : QString::fromUtf8(fields[f]));
        insert.addBindValue(QString::fromLatin1(prev));
        insert.addBindValue(QString::fromLatin1(hash));
        ok = insert.exec();
        prev = hash;
    }
    // `prev` now holds the hash of the last entry, or still the genesis hash when there were none,
    // so the head row agrees with the end of the chain.
    QSqlQuery head(db);
    head.prepare(QStringLiteral("UPDATE audit_head SET last_seq = ?, last_hash = ? WHERE id = 1"));
    head.addBindValue(entries);
    head.addBindValue(QString::fromLatin1(prev));
    ok = ok && head.exec() && db.commit();
    if (!ok)
        std::fprintf(stderr, "%s\n", qPrintable(insert.lastError().text()));
    insert.finish();
    ArchiveDatabase::close(&db);
    return ok;
}

// Sorts its own copy, so the caller's run order is kept. The median is the element at size / 2:
// the third of five runs, but the upper of the two middle ones for four. An empty vector is not
// allowed; main() raises the number of runs to at least 1.
void printSpread(const char *what, QVector<double> seconds)
{
    std::sort(seconds.begin(), seconds.end());
    std::printf("%-44s best %6.2f s  median %6.2f s  worst %6.2f s\n", what, seconds.first(),
                seconds.at(seconds.size() / 2), seconds.last());
}

void verifyFigures(int entries, int runs)
{
    QTemporaryDir dir;
    // The tool below is given just the directory, so this has to be the file name it looks for
    // there.
    const QString file = dir.filePath(QStringLiteral("tests.sqlite"));
    QElapsedTimer timer;
    timer.start();
    if (!fillTrail(file, entries))
        return;
    std::printf("audit trail of %d entries: built in %.1f s, file %.1f MB\n", entries,
                timer.elapsed() / 1000.0, QFileInfo(file).size() / 1e6);

    QVector<double> tool, inProcess;
    for (int run = 0; run < runs; ++run) {
        // Interleaved, so the file's page cache serves both alike.
        timer.restart();
        QProcess process;
        process.start(QStringLiteral(ARCHIVE_TOOL),
                      {QStringLiteral("--workdir"), dir.path(), QStringLiteral("audit"),
                       QStringLiteral("verify")});
        // Waits without limit, as the default of 30 s could end the wait before a long trail is
        // checked.
        process.waitForFinished(-1);
        tool << timer.elapsed() / 1000.0;
        if (process.exitCode() != 0)
            std::printf("  the tool says: %s", process.readAll().constData());

        QSqlDatabase db;
        QString error;
        // Restarted before opening, so this figure includes opening the database but, unlike the
        // tool's, no process start or exit.
        timer.restart();
        ArchiveDatabase::openLocal(file, QStringLiteral("verify"), &db, &error);
        const AuditTrail::Verification result = AuditTrail(db).verify();
        inProcess << timer.elapsed() / 1000.0;
        ArchiveDatabase::close(&db);
        // The count is compared as well, because a chain can be intact and still hold a different
        // number of entries than were built.
        if (!result.intact || result.entries != entries)
            std::printf("  verify: %s (%lld entries)\n", qPrintable(result.problem),
                        result.entries);
    }
    printSpread("tensimo-archive audit verify (whole program)", tool);
    printSpread("AuditTrail::verify in this process", inProcess);
}

struct RecordingFigures
{
    int handed = 0;
    int stored = 0;
    int entriesHanded = 0;
    int entriesStored = 0;
    double worstLateMs = 0; // of the handing thread's 20 ms timer
};

// 50 rows/s into the writer for `seconds`, with `entriesPerSecond` audit entries a second.
RecordingFigures record(int seconds, int entriesPerSecond)
{
    QTemporaryDir dir;
    RecordingFigures figures;
    {
        // The service lives in this inner block so that it is destroyed before the same directory
        // is opened again below for counting.
        ArchiveService service(ArchiveConfig::local(dir.path()));
        ArchiveWriter *writer = service.writer();
        QSignalSpy started(writer, &ArchiveWriter::testStarted);
        QMetaObject::invokeMethod(writer, "startTest", Q_ARG(TestInfo, TestInfo()));
        started.wait(10000);

        QElapsedTimer clock;
        clock.start();
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        const int slotCount = seconds * 50;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            // A tick later than its 20 ms after the one before.
            const double late = clock.restart() - 20.0;
            // The first tick is left out, as there is no tick before it to measure from. A gap of
            // 27 ms between two ticks counts as 7 ms late.
            if (figures.handed > 0)
                figures.worstLateMs = std::max(figures.worstLateMs, late);
            TestRows row;
            // The force is a finite number in each row handed over; the count at the end relies on
            // this, taking a NaN force for a row that was not stored.
            row.force << 100.0 + figures.handed;
            row.stretch << figures.handed * 0.01;
            row.forceExt << std::nan("");
            QMetaObject::invokeMethod(writer, "appendRows", Q_ARG(int, figures.handed),
                                      Q_ARG(TestRows, row));
            ++figures.handed;
            // Two entries each 20 ms slot make 100 a second.
            for (int k = 0; k < entriesPerSecond / 50; ++k) {
                AuditEntry e;
                e.who = QStringLiteral("bench");
                e.objectType = QString::fromLatin1(AuditEntry::Setting);
                e.objectId = QStringLiteral("kulmakerroin");
                e.action = QStringLiteral("changed");
                e.newValue = QString::number(figures.entriesHanded++);
                QMetaObject::invokeMethod(writer, "appendAudit", Q_ARG(AuditEntry, e));
            }
            if (figures.handed == slotCount)
                QCoreApplication::exit();
        });
        tick.start(20);
        QCoreApplication::exec();
        tick.stop();
        // Calls queued to the writer are handled in order, so when this one returns the rows and
        // entries handed over before it have been processed. It blocks this thread until then and
        // would deadlock if the writer lived in it.
        QMetaObject::invokeMethod(writer, "finishTest", Qt::BlockingQueuedConnection,
                                  Q_ARG(QDateTime, QDateTime::currentDateTimeUtc()));
    }
    TestArchive archive(QStringLiteral("count"));
    archive.open(ArchiveConfig::local(dir.path()));
    const QVector<TestInfo> tests = archive.listTests();
    TestInfo info;
    TestRows rows;
    // The directory is new for each call, so the first test listed is the one just recorded. If it
    // cannot be loaded, `stored` stays 0 and the rows are reported as missing.
    if (!tests.isEmpty() && archive.loadTest(tests.first().id, &info, &rows)) {
        for (int i = 0; i < rows.size(); ++i)
            figures.stored += std::isnan(rows.force.at(i)) ? 0 : 1;
    }
    figures.entriesStored = AuditTrail(archive.database()).list(AuditTrail::Filter()).size();
    return figures;
}

void recordingFigures(int seconds, int runs)
{
    std::printf("\nrecording %d s at 50 rows/s into SQLite (%d runs each, interleaved):\n",
                seconds, runs);
    for (int run = 0; run < runs; ++run) {
        // Both rates run back to back within a round, so a slow spell of the machine tends to
        // touch the pair and not one side alone.
        for (const int perSecond : {0, 100}) {
            const RecordingFigures f = record(seconds, perSecond);
            std::printf("  %3d entries/s: rows handed %6d stored %6d missing %d; entries handed "
                        "%6d stored %6d; handing timer at worst %.0f ms late\n",
                        perSecond, f.handed, f.stored, f.handed - f.stored, f.entriesHanded,
                        f.entriesStored, f.worstLateMs);
        }
    }
}

}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int entries = intOption(args, "--entries", 1000000);
    const int runs = std::max(1, intOption(args, "--runs", 5));
    const int seconds = std::max(1, intOption(args, "--seconds", 60));
    verifyFigures(entries, runs);
    // Capped at 3 because a round records twice: with the defaults that is 3 × 2 × 60 s, six
    // minutes of recording.
    recordingFigures(seconds, std::min(runs, 3));
    return 0;
}
