/*
 * Runs the command-line archive tool as a child process and compares its exit codes, standard
 * output, standard error and exported files with expected text spelled out in full. initTestCase
 * records two tests once, through ArchiveService, into a work directory that the list, show,
 * export and failure cases then name with --workdir. The ids 1 and 2 and the numbers in the
 * expected texts therefore trace back to the rows in recordTests, and a change there has to be
 * carried into them. Cases with a _data function run once for each row it adds.
 */
#include "archiveconfig.h"
#include "archiveservice.h"
#include "archivewriter.h"
#include "scopedworkdir.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>

namespace {

// Stands for a value absent from a row. The exports write it as an empty field: the second row of
// the first test, without force, becomes ";3;0.02".
const double Missing = std::nan("");

struct ToolRun
{
    // Stays -1 when the tool does not start, crashes or hangs, so comparing with 0, 1 or 2 fails
    // instead of passing by accident.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Starts the tool without a shell, so each list element arrives as exactly one argument, spaces
// included. Blocks for up to 20 seconds.
ToolRun runTool(const QStringList &arguments)
{
    QProcess tool;
    tool.start(QStringLiteral(ARCHIVE_TOOL), arguments);
    ToolRun run;
    // waitForFinished is also false when the process could not start. The exit code means
    // something only after a normal exit, hence the second check.
    if (!tool.waitForFinished(20000) || tool.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = tool.exitCode();
    run.out = tool.readAllStandardOutput();
    run.err = tool.readAllStandardError();
    return run;
}

// A file that cannot be opened gives a marker text rather than an empty array, so a failed
// comparison tells a missing file from an empty one.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// Two finished tests: one with the external sensor, one without.
void recordTests(const QString &workDir)
{
    ArchiveService service(ArchiveConfig::local(workDir));
    ArchiveWriter *writer = service.writer();
    // Set up before the first call goes out, so that no testFinished signal is missed.
    QSignalSpy finished(writer, &ArchiveWriter::testFinished);

    TestInfo first;
    // A fixed time in UTC lets the expected texts spell it out: the start reads 07:08:09 and the
    // end, 30 seconds later, 07:08:39.
    first.started = QDateTime(QDate(2026, 5, 6), QTime(7, 8, 9), Qt::UTC);
    first.bench = QStringLiteral("10.0.0.5.1.1");
    first.specimen.id = QStringLiteral("S-0042");
    first.specimen.material = QStringLiteral("Steel");
    TestRows rows;
    // The three lists run in parallel, one index per row. The largest force, 24.5, is the maximum
    // that list, show and the tensimo export must give.
    rows.force = {0.5, Missing, 24.5, 12.25};
    rows.stretch = {0, 0.02, 0.04, 0.06};
    rows.forceExt = {Missing, 3, Missing, 0.00001};
    // Calls by name run at once or are queued, depending on the writer's thread. Queued calls to
    // one object keep their order, so start, rows and finish arrive as written here.
    QMetaObject::invokeMethod(writer, "startTest", Q_ARG(TestInfo, first));
    QMetaObject::invokeMethod(writer, "appendRows", Q_ARG(int, 0), Q_ARG(TestRows, rows));
    QMetaObject::invokeMethod(writer, "finishTest", Q_ARG(QDateTime, first.started.addSecs(30)));

    // The copy keeps bench and material. Starting an hour later, at 08:08:09, puts this test above
    // the first in the list.
    TestInfo second = first;
    second.started = first.started.addSecs(3600);
    second.specimen.id = QStringLiteral("S-0043");
    TestRows plain;
    // Seven digits show the rounding: text output gives 1.23457e+06, while JSON keeps 1234567.
    plain.force = {1234567, 2};
    plain.stretch = {Missing, 0.5};
    // With no external value at all, the tensimo export leaves the ExtForce column out, while csv
    // keeps it empty.
    plain.forceExt = {Missing, Missing};
    QMetaObject::invokeMethod(writer, "startTest", Q_ARG(TestInfo, second));
    QMetaObject::invokeMethod(writer, "appendRows", Q_ARG(int, 0), Q_ARG(TestRows, plain));
    QMetaObject::invokeMethod(writer, "finishTest", Q_ARG(QDateTime, second.started.addSecs(30)));
    // Runs the event loop until both tests are finished, for 10 seconds at most. The service is a
    // local object, so this has to come before the function returns.
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, 10000);
}

}

class TestArchiveTool : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void listLines();
    void listJson();
    void show();
    void exportFormats_data();
    void exportFormats();
    void failures_data();
    void failures();
    void helpAndVersion();

private:
    // Empty until initTestCase fills it; the cases use it without a check.
    QScopedPointer<ScopedWorkDir> m_dir;
};

