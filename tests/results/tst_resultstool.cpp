/*
 * Runs the archive command line tool as a separate process and checks its exit code, output and
 * error text. Two tests are first recorded through the archive writer into a temporary directory,
 * which the tool then gets as its working directory. Most slots share that archive and rely on its
 * ids: 1 has a full specimen, 2 lacks the gauge length. The slot that changes the settings file
 * records its own archive, since a results.ini in the shared one would alter the numbers the
 * others expect.
 */
#include "archiveconfig.h"
#include "archiveservice.h"
#include "archivewriter.h"
#include "resultsettings.h"
#include "scopedworkdir.h"
#include "syntheticcurve.h"
#include "testarchive.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>

namespace {

// exitCode stays -1 with both outputs empty when the tool does not start, crashes or runs out of
// time, so a comparison with 0, 1 or 2 then fails.
struct ToolRun
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Relative file names among the arguments resolve against workDir, because it is the working
// directory of the process. An empty locale leaves the environment as inherited. Otherwise both
// variables are set, as LC_ALL takes precedence over LANG and an inherited value would hide the
// wanted one.
ToolRun runTool(const QString &workDir, const QStringList &arguments, const QString &locale = QString())
{
    QProcess tool;
    tool.setWorkingDirectory(workDir);
    if (!locale.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LC_ALL"), locale);
        environment.insert(QStringLiteral("LANG"), locale);
        tool.setProcessEnvironment(environment);
    }
    tool.start(QStringLiteral(ARCHIVE_TOOL), arguments);
    ToolRun run;
    if (!tool.waitForFinished(30000) || tool.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = tool.exitCode();
    run.out = tool.readAllStandardOutput();
    run.err = tool.readAllStandardError();
    return run;
}

Specimen wire()
{
    Specimen s;
    s.id = QStringLiteral("S-0001");
    s.d0 = 4;
    s.gaugeLength = 200;
    return s;
}

// Test 1: an aluminium wire with its specimen; test 2: the same rows without L0.
void recordTests(const QString &workDir)
{
    // The archive is new, so the order of recording decides the ids the slots use. The writer is
    // called by method name through the meta-object system, in the order start, rows, finish. The
    // spy must exist before the first call or a signal could be missed, and the wait at the end
    // keeps the service alive until both tests have reported that they are finished.
    ArchiveService service(ArchiveConfig::local(workDir));
    ArchiveWriter *writer = service.writer();
    QSignalSpy finished(writer, &ArchiveWriter::testFinished);
    const TestRows rows = SyntheticCurve(SyntheticCurve::aluminium(), SyntheticCurve::Loading(), SyntheticCurve::Sensors())
                              .rows(wire().crossSection(), 200);
    for (int test = 0; test < 2; ++test) {
        TestInfo info;
        info.started = QDateTime(QDate(2026, 6, 1), QTime(9, test), Qt::UTC);
        info.specimen = wire();
        if (test == 1)
            info.specimen.gaugeLength = std::nan("");
        QMetaObject::invokeMethod(writer, "startTest", Q_ARG(TestInfo, info));
        QMetaObject::invokeMethod(writer, "appendRows", Q_ARG(int, 0), Q_ARG(TestRows, rows));
        QMetaObject::invokeMethod(writer, "finishTest", Q_ARG(QDateTime, info.started.addSecs(200)));
    }
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, 10000);
}

// Output that is not a JSON object gives an empty object, so a failed run shows up as missing keys
// in the caller.
QJsonObject json(const ToolRun &run)
{
    return QJsonDocument::fromJson(run.out).object();
}

// The tolerance is a fraction of the expected value: 300 with 0.001 accepts 299.7 to 300.3. An
// expected 0 would accept only 0, and NaN never passes.
bool near(double actual, double expected, double relative)
{
    return std::abs(actual - expected) <= relative * std::abs(expected);
}
}

// tensimo-archive results and report against an archived test.
class tst_ResultsTool : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void resultsJson();
    void overridesLeaveTheTestAlone_data();
    void overridesLeaveTheTestAlone();
    void notDeterminedIsNullWithNote();
    void resultsText_data();
    void resultsText();
    void settingsFromResultsIni();
    void usageErrors_data();
    void usageErrors();
    void report();
    void reportUnwritable();

private:
    // Created in initTestCase, which Qt Test runs before the other slots, and kept as a member so
    // that the directory outlives each of them.
    QScopedPointer<ScopedWorkDir> m_dir;
};

void tst_ResultsTool::initTestCase()
{
    m_dir.reset(new ScopedWorkDir);
    recordTests(m_dir->path());
}

