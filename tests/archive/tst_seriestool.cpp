/*
 * Drives the archive command line tool as a user would: each step starts it as its own process and
 * judges it by exit code, output and the files it writes. run() does this for a working directory,
 * while insertTest() and scalar() go past the tool and open that directory's archive through the
 * library, to plant tests and to look into tables. The tool's process ends after each command, so
 * state passes between steps only through the archive and files on disk. init() has to lay out
 * passwords, settings and an empty archive first.
 */
#include "archiveconfig.h"
#include "archivedatabase.h"
#include "archivestore.h"
#include "passwordsetup.h"
#include "postgresserver.h"
#include "scopedworkdir.h"
#include "syntheticcurve.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlQuery>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

// The exit code stays -1, with both texts empty, when the tool did not start, crashed or ran past
// the time limit, so such a run matches none of the codes 0, 1 and 2 that the cases expect.
struct ToolRun
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// The method each case imports. Some cases change it by replacing a piece of text, so the spacing
// here has to match theirs; a search text that is not found would leave the file unchanged. The
// required count of 5 is what the statistics case meets with five valid tests and misses with
// four.
const QByteArray MethodJsonText = R"({
  "format": "tensimo-method", "format_version": 1,
  "name": "Wire 300",
  "standard": "ISO 6892-1", "method_label": "method B",
  "specimen": {"shape": "round", "d0_mm": 4, "L0_mm": 200},
  "evaluation": {"proof_offset_pct": 0.2, "break_drop_pct": 10, "break_minimum_force_N": 100},
  "results": {"Rm_MPa": {"min": 270, "max": 350}, "A_pct": {"min": 5}},
  "required_count": 5
})";

}

// tensimo-archive's methods and series commands against the SQLite file and
// a real PostgreSQL server. With the server, two working directories stand
// for two benches of a lab, each with its own administrator password.
class tst_SeriesTool : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void methodImportExportRoundTrips_data() { backends(); }
    void methodImportExportRoundTrips();
    void lockedMethodNeedsThePasswordOnEitherBench_data() { backends(); }
    void lockedMethodNeedsThePasswordOnEitherBench();
    void seriesOfFiveTestsWithStatistics_data() { backends(); }
    void seriesOfFiveTestsWithStatistics();
    void releasedTestsAndSeriesChangeOnlyByCorrection_data() { backends(); }
    void releasedTestsAndSeriesChangeOnlyByCorrection();

private:
    void backends();
    bool server() const { return QTest::currentDataTag() == QByteArray("postgresql"); }
    QString benchA() const { return m_a->path(); }
    // The local archive belongs to one directory, so on SQLite the second bench is the first one
    // again. Cases can be written for two benches and still run on both backends.
    QString benchB() const { return server() ? m_b->path() : m_a->path(); }
    // Adds --workdir itself. The input goes to the tool's standard input, one line per name or
    // password.
    ToolRun run(const QString &workDir, const QStringList &arguments,
                const QByteArray &input = QByteArray());
    // The text of a PDF the tool writes, as pdftotext reads it.
    QString reportText(const QString &workDir, const QStringList &arguments);
    // A finished test straight into the archive of the working directory.
    qint64 insertTest(const QString &workDir, const TestInfo &info, const TestRows &rows);
    // The first value of a statement over the working directory's archive.
    QVariant scalar(const QString &workDir, const QString &sql);
    // The method imported and a series of `count` wires under it; their ids.
    QStringList wireSeries(const QString &name, int count);

    std::unique_ptr<PostgresServer> m_server;
    std::unique_ptr<QTemporaryDir> m_a;
    std::unique_ptr<QTemporaryDir> m_b;
};

// server() goes by the row's tag, so the text postgresql must stay the same in both; the column is
// there because QtTest wants one before it takes rows.
void tst_SeriesTool::backends()
{
    QTest::addColumn<bool>("unused");
    QTest::newRow("sqlite") << false;
    QTest::newRow("postgresql") << true;
}

void tst_SeriesTool::initTestCase()
{
    m_server.reset(new PostgresServer);
    QString error;
    QVERIFY2(m_server->start(&error), qPrintable(error));
}