void TestArchiveTool::initTestCase()
{
    m_dir.reset(new ScopedWorkDir);
    recordTests(m_dir->path());
}

// Fields are separated by tabs: id, start, end, state, row count, maximum force and specimen, with
// the newest test first.
void TestArchiveTool::listLines()
{
    const ToolRun run = runTool({QStringLiteral("--workdir"), m_dir->path(), QStringLiteral("list")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.out, QByteArray("2\t2026-05-06T08:08:09.000Z\t2026-05-06T08:08:39.000Z\tfinished\t2\t1.23457e+06\tS-0043\n"
                                 "1\t2026-05-06T07:08:09.000Z\t2026-05-06T07:08:39.000Z\tfinished\t4\t24.5\tS-0042\n"));
}

void TestArchiveTool::listJson()
{
    const ToolRun run = runTool({QStringLiteral("list"), QStringLiteral("--json"),
                                 QStringLiteral("--workdir=") + m_dir->path()});
    QCOMPARE(run.exitCode, 2); // --workdir belongs before the command
    const ToolRun json = runTool({QStringLiteral("--workdir"), m_dir->path(), QStringLiteral("list"),
                                  QStringLiteral("--json")});
    QCOMPARE(json.exitCode, 0);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json.out, &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    QVERIFY(doc.isArray());
    const QJsonArray tests = doc.array();
    QCOMPARE(tests.size(), 2);
    // The newest test comes first here too, so test 1 is at index 1.
    const QJsonObject first = tests.at(1).toObject();
    QCOMPARE(first.value("id").toInt(), 1);
    QCOMPARE(first.value("started").toString(), QStringLiteral("2026-05-06T07:08:09.000Z"));
    QCOMPARE(first.value("ended").toString(), QStringLiteral("2026-05-06T07:08:39.000Z"));
    QCOMPARE(first.value("state").toString(), QStringLiteral("finished"));
    QCOMPARE(first.value("rows").toInt(), 4);
    QCOMPARE(first.value("specimen").toString(), QStringLiteral("S-0042"));
    QCOMPARE(first.value("max_force_n").toDouble(), 24.5);
    QCOMPARE(tests.at(0).toObject().value("max_force_n").toDouble(), 1234567.0);
}

// Looks for each line on its own, so their order is not checked. The line break is part of the
// search: "rows: 4\n" does not match "rows: 42".
void TestArchiveTool::show()
{
    const ToolRun run = runTool({QStringLiteral("--workdir"), m_dir->path(), QStringLiteral("show"),
                                 QStringLiteral("1")});
    QCOMPARE(run.exitCode, 0);
    const QString text = QString::fromUtf8(run.out);
    for (const char *line : {"id: 1\n", "started: 2026-05-06T07:08:09.000Z\n", "state: finished\n",
                             "bench: 10.0.0.5.1.1\n", "rows: 4\n", "max force [N]: 24.5\n",
                             "specimen: S-0042\n", "material: Steel\n", "shape: round\n",
                             "calibration internal_kerroin: 0\n", "results: none\n"})
        QVERIFY2(text.contains(QLatin1String(line)), line);
}

void TestArchiveTool::exportFormats_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QStringList>("format");
    QTest::addColumn<QByteArray>("content");

    // The maximum stands only in the first data row; later rows end after the stretch.
    QTest::newRow("tensimo, external column")
        << "1" << QStringList()
        << QByteArray("Force[N];ExtForce[N];Stretch[mm];MaxForce[N]\r\n"
                      "0.5;;0;24.5\r\n"
                      ";3;0.02\r\n"
                      "24.5;;0.04\r\n"
                      "12.25;1e-05;0.06\r\n");
    // The first row has no stretch, so an empty field stands between the force and the maximum.
    QTest::newRow("tensimo named, no external values")
        << "2" << QStringList{"--format", "tensimo"}
        << QByteArray("Force[N];Stretch[mm];MaxForce[N]\r\n"
                      "1.23457e+06;;1.23457e+06\r\n"
                      "2;0.5\r\n");
    QTest::newRow("csv")
        << "1" << QStringList{"--format", "csv"}
        << QByteArray("Time[s];Force[N];Stretch[mm];ExtForce[N]\r\n"
                      "0;0.5;0;\r\n"
                      "0.02;;0.02;3\r\n"
                      "0.04;24.5;0.04;\r\n"
                      "0.06;12.25;0.06;1e-05\r\n");
    // The time follows from the row's position, 0.02 s apart, and not from the stretch, which is
    // 0.5 in the second row.
    QTest::newRow("csv keeps the empty external column")
        << "2" << QStringList{"--format=csv"}
        << QByteArray("Time[s];Force[N];Stretch[mm];ExtForce[N]\r\n"
                      "0;1.23457e+06;;\r\n"
                      "0.02;2;0.5;\r\n");
}