void tst_ResultsTool::resultsJson()
{
    const ToolRun run = runTool(m_dir->path(), {"results", "1", "--json"});
    QCOMPARE(run.exitCode, 0);
    const QJsonObject r = json(run);
    for (const char *key : {"Fm_N", "Rm_MPa", "ReH_MPa", "ReL_MPa", "Rp02_MPa", "E_GPa", "Ag_pct",
                            "Agt_pct", "At_pct", "A_pct", "break_force_n", "break_row"})
        QVERIFY2(r.contains(QLatin1String(key)), key);
    // The expected values are those of the synthetic material. Rm is read straight from the
    // highest force and gets 0.1 %, while Rp0.2 and E depend on a fitted line and get 1 % and 2 %.
    QVERIFY(near(r.value("Rm_MPa").toDouble(), 300, 0.001));
    QVERIFY(near(r.value("Rp02_MPa").toDouble(), 240, 0.01));
    QVERIFY(near(r.value("E_GPa").toDouble(), 70, 0.02));
    QVERIFY(near(r.value("At_pct").toDouble(), 20, 0.005));
    // A curve without a yield point is a normal outcome: the exit code is still 0, the value is
    // null and the note gives the reason.
    QVERIFY(r.value("ReH_MPa").isNull());
    QVERIFY(r.value("notes").toObject().value("ReH_MPa").toString().contains("continuously"));
    QCOMPARE(r.value("test_id").toInt(), 1);
}

// The recorded forces and extensions stay the same and only the divisor changes. From 4 to 5 mm
// diameter Rm becomes 300 * 16 / 25 = 192 MPa. The rectangle 10 x 1.2566370614 has the area of the
// 4 mm circle, so Rm stays 300. Halving L0 from 200 to 100 doubles At from 20 to 40 %.
void tst_ResultsTool::overridesLeaveTheTestAlone_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<double>("rm");
    QTest::addColumn<double>("at");
    // Rm scales with 1/S0, At with 1/L0.
    QTest::newRow("diameter") << QStringList{"--diameter", "5"} << 300 * 16.0 / 25.0 << 20.0;
    QTest::newRow("width and thickness")
        << QStringList{"--width", "10", "--thickness", "1.2566370614"} << 300.0 << 20.0;
    QTest::newRow("gauge length") << QStringList{"--gauge-length", "100"} << 300.0 << 40.0;
}

void tst_ResultsTool::overridesLeaveTheTestAlone()
{
    QFETCH(QStringList, options);
    QFETCH(double, rm);
    QFETCH(double, at);
    const ToolRun run = runTool(m_dir->path(), QStringList{"results", "1", "--json"} + options);
    QCOMPARE(run.exitCode, 0);
    const QJsonObject r = json(run);
    QVERIFY2(near(r.value("Rm_MPa").toDouble(), rm, 0.001), qPrintable(QString::number(r.value("Rm_MPa").toDouble())));
    QVERIFY(near(r.value("At_pct").toDouble(), at, 0.005));

    // Read back from the archive after the tool has ended: the dimensions given as options count
    // for that one calculation and must not replace the stored specimen.
    TestArchive archive(QStringLiteral("overrides check"));
    QVERIFY(archive.open(ArchiveConfig::local(m_dir->path())));
    TestInfo info;
    QVERIFY(archive.loadInfo(1, &info));
    QCOMPARE(info.specimen.shape, Specimen::Shape::Round);
    QCOMPARE(info.specimen.d0, 4.0);
    QCOMPARE(info.specimen.gaugeLength, 200.0);
}

void tst_ResultsTool::notDeterminedIsNullWithNote()
{
    const QJsonObject r = json(runTool(m_dir->path(), {"results", "2", "--json"}));
    const QJsonObject notes = r.value("notes").toObject();
    // These six need strain, so each note has to name L0 as the missing input. Rm is force over
    // area and stays a number.
    for (const char *key : {"E_GPa", "Rp02_MPa", "Ag_pct", "Agt_pct", "At_pct", "A_pct"}) {
        QVERIFY2(r.value(QLatin1String(key)).isNull(), key);
        QVERIFY2(notes.value(QLatin1String(key)).toString().contains("L0"), key);
    }
    QVERIFY(r.value("Rm_MPa").isDouble());
    QVERIFY(!notes.contains("Rm_MPa"));
    // The gauge length given on the command line fills the gap.
    const QJsonObject given = json(runTool(m_dir->path(), {"results", "2", "--json", "--gauge-length", "200"}));
    QVERIFY(near(given.value("E_GPa").toDouble(), 70, 0.02));
}

void tst_ResultsTool::resultsText_data()
{
    QTest::addColumn<QString>("locale");
    QTest::newRow("C") << "C";
    // The tool's words are English, and so are its numbers.
    QTest::newRow("Finnish system") << "fi_FI.UTF-8";
}