// Makes two benches with different passwords. The SQLite rows get an archive file and return
// early, with no archive.ini; the server rows get the same settings in both directories and an
// emptied server.
void tst_SeriesTool::init()
{
    m_a.reset(new QTemporaryDir);
    m_b.reset(new QTemporaryDir);
    QString error;
    QVERIFY2(PasswordSetup::install(m_a->path(), QStringLiteral("bench-a-secret"), &error),
             qPrintable(error));
    QVERIFY2(PasswordSetup::install(m_b->path(), QStringLiteral("bench-b-secret"), &error),
             qPrintable(error));
    if (!server()) {
        // The tool reads an archive; the bench's window makes it at its first start.
        QSqlDatabase db;
        QVERIFY2(ArchiveDatabase::openLocal(ArchiveConfig::local(m_a->path()).localFile,
                                            QStringLiteral("create"), &db, &error),
                 qPrintable(error));
        ArchiveDatabase::close(&db);
        return;
    }
    // The files stay in place, because insertTest() and scalar() load them on each call and the
    // tool is given only the directory. The QFile closes at the end of each turn, so the text is
    // written out before load() reads it.
    for (const QTemporaryDir *dir : {m_a.get(), m_b.get()}) {
        QFile ini(dir->filePath(QStringLiteral("archive.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(m_server->archiveIni(m_server->passwordFile()));
    }
    ArchiveConfig config;
    QVERIFY2(ArchiveConfig::load(m_a->path(), &config, &error), qPrintable(error));
    QSqlDatabase db;
    // Both directories lead to the same server, so emptying it through bench A is enough.
    QVERIFY2(ArchiveDatabase::openServer(config, QStringLiteral("reset"), &db, &error),
             qPrintable(error));
    QSqlQuery q(db);
    QVERIFY(q.exec(QStringLiteral("DROP SCHEMA public CASCADE")));
    QVERIFY(q.exec(QStringLiteral("CREATE SCHEMA public")));
    q.finish();
    ArchiveDatabase::close(&db);
}

void tst_SeriesTool::cleanup()
{
    m_a.reset();
    m_b.reset();
}

// Runs the tool once and waits for it to end. Returns the untouched ToolRun if it does not end
// normally within 30 seconds; a process still running then is killed when the QProcess goes out of
// scope.
ToolRun tst_SeriesTool::run(const QString &workDir, const QStringList &arguments,
                            const QByteArray &input)
{
    QProcess tool;
    tool.setWorkingDirectory(workDir);
    // ARCHIVE_TOOL is a macro that has to expand to a string literal, as QStringLiteral takes
    // nothing else.
    tool.start(QStringLiteral(ARCHIVE_TOOL), QStringList{QStringLiteral("--workdir"), workDir} + arguments);
    tool.write(input);
    // Marks the end of input, so a tool that reads on does not wait for more. QProcess still sends
    // what was written before.
    tool.closeWriteChannel();
    ToolRun result;
    if (!tool.waitForFinished(30000) || tool.exitStatus() != QProcess::NormalExit)
        return result;
    result.exitCode = tool.exitCode();
    result.out = tool.readAllStandardOutput();
    result.err = tool.readAllStandardError();
    return result;
}

// Lets the tool write the PDF, with the path as last argument, and has pdftotext, which must be
// installed, turn it into text. A failure gives an empty string, in which the callers' contains()
// finds nothing. Each call for a directory writes over the same report.pdf.
QString tst_SeriesTool::reportText(const QString &workDir, const QStringList &arguments)
{
    const QString pdf = QDir(workDir).filePath(QStringLiteral("report.pdf"));
    const ToolRun r = run(workDir, arguments + QStringList{pdf});
    if (r.exitCode != 0) {
        qWarning("%s", r.err.constData());
        return QString();
    }
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    if (!text.waitForFinished(30000) || text.exitCode() != 0)
        return QString();
    return QString::fromUtf8(text.readAllStandardOutput());
}

// Writes the header first with no rows, then the rows as one block, then the row count. Returns
// the id, or 0 with a warning if a step fails.
qint64 tst_SeriesTool::insertTest(const QString &workDir, const TestInfo &info, const TestRows &rows)
{
    ArchiveConfig config;
    QString error;
    QSqlDatabase db;
    if (!ArchiveConfig::load(workDir, &config, &error)
        || !(config.usesServer()
                 ? ArchiveDatabase::openServer(config, QStringLiteral("insert"), &db, &error)
                 : ArchiveDatabase::openLocal(config.localFile, QStringLiteral("insert"), &db, &error))) {
        qWarning("%s", qPrintable(error));
        return 0;
    }
    qint64 id = 0;
    {
        ArchiveStore store(db);
        // A copy, as the uuid, state, end and row count are set here whatever the caller put into
        // them. The fresh uuid keeps tests with equal data apart.
        TestInfo test = info;
        test.uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        test.state = TestInfo::State::Finished;
        test.ended = info.started.addSecs(60);
        test.rows = 0;
        id = store.insertTest(test);
        // The steps run left to right and stop at the first that fails, so the error text belongs
        // to that one.
        if (id == 0 || !store.insertBlock(id, 0, rows, 0, rows.size())
            || !store.setProgress(id, rows.size(), 0)) {
            qWarning("%s", qPrintable(store.lastError()));
            id = 0;
        }
    }
    // The store ended with the block above, so it no longer uses the connection when that closes.
    ArchiveDatabase::close(&db);
    return id;
}

// Opens a connection of its own, so it sees what the tool has committed. An archive that does not
// open, a failing statement and an empty result all give an invalid QVariant.
QVariant tst_SeriesTool::scalar(const QString &workDir, const QString &sql)
{
    ArchiveConfig config;
    QString error;
    QSqlDatabase db;
    if (!ArchiveConfig::load(workDir, &config, &error)
        || !(config.usesServer()
                 ? ArchiveDatabase::openServer(config, QStringLiteral("scalar"), &db, &error)
                 : ArchiveDatabase::openLocal(config.localFile, QStringLiteral("scalar"), &db, &error))) {
        qWarning("%s", qPrintable(error));
        return QVariant();
    }
    QVariant value;
    {
        QSqlQuery q(db);
        if (q.exec(sql) && q.next())
            value = q.value(0);
    }
    ArchiveDatabase::close(&db);
    return value;
}

// Imports the method at bench A, starts the series at bench B and plants the tests there, so both
// benches have to share one archive. The tests are not added to the series; the caller does that
// with the ids. An empty list reports a failure.
QStringList tst_SeriesTool::wireSeries(const QString &name, int count)
{
    QFile file(QDir(benchA()).filePath(QStringLiteral("wire.json")));
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(MethodJsonText);
    // Closed first, so the text is on disk when the tool, another process, opens the file.
    file.close();
    if (run(benchA(), {"methods", "import", file.fileName()}).exitCode != 0
        || run(benchB(), {"series", "new", name, "--method", "Wire 300"}).exitCode != 0)
        return {};
    QStringList ids;
    const Specimen wire = SyntheticCurve::round(4, 200);
    for (int i = 0; i < count; ++i) {
        TestInfo info;
        info.started = QDateTime(QDate(2026, 5, 6), QTime(8, i), Qt::UTC);
        info.specimen = wire;
        info.specimen.id = QStringLiteral("W-%1").arg(i + 1);
        // The force follows the cross section: wire 1 gets a factor of 0.92, wire 2 0.96, wire 3
        // 1.00, so later wires are pulled harder.
        const TestRows rows =
            SyntheticCurve(SyntheticCurve::aluminium(), SyntheticCurve::Loading(), SyntheticCurve::Sensors())
                .rows(wire.crossSection() * (0.92 + 0.04 * i), 200);
        const qint64 id = insertTest(benchB(), info, rows);
        if (id == 0)
            return {};
        ids << QString::number(id);
    }
    return ids;
}

// Takes the method from a file into the archive at one bench and out to a file at the other, then
// feeds that file back. A broken file at the end must leave the archive as it was.
void tst_SeriesTool::methodImportExportRoundTrips()
{
    QFile file(QDir(benchA()).filePath(QStringLiteral("wire.json")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(MethodJsonText);
    file.close();
    ToolRun r = run(benchA(), {"methods", "import", file.fileName()});
    QVERIFY2(r.exitCode == 0, r.err.constData());
    QCOMPARE(r.out, QByteArray("Wire 300 version 1\n"));

    // The other bench sees it, and exports what was imported.
    const QString exported = QDir(benchB()).filePath(QStringLiteral("out.json"));
    r = run(benchB(), {"methods", "export", "Wire 300", exported});
    QVERIFY2(r.exitCode == 0, r.err.constData());
    QFile out(exported);
    QVERIFY(out.open(QIODevice::ReadOnly));
    const QJsonObject written = QJsonDocument::fromJson(out.readAll()).object();
    const QJsonObject given = QJsonDocument::fromJson(MethodJsonText).object();
    QCOMPARE(written.value("version").toInt(), 1);
    QCOMPARE(written.value("specimen").toObject().value("d0_mm").toDouble(), 4.0);
    QCOMPARE(written.value("results").toObject().value("Rm_MPa").toObject().value("max").toDouble(),
             350.0);
    QCOMPARE(written.value("required_count"), given.value("required_count"));

    // Imported again unchanged: no new version. Imported back from the export: neither.
    r = run(benchB(), {"methods", "import", exported});
    // The version number that the export adds to the file does not count as a change, so the
    // answer is version 1 again.
    QCOMPARE(r.out, QByteArray("Wire 300 version 1\n"));
    r = run(benchA(), {"methods", "list", "--json"});
    QVERIFY2(r.exitCode == 0, r.err.constData());
    const QJsonArray list = QJsonDocument::fromJson(r.out).array();
    QCOMPARE(list.size(), 1);
    QCOMPARE(list.at(0).toObject().value("name").toString(), QStringLiteral("Wire 300"));
    QCOMPARE(list.at(0).toObject().value("version").toInt(), 1);
    QCOMPARE(list.at(0).toObject().value("locked").toBool(), false);

    // A file that is not a method changes nothing and says where it is wrong.
    QVERIFY(file.open(QIODevice::WriteOnly));
    // replace() edits in place, so it works on a copy of the constant. The minimum turns from a
    // number into a string, and the error has to give its path within the file.
    file.write(QByteArray(MethodJsonText).replace("\"min\": 270", "\"min\": \"270\""));
    file.close();
    r = run(benchA(), {"methods", "import", file.fileName()});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains("results.Rm_MPa.min"), r.err.constData());
    // Had the broken file been saved, it would be version 2, which must not exist.
    r = run(benchA(), {"methods", "show", "Wire 300", "--version", "2"});
    QCOMPARE(r.exitCode, 1);
}

// Locks the method at one bench, then tries to change, delete and unlock it from both without a
// password and, for the import, with a wrong one. Only then is the right password given.
void tst_SeriesTool::lockedMethodNeedsThePasswordOnEitherBench()
{
    QFile file(QDir(benchA()).filePath(QStringLiteral("wire.json")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(MethodJsonText);
    file.close();
    QCOMPARE(run(benchA(), {"methods", "import", file.fileName()}).exitCode, 0);
    QCOMPARE(run(benchA(), {"methods", "lock", "Wire 300"}).exitCode, 0);

    QVERIFY(file.open(QIODevice::WriteOnly));
    // A real change is needed, since an unchanged import makes no new version even on an unlocked
    // method.
    file.write(QByteArray(MethodJsonText).replace("\"max\": 350", "\"max\": 360"));
    file.close();
    for (const QString &bench : {benchA(), benchB()}) {
        ToolRun r = run(bench, {"methods", "import", file.fileName()});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains("locked"), r.err.constData());
        r = run(bench, {"methods", "import", file.fileName(), "--password-stdin"}, "wrong\n");
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains("Wrong administrator password"), r.err.constData());
        QCOMPARE(run(bench, {"methods", "delete", "Wire 300"}).exitCode, 1);
        QCOMPARE(run(bench, {"methods", "unlock", "Wire 300"}).exitCode, 1);
    }
    ToolRun r = run(benchA(), {"methods", "show", "Wire 300"});
    QCOMPARE(QJsonDocument::fromJson(r.out).object().value("version").toInt(), 1);

    // Each bench's own password opens it there.
    const QByteArray password = server() ? "bench-b-secret\n" : "bench-a-secret\n";
    r = run(benchB(), {"methods", "import", file.fileName(), "--password-stdin"}, password);
    QVERIFY2(r.exitCode == 0, r.err.constData());
    QCOMPARE(r.out, QByteArray("Wire 300 version 2\n"));
    r = run(benchA(), {"methods", "show", "Wire 300", "--version", "1"});
    QCOMPARE(QJsonDocument::fromJson(r.out).object().value("results").toObject()
                 .value("Rm_MPa").toObject().value("max").toDouble(),
             350.0);
    r = run(benchA(), {"methods", "list", "--json"});
    // The password let one change through and did not take off the lock.
    QCOMPARE(QJsonDocument::fromJson(r.out).array().at(0).toObject().value("locked").toBool(), true);
}

// Checks the tool's figures against ones worked out here from the single results, first with five
// valid tests and then with one marked invalid, and goes on to the list, csv and PDF forms.
void tst_SeriesTool::seriesOfFiveTestsWithStatistics()
{
    QFile file(QDir(benchA()).filePath(QStringLiteral("wire.json")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(MethodJsonText);
    file.close();
    QCOMPARE(run(benchA(), {"methods", "import", file.fileName()}).exitCode, 0);
    // The method saved on one bench starts a series on the other.
    ToolRun r = run(benchB(), {"series", "new", "Heat 4711 / order 2026-113", "--method", "Wire 300"});
    QVERIFY2(r.exitCode == 0, r.err.constData());

    // Five wires of one curve pulled with forces 4 % apart.
    QStringList ids;
    const Specimen wire = SyntheticCurve::round(4, 200);
    for (int i = 0; i < 5; ++i) {
        const SyntheticCurve::Material m = SyntheticCurve::aluminium();
        TestInfo info;
        info.started = QDateTime(QDate(2026, 5, 6), QTime(8, i), Qt::UTC);
        info.specimen = wire;
        info.specimen.id = QStringLiteral("W-%1").arg(i + 1);
        // Factors 0.92, 0.96, 1.00, 1.04 and 1.08 of the cross section, so the forces rise from
        // W-1 to W-5.
        const TestRows rows = SyntheticCurve(m, SyntheticCurve::Loading(), SyntheticCurve::Sensors())
                                  .rows(wire.crossSection() * (0.92 + 0.04 * i), 200);
        const qint64 id = insertTest(benchB(), info, rows);
        QVERIFY(id > 0);
        ids << QString::number(id);
    }
    // The ids go in by rising force, so W-1 becomes number 1; the tool prints one line per test.
    r = run(benchB(), QStringList{"series", "add", "Heat 4711 / order 2026-113"} + ids);
    QVERIFY2(r.exitCode == 0, r.err.constData());
    QCOMPARE(r.out.count('\n'), 5);

    // Each test now runs under the method and gives the same results alone.
    QVector<double> rm;
    for (const QString &id : ids) {
        r = run(benchA(), {"results", id, "--json"});
        QVERIFY2(r.exitCode == 0, r.err.constData());
        rm << QJsonDocument::fromJson(r.out).object().value("Rm_MPa").toDouble();
        // The smallest step in force is the last, 1.08 / 1.04 = 1.038, so a limit of 1.03 leaves a
        // little room for the evaluation. The first value has none before it to compare with.
        QVERIFY2(rm.size() == 1 || rm.last() > rm.at(rm.size() - 2) * 1.03,
                 qPrintable(QString::number(rm.last())));
    }
    r = run(benchA(), {"series", "show", "Heat 4711 / order 2026-113", "--json"});
    QVERIFY2(r.exitCode == 0, r.err.constData());
    QJsonObject series = QJsonDocument::fromJson(r.out).object();
    QCOMPARE(series.value("method").toString(), QStringLiteral("Wire 300"));
    QCOMPARE(series.value("method_version").toInt(), 1);
    QCOMPARE(series.value("tests").toArray().size(), 5);
    QVERIFY2(series.value("pass").toBool(), r.out.constData());
    double mean = 0;
    for (double v : rm)
        mean += v / rm.size();
    double squares = 0;
    for (double v : rm)
        squares += (v - mean) * (v - mean);
    const QJsonObject stats = series.value("statistics").toObject().value("Rm_MPa").toObject();
    QCOMPARE(stats.value("n").toInt(), 5);
    QCOMPARE(stats.value("mean").toDouble(), mean);
    // Sample standard deviation: the squares are divided by n - 1, here 5 - 1 = 4.
    QCOMPARE(stats.value("sd").toDouble(), std::sqrt(squares / 4));
    QCOMPARE(stats.value("cv_pct").toDouble(), 100 * std::sqrt(squares / 4) / mean);
    // The loop above showed the values rising, so first and last are the extremes.
    QCOMPARE(stats.value("min").toDouble(), rm.first());
    QCOMPARE(stats.value("max").toDouble(), rm.last());

    // Invalid, the weakest leaves the statistics and the series is one short.
    r = run(benchA(), {"series", "invalidate", "Heat 4711 / order 2026-113", ids.first(), "--reason",
                       "broke outside the gauge length"});
    QVERIFY2(r.exitCode == 0, r.err.constData());
    r = run(benchB(), {"series", "show", "Heat 4711 / order 2026-113", "--json"});
    series = QJsonDocument::fromJson(r.out).object();
    // An invalid test keeps its place in the list, with its reason; the statistics pass it over.
    const QJsonObject first = series.value("tests").toArray().at(0).toObject();
    QCOMPARE(first.value("valid").toBool(), false);
    QCOMPARE(first.value("invalid_reason").toString(), QStringLiteral("broke outside the gauge length"));
    QCOMPARE(series.value("statistics").toObject().value("Rm_MPa").toObject().value("n").toInt(), 4);
    QCOMPARE(series.value("statistics").toObject().value("Rm_MPa").toObject().value("min").toDouble(),
             rm.at(1));
    // Four valid tests against the five required. The default of true makes a missing key fail the
    // check instead of passing as false.
    QCOMPARE(series.value("pass").toBool(true), false);

    r = run(benchA(), {"series", "list", "--json"});
    const QJsonObject listed = QJsonDocument::fromJson(r.out).array().at(0).toObject();
    QCOMPARE(listed.value("name").toString(), QStringLiteral("Heat 4711 / order 2026-113"));
    QCOMPARE(listed.value("method").toString(), QStringLiteral("Wire 300"));
    // The list counts members, the invalid one included.
    QCOMPARE(listed.value("tests").toInt(), 5);
    QCOMPARE(listed.value("pass").toBool(true), false);

    // The csv: a header, a row per specimen, then six rows of statistics.
    const QString csv = QDir(benchA()).filePath(QStringLiteral("series.csv"));
    r = run(benchA(), {"series", "export", "Heat 4711 / order 2026-113", csv});
    QVERIFY2(r.exitCode == 0, r.err.constData());
    QFile csvFile(csv);
    QVERIFY(csvFile.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = csvFile.readAll().split('\n');
    // Twelve rows, each ended by a newline; split() gives one empty piece after the last, hence
    // 13.
    QCOMPARE(lines.size(), 1 + 5 + 6 + 1);
    QVERIFY2(lines.at(0).startsWith("No.;Specimen;Started;State;Fm [N];Rm [MPa]"), lines.at(0).constData());
    QVERIFY2(lines.at(1).startsWith("1;W-1;"), lines.at(1).constData());
    QVERIFY2(lines.at(1).contains(";invalid: broke outside the gauge length;"), lines.at(1).constData());
    QVERIFY2(lines.at(6).startsWith(";n;;;"), lines.at(6).constData());

    const QString pdf = QDir(benchB()).filePath(QStringLiteral("series.pdf"));
    r = run(benchB(), {"series", "report", "Heat 4711 / order 2026-113", pdf});
    QVERIFY2(r.exitCode == 0, r.err.constData());
    QFile pdfFile(pdf);
    QVERIFY(pdfFile.open(QIODevice::ReadOnly));
    QVERIFY(pdfFile.read(5) == "%PDF-");
    r = run(benchB(), {"series", "report", "no such series", pdf});
    QCOMPARE(r.exitCode, 1);
}

// Follows signatures through their life: refused without accounts, given, found in the way of a
// change, then cleared by a correction with a reason. The steps build on each other, and the audit
// entries compared below depend on their order.
void tst_SeriesTool::releasedTestsAndSeriesChangeOnlyByCorrection()
{
    const QString series = QStringLiteral("Heat 9 / order 77");
    const QStringList ids = wireSeries(series, 3);
    QCOMPARE(ids.size(), 3);
    // The third wire stays out, to be offered to the series once that is released.
    ToolRun r = run(benchA(), {"series", "add", series, ids.at(0), ids.at(1)});
    QVERIFY2(r.exitCode == 0, r.err.constData());
    // Without accounts nobody can sign.
    r = run(benchA(), {"release", ids.at(0)});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains("needs an account"), r.err.constData());

    // A signer is sent to the tool's standard input as a name and a password, each on its own
    // line.
    const QByteArray boss = "boss\nboss password 1\n";
    const QByteArray sup = "sup\nsupervisor pass\n";
    // The first account needs only its own password. The later ones must come after it, because
    // their input starts with the administrator's name and password, followed by the password of
    // the new account.
    QCOMPARE(run(benchA(), {"accounts", "add", "boss", "administrator"}, "boss password 1\n").exitCode, 0);
    QCOMPARE(run(benchA(), {"accounts", "add", "sup", "supervisor", "--full-name", "Sue Pervisor"},
                 boss + "supervisor pass\n").exitCode, 0);
    QCOMPARE(run(benchA(), {"accounts", "add", "op", "operator"}, boss + "operator pass\n").exitCode, 0);

    // An operator may not sign; a wrong password fails and counts towards the lock-out.
    r = run(benchB(), {"release", ids.at(0)}, "op\noperator pass\n");
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains("may not"), r.err.constData());
    r = run(benchB(), {"release", ids.at(0)}, "sup\nnot the password\n");
    QCOMPARE(r.exitCode, 1);
    // The counter is read from the table itself; the successful signing further down must bring it
    // back to 0.
    QCOMPARE(scalar(benchA(), "SELECT failed_logins FROM accounts WHERE name = 'sup'").toInt(), 1);
    QCOMPARE(scalar(benchA(), "SELECT COUNT(*) FROM signatures").toInt(), 0);
    // An unknown meaning is an error in the command line and ends with 2, where the refusals above
    // end with 1.
    QCOMPARE(run(benchB(), {"release", ids.at(0), "--meaning", "liked"}, sup).exitCode, 2);

    r = run(benchB(), {"review", ids.at(0)}, sup);
    QVERIFY2(r.exitCode == 0, r.err.constData());
    QVERIFY2(r.out.contains("signed as reviewed by Sue Pervisor (sup)"), r.out.constData());
    QCOMPARE(scalar(benchA(), "SELECT failed_logins FROM accounts WHERE name = 'sup'").toInt(), 0);
    r = run(benchA(), {"review", ids.at(0)}, sup);
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains("already"), r.err.constData());
    QCOMPARE(run(benchA(), {"release", ids.at(0)}, boss).exitCode, 0);
    r = run(benchA(), {"show", ids.at(0)});
    // The text stops after the 20 of the year, since the time of signing is not known beforehand.
    // The account boss was added without a full name, so only its account name appears.
    QVERIFY2(r.out.contains("signature: reviewed by Sue Pervisor (sup) at 20"), r.out.constData());
    QVERIFY2(r.out.contains("signature: approved by boss at 20"), r.out.constData());
    QString report = reportText(benchB(), {"report", ids.at(0)});
    QVERIFY2(report.contains("reviewed by Sue Pervisor (sup), 20") && report.contains("approved by boss, 20")
                 && report.contains("Page 2 of 2") && report.contains("Signed electronically"),
             qPrintable(report));

    // The released test is not marked invalid, not even by its signer...
    const QStringList invalidate = {"series", "invalidate", series, ids.at(0), "--reason", "necked at the grip"};
    r = run(benchB(), invalidate, sup);
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains("released") && r.err.contains("--correction"), r.err.constData());
    r = run(benchA(), {"series", "show", series, "--json"});
    QCOMPARE(QJsonDocument::fromJson(r.out).object().value("tests").toArray().at(0).toObject()
                 .value("valid").toBool(), true);
    // ...but corrected, with a reason, which clears its release.
    r = run(benchB(), invalidate + QStringList{"--correction", "grip failure seen on the video"}, sup);
    QVERIFY2(r.exitCode == 0, r.err.constData());
    r = run(benchA(), {"show", ids.at(0)});
    QVERIFY2(!r.out.contains("signature:"), r.out.constData());
    // The audit trail names a test by its uuid, while the commands take the id.
    const QString uuid = scalar(benchA(), "SELECT uuid FROM tests WHERE id = " + ids.at(0)).toString();
    r = run(benchA(), {"audit", "list", "--json", "--object", "test:" + uuid});
    QStringList trail;
    // Each entry becomes who|action|old|new|reason, so one comparison covers content, number and
    // order.
    for (const QJsonValue &e : QJsonDocument::fromJson(r.out).array())
        trail << QStringList{e["who"].toString(), e["action"].toString(), e["old_value"].toString(),
                             e["new_value"].toString(), e["reason"].toString()}
                     .join('|');
    // Four entries and no more: the refused attempts are not in this test's trail. The correction
    // gives two, the cleared release with the correction's reason and then the invalid mark with
    // its own.
    QCOMPARE(trail, QStringList({"sup|signed||reviewed|", "boss|signed||approved|",
                                 "sup|release cleared|reviewed by sup, approved by boss||grip failure seen on the video",
                                 "sup|marked invalid||" + series + "|necked at the grip"}));

    report = reportText(benchA(), {"report", ids.at(0)});
    QVERIFY2(report.contains("Not signed.") && report.contains("release cleared")
                 && report.contains("grip failure seen on the video") && report.contains("marked invalid"),
             qPrintable(report));

    // A released series takes no test and no change of validity without a correction.
    QCOMPARE(run(benchA(), {"release", "--series", series}, sup).exitCode, 0);
    report = reportText(benchB(), {"series", "report", series});
    QVERIFY2(report.contains("approved by Sue Pervisor (sup), 20") && report.contains("necked at the grip")
                 && report.contains("No. 1 (W-1)") && report.contains("test added"),
             qPrintable(report));
    r = run(benchB(), {"series", "add", series, ids.at(2)}, sup);
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains("released"), r.err.constData());
    QCOMPARE(run(benchB(), {"series", "validate", series, ids.at(0)}, sup).exitCode, 1);
    r = run(benchA(), {"series", "show", series, "--json"});
    QCOMPARE(QJsonDocument::fromJson(r.out).object().value("tests").toArray().size(), 2);
    r = run(benchB(), {"series", "add", series, ids.at(2), "--correction", "third wire of the heat"}, sup);
    QVERIFY2(r.exitCode == 0, r.err.constData());
    // Cleared signatures stay in the table with a time in cleared_at. None is open now: two went
    // with the correction to the test, the third with that to the series.
    QCOMPARE(scalar(benchA(), "SELECT COUNT(*) FROM signatures WHERE cleared_at IS NULL").toInt(), 0);
    // Run last, so that the check covers the entries of the steps above, corrections included.
    r = run(benchA(), {"audit", "verify"});
    QVERIFY2(r.exitCode == 0, r.out.constData());
}

QTEST_GUILESS_MAIN(tst_SeriesTool)
#include "tst_seriestool.moc"
