// tensimo-archive against damaged archive files and a full disk: each gets a
// message and an honest exit status, never a crash or a quiet success.

#include "archiveconfig.h"
#include "archiveservice.h"
#include "archivewriter.h"
#include "rowblock.h"
#include "scopedworkdir.h"
#include "syntheticcurve.h"

#include <QProcess>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <cmath>
#include <limits>

namespace {

// Output is filled in only after a normal exit, so a crash leaves both texts empty.
struct ToolRun
{
    int exitCode = -1; // -1: crashed or hung
    QByteArray out;
    QByteArray err;
};

// Runs the tool in workDir; shellPrefix (bash code: its ulimit counts KiB)
// runs before it, e.g. a file size limit.
ToolRun runTool(const QString &workDir, const QStringList &arguments,
                const QString &shellPrefix = QString())
{
    QProcess tool;
    // No --workdir is passed: the tool finds the archive in its current directory, and file names
    // such as "e.txt" land there too.
    tool.setWorkingDirectory(workDir);
    // After -c, bash takes the next argument as $0, here the tool, and the rest as "$@", passed on
    // unchanged. exec replaces the shell, so the exit status or crash seen is the tool's own. A
    // prefix of ">/dev/full" becomes a redirection of that exec.
    tool.start(QStringLiteral("/bin/bash"),
               QStringList{QStringLiteral("-c"), shellPrefix + QStringLiteral(" exec \"$0\" \"$@\""),
                           QStringLiteral(ARCHIVE_TOOL)}
                   + arguments);
    ToolRun run;
    if (!tool.waitForFinished(30000) || tool.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = tool.exitCode();
    run.out = tool.readAllStandardOutput();
    run.err = tool.readAllStandardError();
    return run;
}

// One finished test of an aluminium wire, 4 mm, L0 200 mm.
void recordTest(const QString &workDir)
{
    ArchiveService service(ArchiveConfig::local(workDir));
    ArchiveWriter *writer = service.writer();
    // Set up before the calls below, so that the signal cannot be missed.
    QSignalSpy finished(writer, &ArchiveWriter::testFinished);
    const Specimen specimen = SyntheticCurve::round(4, 200);
    TestInfo info;
    info.started = QDateTime(QDate(2026, 6, 1), QTime(9, 0), Qt::UTC);
    info.specimen = specimen;
    // The curve is computed for the same cross section and 200 mm length as the stored specimen.
    // It also has to be long enough for fullDisk, which needs exports above 48 KiB.
    const TestRows rows = SyntheticCurve(SyntheticCurve::aluminium(), SyntheticCurve::Loading(),
                                         SyntheticCurve::Sensors())
                              .rows(specimen.crossSection(), 200);
    QMetaObject::invokeMethod(writer, "startTest", Q_ARG(TestInfo, info));
    QMetaObject::invokeMethod(writer, "appendRows", Q_ARG(int, 0), Q_ARG(TestRows, rows));
    QMetaObject::invokeMethod(writer, "finishTest", Q_ARG(QDateTime, info.started.addSecs(600)));
    // Runs the event loop until the test is finished; the service is local and must live until
    // then.
    QVERIFY(finished.wait(10000));
}

// Runs statements on the archive file, `blob` bound where one has a '?'.
bool damage(const QString &file, const QStringList &statements, const QByteArray &blob,
            QString *error)
{
    bool ok = true;
    {
        // The inner block destroys the connection object and its queries before removeDatabase,
        // which must not be called while any of them is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("damage"));
        db.setDatabaseName(file);
        ok = db.open();
        for (const QString &sql : statements) {
            QSqlQuery q(db);
            // Once a step has failed, the later ones are skipped by the && and the loop ends below
            // with the statement in the error text.
            ok = ok && q.prepare(sql);
            // A value is bound only where there is a placeholder, since the number of bound values
            // has to match.
            if (sql.contains(QLatin1Char('?')))
                q.addBindValue(blob);
            ok = ok && q.exec();
            // Stops at the first failure, so a statement that does not run is reported as such and
            // not mistaken for a fault of the tool.
            if (!ok) {
                *error = sql + QStringLiteral(": ") + q.lastError().text();
                break;
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("damage"));
    return ok;
}

// A block of the first three rows holding what no sensor reads.
QByteArray absurdBlock()
{
    TestRows rows;
    // Infinity, 1e308 and, in the stretch, minus infinity make the three values that the messages
    // count. NaN only means a missing value, and -0.0 is a zero whose sign must not show up in an
    // export.
    rows.force = {std::numeric_limits<double>::infinity(), 1e308, -0.0};
    rows.stretch = {std::nan(""), -std::numeric_limits<double>::infinity(), 0.5};
    rows.forceExt = {std::nan(""), std::nan(""), std::nan("")};
    // Encoded in the regular way, so that size and row count agree and only the values are wrong.
    return RowBlock::encode(rows, 0, 3);
}

}

// Keeps one intact recording as a template. Each case works on its own copy, so no damage carries
// over to the next case.
class tst_DamagedArchive : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void damagedFiles_data();
    void damagedFiles();
    void fullDisk_data();
    void fullDisk();

private:
    QScopedPointer<ScopedWorkDir> m_template;
};

void tst_DamagedArchive::initTestCase()
{
    m_template.reset(new ScopedWorkDir);
    recordTest(m_template->path());
    // A write-ahead log could hold changes not yet in the main file. The cases copy tests.sqlite
    // alone, so without a log that copy is complete.
    QVERIFY(!QFile::exists(m_template->filePath(QStringLiteral("tests.sqlite-wal"))));
}

void tst_DamagedArchive::damagedFiles_data()
{
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message"); // on stderr
    QTest::addColumn<QString>("absent");  // never on stdout

    const QString version = QStringLiteral("UPDATE schema_version SET version = %1");
    const QString damagedVersion = QStringLiteral("schema_version is damaged");
    // The values cover negative numbers, one too large for 32 bits, and text, which SQLite accepts
    // in an integer column unless the table is strict.
    for (const char *value : {"-1", "-1000000", "1099511627776", "'two'"}) {
        QTest::addRow("schema_version %s, list", value)
            << QStringList{version.arg(QLatin1String(value))} << QStringList{"list"} << 1
            << damagedVersion << "";
    }
    // A version that is valid but too high gets a message of its own, different from the one for
    // damage.
    QTest::newRow("schema_version newer, report")
        << QStringList{version.arg(99)} << QStringList{"report", "1", "r.pdf"} << 1 << "newer" << "";

    // A wrong count in the tests table is only warned about: the rows themselves are in the
    // blocks, so these commands still end with 0.
    const QString rowCount = QStringLiteral("UPDATE tests SET row_count = %1");
    for (const char *value : {"2000000000", "268435456"}) {
        QTest::addRow("test row count %s, results", value)
            << QStringList{rowCount.arg(QLatin1String(value))} << QStringList{"results", "1"} << 0
            << QStringLiteral("Test 1 counts %1 rows but holds").arg(QLatin1String(value)) << "";
        QTest::addRow("test row count %s, export", value)
            << QStringList{rowCount.arg(QLatin1String(value))} << QStringList{"export", "1", "e.txt"}
            << 0 << QStringLiteral("counts %1 rows").arg(QLatin1String(value)) << "";
    }
    // The warning on stderr names the stored -5, while the list on stdout must not contain it.
    QTest::newRow("negative test row count, list")
        << QStringList{rowCount.arg(-5)} << QStringList{"list"} << 0
        << "Test 1: the stored row count -5 is not valid; read as 0." << "-5";
    QTest::newRow("negative test row count, show")
        << QStringList{rowCount.arg(-5)} << QStringList{"show", "1"} << 0
        << "row count -5 is not valid" << "rows: -5";
    // 1e308 is a finite number, so a check for infinity alone would let it through.
    QTest::newRow("absurd maximum force, list")
        << QStringList{QStringLiteral("UPDATE tests SET max_force = 1e308")} << QStringList{"list"} << 0
        << "maximum force is not valid" << "e+308";

    // Unlike the count of a test, a wrong count in a block is fatal: the data no longer matches
    // it, so the export ends with 1 and must leave no file.
    const QString blocks = QStringLiteral("UPDATE row_blocks SET row_count = %1 WHERE first_row = 0");
    for (const char *value : {"268435456", "2000000000", "0", "-3"}) {
        QTest::addRow("block row count %s, export", value)
            << QStringList{blocks.arg(QLatin1String(value))} << QStringList{"export", "1", "e.txt"}
            << 1 << "Row block at row 0 of test 1 is damaged." << "";
    }
    // Keeps at most 100 bytes of the data while the row count stays as it was, so the two
    // disagree.
    QTest::newRow("block data cut short, report")
        << QStringList{QStringLiteral("UPDATE row_blocks SET data = substr(data, 1, 100) WHERE first_row = 0")}
        << QStringList{"report", "1", "r.pdf"} << 1 << "Row block at row 0 of test 1 is damaged." << "";
    QTest::newRow("block at a negative row, results")
        << QStringList{QStringLiteral("UPDATE row_blocks SET first_row = -3000 WHERE first_row = 0")}
        << QStringList{"results", "1"} << 1 << "is damaged." << "";
    // The count of the test is raised as well, so that row 1500000000 lies within it. What remains
    // to be refused is the huge gap between the blocks.
    QTest::newRow("block far beyond the others, results")
        << QStringList{rowCount.arg(2000000000),
                       QStringLiteral("UPDATE row_blocks SET first_row = 1500000000 WHERE first_row = 0")}
        << QStringList{"results", "1"} << 1 << "leave more rows out than they hold" << "";
    // Takes the place of the first block: test 1, first row 0, three rows, and the bound block
    // from absurdBlock. The command succeeds, with a warning on stderr and no "inf" on stdout.
    QTest::newRow("infinite and huge values in a block, results")
        << QStringList{QStringLiteral("DELETE FROM row_blocks WHERE first_row = 0"),
                       QStringLiteral("INSERT INTO row_blocks VALUES (1, 0, 3, ?)")}
        << QStringList{"results", "1"} << 0 << "holds 3 values that no sensor reads" << "inf";
    QTest::newRow("infinite and huge values in a block, export")
        << QStringList{QStringLiteral("DELETE FROM row_blocks WHERE first_row = 0"),
                       QStringLiteral("INSERT INTO row_blocks VALUES (1, 0, 3, ?)")}
        << QStringList{"export", "1", "e.txt"} << 0 << "holds 3 values" << "";
    // The message has to name the missing column, so that the failure does not look like an empty
    // archive.
    QTest::newRow("missing column, list")
        << QStringList{QStringLiteral("ALTER TABLE tests DROP COLUMN row_count")} << QStringList{"list"}
        << 1 << "row_count" << "";
    QTest::newRow("missing table, show")
        << QStringList{QStringLiteral("DROP TABLE test_calibration")} << QStringList{"show", "1"} << 1
        << "test_calibration" << "";
}

void tst_DamagedArchive::damagedFiles()
{
    QFETCH(QStringList, statements);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QFETCH(QString, absent);

    ScopedWorkDir dir;
    const QString file = dir.filePath(QStringLiteral("tests.sqlite"));
    QVERIFY(QFile::copy(m_template->filePath(QStringLiteral("tests.sqlite")), file));
    QString error;
    // The block is passed for each case but used only by statements with a '?'.
    QVERIFY2(damage(file, statements, absurdBlock(), &error), qPrintable(error));

    const ToolRun run = runTool(dir.path(), arguments);
    QCOMPARE(run.exitCode, exitCode);
    // Checked for successful runs too: with exit code 0 the message is a warning beside the
    // result.
    QVERIFY2(QString::fromUtf8(run.err).contains(message), run.err.constData());
    if (!absent.isEmpty())
        QVERIFY2(!run.out.contains(absent.toUtf8()), run.out.constData());
    // Names an output file only in commands of three parts, such as "export 1 e.txt". For "results
    // 1" it is the test id, which the size check below leaves out.
    const QString written = dir.filePath(arguments.last());
    if (arguments.first() != QLatin1String("list") && arguments.size() == 3) {
        // A file is written exactly when the command succeeds, and then has no absurd value.
        QCOMPARE(QFile::exists(written), exitCode == 0);
        QFile out(written);
        // After a failed command there is no file to open, and the content check is skipped.
        if (out.open(QIODevice::ReadOnly)) {
            const QByteArray content = out.readAll();
            // The separator in "-0;" limits the match to a field ending in minus zero, so that a
            // value like -0.5 is still allowed.
            QVERIFY(!content.contains("inf") && !content.contains("e+308") && !content.contains("-0;"));
        }
    }
}

void tst_DamagedArchive::fullDisk_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("shellPrefix");
    QTest::addColumn<QString>("message");

    // /dev/full takes nothing; a file size limit fails a write part of the way.
    QTest::newRow("list into /dev/full") << QStringList{"list"} << ">/dev/full" << "cannot be written";
    QTest::newRow("show into /dev/full") << QStringList{"show", "1"} << ">/dev/full" << "cannot be written";
    QTest::newRow("results into /dev/full")
        << QStringList{"results", "1", "--json"} << ">/dev/full" << "cannot be written";
    // Going over the limit raises SIGXFSZ, which would kill the tool. An ignored signal stays
    // ignored across exec, so the write fails with an error instead, and the tool can report it.
    // The limit is 48 * 1024 = 49152 bytes.
    const QString limit = QStringLiteral("trap '' XFSZ; ulimit -f 48;");
    QTest::newRow("export past the size limit")
        << QStringList{"export", "1", "big.txt"} << limit << "\"big.txt\" cannot be written";
    QTest::newRow("csv export past the size limit")
        << QStringList{"export", "1", "big.txt", "--format", "csv"} << limit << "cannot be written";
    // The report is written to "big.txt" too, because fullDisk renames and looks for exactly that
    // name.
    QTest::newRow("report past the size limit")
        << QStringList{"report", "1", "big.txt"} << limit << "cannot be written";
}

void tst_DamagedArchive::fullDisk()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, shellPrefix);
    QFETCH(QString, message);

    // The fixture's outputs outgrow the limit: 48 KiB.
    ScopedWorkDir dir;
    QVERIFY(QFile::copy(m_template->filePath(QStringLiteral("tests.sqlite")),
                        dir.filePath(QStringLiteral("tests.sqlite"))));
    // A first run without the limit shows that the command works and writes enough, so the later
    // failure must come from the limit. replaceInStrings changes the list in place, hence the
    // copy. Commands without "big.txt" run unchanged.
    const ToolRun unlimited = runTool(dir.path(), QStringList(arguments).replaceInStrings("big.txt", "whole.txt"));
    QCOMPARE(unlimited.exitCode, 0);
    if (arguments.first() == QLatin1String("export") || arguments.first() == QLatin1String("report"))
        QVERIFY2(QFileInfo(dir.filePath(QStringLiteral("whole.txt"))).size() > 48 * 1024,
                 qPrintable(QString::number(QFileInfo(dir.filePath(QStringLiteral("whole.txt"))).size())));
    else
        QVERIFY(!unlimited.out.isEmpty());

    const ToolRun run = runTool(dir.path(), arguments, shellPrefix);
    // A tool killed by the signal would give -1, so 1 also shows that it ended by itself.
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(QString::fromUtf8(run.err).contains(message), run.err.constData());
    // A write that failed part of the way must not leave a partial file behind.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("big.txt"))));
}

QTEST_MAIN(tst_DamagedArchive)
#include "tst_damagedarchive.moc"