void tst_ResultsTool::resultsText()
{
    QFETCH(QString, locale);
    for (const QString &test : {QStringLiteral("1"), QStringLiteral("2")}) {
        const ToolRun run = runTool(m_dir->path(), {"results", test}, locale);
        QCOMPARE(run.exitCode, 0);
        const QString text = QString::fromUtf8(run.out);
        QVERIFY2(text.contains("Rm [MPa]: 300.0\n"), qPrintable(text));
        // A digit, a comma and a digit would be a Finnish decimal comma or a thousands separator;
        // commas in the wording do not match.
        QVERIFY2(!text.contains(QRegularExpression("\\d,\\d")), qPrintable(text));
        if (test == "1")
            QVERIFY2(text.contains(QRegularExpression("E fitted between \\d+\\.\\d and \\d+\\.\\d MPa\n")), qPrintable(text));
        else
            QVERIFY(text.contains("E [GPa]: not determined (no gauge length L0)\n"));
        QVERIFY(text.contains("ReH [MPa]: not present ("));
    }
}

void tst_ResultsTool::settingsFromResultsIni()
{
    // A proof offset of 0.5 % from results.ini, as the window would use it.
    ScopedWorkDir dir;
    // The archive is separate because the 0.5 % offset saved below would otherwise apply to the
    // other slots too.
    recordTests(dir.path());
    ResultSettings settings(dir.filePath("results.ini"));
    settings.options.proofOffsetPercent = 0.5;
    QVERIFY(settings.save());
    const QJsonObject r = json(runTool(dir.path(), {"results", "1", "--json"}));
    QCOMPARE(r.value("proof_offset_pct").toDouble(), 0.5);
    // The curve's plastic strain is 0.2 % at 240 MPa and grows with the 8th power of the stress
    // above 150. Solved for 0.5 % this gives 150 + 90 * 2.5^(1/8), about 250.9 MPa. The 1 %
    // tolerance is about 2.5 MPa, so an Rp0.2 of 240 under the new key would fail.
    const double rp05 = 150 + 90 * std::pow(2.5, 1.0 / 8);
    QVERIFY(near(r.value("Rp05_MPa").toDouble(), rp05, 0.01));
    QVERIFY(!r.contains("Rp02_MPa"));
}

// Exit code 2 stands for arguments that make no sense in themselves, 1 for a well-formed command
// that cannot be carried out, such as an id the archive does not have. Text that is no number gets
// the same message as a negative one.
void tst_ResultsTool::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    QTest::newRow("no id") << QStringList{"results"} << 2 << "one test id";
    QTest::newRow("round and rectangular") << QStringList{"results", "1", "--diameter", "4", "--width", "3"}
                                           << 2 << "either --diameter";
    QTest::newRow("width alone") << QStringList{"results", "1", "--width", "3"} << 2 << "either --diameter";
    QTest::newRow("negative diameter") << QStringList{"results", "1", "--diameter", "-4"} << 2 << "above 0";
    QTest::newRow("gauge length text") << QStringList{"results", "1", "--gauge-length", "long"} << 2 << "above 0";
    QTest::newRow("unknown test") << QStringList{"results", "99"} << 1 << "99";
    QTest::newRow("report without file") << QStringList{"report", "1"} << 2 << "file name";
    QTest::newRow("report of unknown test") << QStringList{"report", "99", "x.pdf"} << 1 << "99";
}

void tst_ResultsTool::usageErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    const ToolRun run = runTool(m_dir->path(), arguments);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(QString::fromUtf8(run.err).contains(message), run.err.constData());
    // Errors go to the error stream alone, so a program reading the standard output never takes a
    // message for a result.
    QVERIFY(run.out.isEmpty());
}

void tst_ResultsTool::report()
{
    const ToolRun run = runTool(m_dir->path(), {"report", "1", "report.pdf"});
    QCOMPARE(run.exitCode, 0);
    QFile pdf(m_dir->filePath("report.pdf"));
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    // The signature shows that a PDF was written, and the size rules out a file that is little
    // more than a header.
    QVERIFY(bytes.startsWith("%PDF-"));
    QVERIFY(bytes.size() > 5000);
}

void tst_ResultsTool::reportUnwritable()
{
    // A folder of that name makes the write fail after the arguments and the test id have been
    // accepted, hence exit code 1 and not 2.
    QVERIFY(QDir(m_dir->path()).mkdir("folder.pdf"));
    const ToolRun run = runTool(m_dir->path(), {"report", "1", "folder.pdf"});
    QCOMPARE(run.exitCode, 1);
    QVERIFY(QString::fromUtf8(run.err).contains("cannot be written"));
}

QTEST_GUILESS_MAIN(tst_ResultsTool)
#include "tst_resultstool.moc"