void TestArchiveTool::exportFormats()
{
    QFETCH(QString, id);
    QFETCH(QStringList, format);
    QFETCH(QByteArray, content);

    // The space in the name checks that the path is taken as one argument.
    const QString file = m_dir->filePath(QStringLiteral("out file.txt"));
    // An older file is replaced, not appended to.
    QFile old(file);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old content\r\n");
    old.close();
    // An empty format list leaves the option out, which must give the tensimo format.
    const ToolRun run = runTool(QStringList{QStringLiteral("--workdir"), m_dir->path(),
                                            QStringLiteral("export"), id, file}
                                + format);
    // Compared before the exit code, so that a failing run shows the tool's own message.
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(readFile(file), content);
}

// Exit code 2 is for a command line that cannot be accepted, 1 for a valid command that fails on
// the archive or the file.
void TestArchiveTool::failures_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");

    QTest::newRow("no command") << QStringList() << 2 << "No command given.";
    QTest::newRow("unknown command") << QStringList{"drop"} << 2 << "Unknown command \"drop\".";
    QTest::newRow("unknown test") << QStringList{"show", "99"} << 1 << "There is no test 99.";
    // One argument with spaces: it must be refused as a whole, not read as the number 1 it starts
    // with.
    QTest::newRow("not an id") << QStringList{"show", "1 OR 1=1"} << 2 << "is not a test id";
    QTest::newRow("export unknown test") << QStringList{"export", "99", "x.txt"} << 1
                                         << "There is no test 99.";
    QTest::newRow("unknown format") << QStringList{"export", "1", "x.txt", "--format", "xml"} << 2
                                    << "Unknown format \"xml\"";
    QTest::newRow("unwritable file") << QStringList{"export", "1", "/nonexistent-dir/x.txt"} << 1
                                     << "cannot be written";
    QTest::newRow("unknown option") << QStringList{"list", "--yaml"} << 2 << "Unknown option";
}

void TestArchiveTool::failures()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    const ToolRun run = runTool(QStringList{QStringLiteral("--workdir"), m_dir->path()} + arguments);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(QString::fromUtf8(run.err).contains(message), run.err.constData());
    QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("x.txt"))));
}

void TestArchiveTool::helpAndVersion()
{
    // No --workdir is given in this case, so help and version must work without one.
    const ToolRun help = runTool({QStringLiteral("--help")});
    QCOMPARE(help.exitCode, 0);
    for (const char *word : {"--workdir", "list [--json]", "show ID",
                             "export ID FILE [--format tensimo|csv]"})
        QVERIFY2(help.out.contains(word), word);
    const ToolRun version = runTool({QStringLiteral("--version")});
    QCOMPARE(version.exitCode, 0);
    // The literals are joined at compile time, so TENSIMO_VERSION has to be a string literal.
    QCOMPARE(version.out, QByteArray("tensimo-archive " TENSIMO_VERSION "\n"));
    const ToolRun exportHelp = runTool({QStringLiteral("export"), QStringLiteral("--help")});
    QCOMPARE(exportHelp.exitCode, 0);
    QVERIFY(exportHelp.out.contains("--format"));
}

QTEST_MAIN(TestArchiveTool)
#include "tst_archivetool.moc"
