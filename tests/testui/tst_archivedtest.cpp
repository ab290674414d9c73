// An archived test through the real Tests dialog over a real archive file:
// the list's columns and their order, the window's results, report and
// export against tensimo-archive's for the same test, and where the windows go.

#include "archivewriter.h"
#include "methodseriesstore.h"
#include "modalanswerer.h"
#include "resultcalculator.h"
#include "resultsdialog.h"
#include "resultsjson.h"
#include "scopedworkdir.h"
#include "syntheticcurve.h"
#include "testarchive.h"
#include "testlistmodel.h"
#include "testplotwindow.h"
#include "testsdialog.h"

#include <QFile>
#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>

#include <qwt_legend.h>
#include <qwt_legend_label.h>
#include <qwt_plot_marker.h>

#include <memory>

namespace {

// One finished test to put into the archive. The material text is what the list shows, while the
// curve decides the recorded rows; withMethod picks between the saved method and a default one.
struct Stored
{
    QString specimen;
    QString material;
    QString operatorName;
    QDate day;
    SyntheticCurve::Material curve;
    double d0 = 0;
    double l0 = 0;
    bool withMethod = false;
};

// Runs the archive tool and returns what it prints. A timeout after 60 s, a crash or a non-zero
// exit code sets ok to false and puts the tool's error output in the test log. Output is returned
// in that case too, so callers must check ok.
QByteArray runTool(const QStringList &arguments, bool *ok)
{
    QProcess tool;
    tool.start(QStringLiteral(ARCHIVE_TOOL), arguments);
    *ok = tool.waitForFinished(60000) && tool.exitStatus() == QProcess::NormalExit
          && tool.exitCode() == 0;
    if (!*ok)
        qWarning() << tool.readAllStandardError();
    return tool.readAllStandardOutput();
}

// The report's text without its line of when it was made.
QString reportText(const QString &pdf)
{
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!text.waitForFinished(60000) || text.exitCode() != 0)
        return QString();
    QString out = QString::fromUtf8(text.readAllStandardOutput());
    // The two reports compared are made at different moments, so this text would differ between
    // them.
    out.remove(QRegularExpression(QStringLiteral("report made [0-9: -]+")));
    return out;
}

// A file that cannot be opened gives an empty array, so a caller comparing two files must first
// see that there is content.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}

// The archive is filled once, in initTestCase, and shared by the tests that follow, while init
// gives each test a fresh dialog. A test that changed the archive would change what the others
// see, for instance the four rows init waits for.
class TestArchivedTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void columnsShowWhatIsStored();
    void headerSortsEachColumn_data();
    void headerSortsEachColumn();
    void resultsReportAndExportAreTheTools_data();
    void resultsReportAndExportAreTheTools();
    void windowsOpenBesideWithTheirLegendWhole();

private:
    qint64 store(const ArchiveConfig &config, const Stored &test, const TestMethod &method);
    void select(const QString &specimen);
    TestPlotWindow *open(const char *button);
    QString cell(int row, int column) const;

    std::unique_ptr<ScopedWorkDir> m_dir;
    QHash<QString, qint64> m_ids;            // by specimen
    // W-2 is missing here but present in m_ids, which is how the test still recording is told
    // apart.
    QHash<QString, QJsonObject> m_stored;    // the stored results, by specimen
    std::unique_ptr<TestsDialog> m_dialog;
    // Belongs to the dialog, so it is valid between init and cleanup, not after.
    QTableView *m_table = nullptr;
};

// Puts one test into the archive and returns its id, or 0 when the writer does not announce the
// start or the stored results. The spies are read straight after the calls, without running an
// event loop, so the writer has to emit its signals from within them. The results are also kept in
// m_stored for comparison with the list.
qint64 TestArchivedTest::store(const ArchiveConfig &config, const Stored &test,
                               const TestMethod &method)
{
    TestInfo info;
    info.started = QDateTime(test.day, QTime(9, 0), Qt::UTC);
    info.bench = QStringLiteral("127.0.0.1.1.1");
    info.programVersion = QStringLiteral("0.9.0");
    info.specimen = SyntheticCurve::round(test.d0, test.l0);
    info.specimen.id = test.specimen;
    info.specimen.material = test.material;
    info.specimen.operatorName = test.operatorName;
    info.calibration.set(QStringLiteral("internal_kerroin"), 0.25);
    if (test.withMethod) {
        info.methodId = method.id;
        info.methodVersion = method.version;
    }
    // A test without the method is evaluated with a default TestMethod, so the method's settings
    // show in W-9 alone.
    const TestMethod used = test.withMethod ? method : TestMethod();
    const TestRows rows = SyntheticCurve(test.curve, SyntheticCurve::Loading(), SyntheticCurve::Sensors())
                              .rows(info.specimen.crossSection(), test.l0);
    // As a recording ends: the writer keeps the rows, then the live results.
    ArchiveWriter writer(config);
    QSignalSpy started(&writer, &ArchiveWriter::testStarted);
    writer.open();
    writer.startTest(info);
    writer.appendRows(0, rows);
    // The end is the start plus rows times seconds per row, cut to whole seconds.
    writer.finishTest(info.started.addSecs(int(rows.size() * rows.rowSeconds)));
    if (started.isEmpty())
        return 0;
    const qint64 id = started.first().at(0).toLongLong();
    const QJsonObject json = ResultsJson::toJson(
        ResultCalculator::compute(rows, used.evaluated(info.specimen), used.options));
    QSignalSpy kept(&writer, &ArchiveWriter::resultsStored);
    writer.storeResults(id, QJsonDocument(json).toJson(QJsonDocument::Compact));
    if (kept.isEmpty())
        return 0;
    m_stored.insert(test.specimen, json);
    return id;
}

void TestArchivedTest::initTestCase()
{
    qRegisterMetaType<TestPlotWindow *>();
    m_dir.reset(new ScopedWorkDir);
    const ArchiveConfig config = ArchiveConfig::local(m_dir->path());

    TestMethod method;
    method.name = QStringLiteral("Spring wire");
    // An offset of 0.5 % turns the key of the proof strength into Rp05_MPa, which shows later that
    // W-9 was evaluated with its method; W-10 has Rp02_MPa.
    method.options.proofOffsetPercent = 0.5;
    method.reportLab = QStringLiteral("Wire lab");
    {
        TestArchive archive(QStringLiteral("archived-test-setup"));
        QVERIFY2(archive.openLocal(config), qPrintable(archive.errorString()));
        // Saving through the pointer fills in the id and version that store() later writes into
        // the test.
        QVERIFY(archive.methodsAndSeries()->saveMethod(&method, false));
    }
    // Ids, dates, names and results each in another order.
    const QVector<Stored> tests = {
        {"W-10", "AlMg3", "anna", QDate(2026, 6, 2), SyntheticCurve::aluminium(), 4, 200, false},
        {"W-9", "1.4310", "Ben", QDate(2026, 6, 3), SyntheticCurve::steelStrip(), 3, 100, true},
        {"W-11", "S235", "Carl", QDate(2026, 6, 4), SyntheticCurve::mildSteel(), 5, 250, false}};
    for (const Stored &test : tests) {
        m_ids.insert(test.specimen, store(config, test, method));
        QVERIFY(m_ids.value(test.specimen) > 0);
    }
    // Still recording, as a crash leaves it: rows but no results.
    {
        // Stored last but dated first, so W-2 ends the order by id and begins the order by date.
        TestInfo info;
        info.started = QDateTime(QDate(2026, 6, 1), QTime(9, 0), Qt::UTC);
        info.specimen.id = QStringLiteral("W-2");
        info.specimen.material = QStringLiteral("PA6");
        info.specimen.operatorName = QStringLiteral("Dora");
        ArchiveWriter writer(config);
        QSignalSpy started(&writer, &ArchiveWriter::testStarted);
        writer.open();
        writer.startTest(info);
        TestRows rows;
        rows.force = {0, 100, 200};
        rows.stretch = {0, 0.1, 0.2};
        rows.forceExt = {SyntheticCurve::NaN, SyntheticCurve::NaN, SyntheticCurve::NaN};
        writer.appendRows(0, rows);
        // finishTest and storeResults are left out, so the rows are committed by hand before the
        // writer goes.
        writer.commitNow();
        QCOMPARE(started.size(), 1);
        m_ids.insert(info.specimen.id, started.first().at(0).toLongLong());
    }
}

void TestArchivedTest::cleanupTestCase()
{
    m_dir.reset();
}

// Builds a new dialog and waits until its list has been read. The spy exists before refresh(), so
// the signal cannot slip by. The count of 4 is the three finished tests plus the one still
// recording.
void TestArchivedTest::init()
{
    m_dialog.reset(new TestsDialog(ArchiveConfig::local(m_dir->path())));
    m_table = m_dialog->findChild<QTableView *>("tV_tests");
    QSignalSpy listed(m_dialog.get(), &TestsDialog::listed);
    m_dialog->refresh();
    QVERIFY(listed.wait());
    QCOMPARE(listed.first().at(0).toInt(), 4);
}

void TestArchivedTest::cleanup()
{
    m_dialog.reset();
}

// Reads through the view's own model, so row 0 is the first row as currently sorted.
QString TestArchivedTest::cell(int row, int column) const
{
    return m_table->model()->index(row, column).data().toString();
}

// Clears the earlier selection first; a specimen that is not in the list therefore leaves nothing
// selected.
void TestArchivedTest::select(const QString &specimen)
{
    m_table->clearSelection();
    for (int row = 0; row < m_table->model()->rowCount(); ++row) {
        if (cell(row, TestListModel::SpecimenColumn) == specimen)
            m_table->selectRow(row);
    }
}

// Clicks the named button and returns the window the dialog announces, or null after 30 s. wait()
// counts signals that arrive while it runs, so plotShown has to come later from the event loop and
// not from inside the click. Callers hold the window in a unique_ptr, which deletes it.
TestPlotWindow *TestArchivedTest::open(const char *button)
{
    QSignalSpy shown(m_dialog.get(), &TestsDialog::plotShown);
    m_dialog->findChild<QPushButton *>(button)->click();
    if (!shown.wait(30000))
        return nullptr;
    return shown.first().at(0).value<TestPlotWindow *>();
}

void TestArchivedTest::columnsShowWhatIsStored()
{
    QStringList headers;
    for (int c = 0; c < m_table->model()->columnCount(); ++c)
        headers << m_table->model()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(headers, QStringList({"Id", "Date", "Specimen", "Material", "Operator", "Duration [s]",
                                   "Fm [N]", "Rm [MPa]", "A [%]", "State"}));
    for (int row = 0; row < m_table->model()->rowCount(); ++row) {
        const QString specimen = cell(row, TestListModel::SpecimenColumn);
        QCOMPARE(cell(row, TestListModel::IdColumn), QString::number(m_ids.value(specimen)));
        TestResults stored;
        if (!m_stored.contains(specimen)) {
            // Rows, but nothing stored: nothing is computed for the list.
            QCOMPARE(cell(row, TestListModel::FmColumn), QString());
            QCOMPARE(cell(row, TestListModel::StateColumn), QString("recording"));
            continue;
        }
        QVERIFY(ResultsJson::fromJson(m_stored.value(specimen), &stored));
        // Without this, two texts for a missing value could agree and the comparison would prove
        // nothing.
        QVERIFY(stored.fmN.isDetermined() && stored.rmMPa.isDetermined() && stored.aPercent.isDetermined());
        QCOMPARE(cell(row, TestListModel::FmColumn), stored.displayText(TestResults::Quantity::Fm));
        QCOMPARE(cell(row, TestListModel::RmColumn), stored.displayText(TestResults::Quantity::Rm));
        QCOMPARE(cell(row, TestListModel::AColumn), stored.displayText(TestResults::Quantity::A));
        QCOMPARE(cell(row, TestListModel::StateColumn), QString("finished"));
    }
}

void TestArchivedTest::headerSortsEachColumn_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QStringList>("ascending");

    // W-10: aluminium, Fm 3.8 kN, A about 20 %, 100 s; W-9: steel strip, Fm
    // 2.7 kN, A about 7 %, 35 s; W-11: mild steel, Fm 8.2 kN, A about 26 %.
    QTest::newRow("id") << int(TestListModel::IdColumn) << QStringList({"W-10", "W-9", "W-11", "W-2"});
    QTest::newRow("date") << int(TestListModel::DateColumn) << QStringList({"W-2", "W-10", "W-9", "W-11"});
    // Compared character by character, not as numbers: W-10 and W-11 come before W-2.
    QTest::newRow("specimen") << int(TestListModel::SpecimenColumn)
                              << QStringList({"W-10", "W-11", "W-2", "W-9"});
    QTest::newRow("material") << int(TestListModel::MaterialColumn)
                              << QStringList({"W-9", "W-10", "W-2", "W-11"});
    // The lower-case anna comes before Ben, so case must not count; by character code it would be
    // last.
    QTest::newRow("operator") << int(TestListModel::OperatorColumn)
                              << QStringList({"W-10", "W-9", "W-11", "W-2"});
    // Sorted as numbers: 35 s comes before 100 s, though as text "100" would be first.
    QTest::newRow("duration") << int(TestListModel::DurationColumn)
                              << QStringList({"W-2", "W-9", "W-10", "W-11"});
    // W-2 has no stored Fm, and an empty value sorts after the numbers.
    QTest::newRow("Fm") << int(TestListModel::FmColumn) << QStringList({"W-9", "W-10", "W-11", "W-2"});
    // Rm is Fm over the cross-section: W-10 has 3800 N / 12.57 mm² = about 302 MPa, W-9 2700 /
    // 7.07 = about 382, W-11 8200 / 19.63 = about 418.
    QTest::newRow("Rm") << int(TestListModel::RmColumn) << QStringList({"W-10", "W-9", "W-11", "W-2"});
    QTest::newRow("A") << int(TestListModel::AColumn) << QStringList({"W-9", "W-10", "W-11", "W-2"});
    QTest::newRow("state") << int(TestListModel::StateColumn)
                           << QStringList({"W-10", "W-9", "W-11", "W-2"});
}

void TestArchivedTest::headerSortsEachColumn()
{
    QFETCH(int, column);
    QFETCH(QStringList, ascending);
    m_dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
    QHeaderView *header = m_table->horizontalHeader();
    // From the id's order, so that equal values keep it.
    header->setSortIndicator(TestListModel::IdColumn, Qt::AscendingOrder);
    // The middle of the section, since a press near its edge would start resizing the column
    // instead.
    const QPoint centre(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
    // The id column is already sorted ascending; a click would turn it to descending.
    if (column != TestListModel::IdColumn)
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, centre);
    QCOMPARE(header->sortIndicatorSection(), column);
    QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
    QStringList shown;
    for (int row = 0; row < m_table->model()->rowCount(); ++row)
        shown << cell(row, TestListModel::SpecimenColumn);
    QCOMPARE(shown, ascending);
}

// W-10 was stored without a method and W-9 with one, so both ways of choosing the evaluation's
// settings are covered, each with another export format.
void TestArchivedTest::resultsReportAndExportAreTheTools_data()
{
    QTest::addColumn<QString>("specimen");
    QTest::addColumn<QString>("exportName");
    QTest::addColumn<QString>("toolFormat");
    QTest::addColumn<QString>("proofKey");

    QTest::newRow("with results.ini, data export") << "W-10" << "w10.txt" << "tensimo" << "Rp02_MPa";
    QTest::newRow("with its method, csv") << "W-9" << "w9.csv" << "csv" << "Rp05_MPa";
}

void TestArchivedTest::resultsReportAndExportAreTheTools()
{
    QFETCH(QString, specimen);
    QFETCH(QString, exportName);
    QFETCH(QString, toolFormat);
    QFETCH(QString, proofKey);
    const QString id = QString::number(m_ids.value(specimen));

    select(specimen);
    std::unique_ptr<TestPlotWindow> window(open("pB_open"));
    QVERIFY(window);
    QVERIFY(window->hasEvaluation());

    // Results: the tool's, in the results dialog.
    bool ok = false;
    QJsonObject tool = QJsonDocument::fromJson(runTool({"results", id, "--json"}, &ok)).object();
    QVERIFY(ok);
    QVERIFY(tool.contains(proofKey));
    // The tool adds the id to its output; it is taken out so that the two objects can be compared
    // whole.
    tool.remove(QStringLiteral("test_id"));
    QCOMPARE(ResultsJson::toJson(window->evaluation().results), tool);
    TestResults toolResults;
    QVERIFY(ResultsJson::fromJson(tool, &toolResults));
    window->findChild<QPushButton *>("pB_results")->click();
    ResultsDialog *results = window->resultsDialog();
    QVERIFY(results && results->isVisible());
    const QVector<TestResults::Quantity> all = TestResults::all();
    for (int row = 0; row < all.size(); ++row) {
        QCOMPARE(results->table()->item(row, 0)->text(), toolResults.label(all.at(row)));
        QCOMPARE(results->table()->item(row, 1)->text(), toolResults.displayText(all.at(row)));
    }

    // Marked on the curve: Rm where it reaches Fm, Rp with its offset.
    const QwtPlotMarker *rm = window->marks().marker(1);
    QVERIFY(rm->isVisible());
    QCOMPARE(rm->yValue(), toolResults.fmN.value());
    QVERIFY(window->marks().marker(0)->isVisible());
    QVERIFY(window->marks().marker(0)->label().text().contains(toolResults.label(TestResults::Quantity::Rp)));

    // Report: the tool's page, but for when it was made.
    const QString windowPdf = m_dir->filePath(specimen + "-window.pdf");
    const QString toolPdf = m_dir->filePath(specimen + "-tool.pdf");
    {
        // The answer has to be queued before the click that asks for a file. The block ends this
        // answerer's life before the export makes its own.
        ModalAnswerer answerer;
        answerer.enqueue(ModalAnswerer::acceptFile(windowPdf));
        QSignalSpy saved(window.get(), &TestPlotWindow::reportSaved);
        window->findChild<QPushButton *>("pB_report")->click();
        QVERIFY(saved.wait(30000));
        QVERIFY(saved.first().at(1).toBool());
    }
    runTool({"report", id, toolPdf}, &ok);
    QVERIFY(ok);
    const QString text = reportText(windowPdf);
    // reportText gives an empty string on failure; this keeps two failures from comparing equal.
    QVERIFY2(text.contains(specimen), qPrintable(text));
    QCOMPARE(text, reportText(toolPdf));

    // Export: the tool's bytes.
    const QString windowFile = m_dir->filePath(exportName);
    const QString toolFile = m_dir->filePath("tool-" + exportName);
    {
        ModalAnswerer answerer;
        answerer.enqueue(ModalAnswerer::acceptFile(windowFile));
        QSignalSpy exported(window.get(), &TestPlotWindow::testExported);
        window->findChild<QPushButton *>("pB_exportTest")->click();
        QVERIFY(exported.wait(30000));
        QVERIFY(exported.first().at(1).toBool());
    }
    runTool({"export", id, toolFile, "--format", toolFormat}, &ok);
    QVERIFY(ok);
    const QByteArray written = fileBytes(windowFile);
    // Two unreadable or empty files would be equal as well, so a real size is required first.
    QVERIFY(written.size() > 1000);
    QCOMPARE(written, fileBytes(toolFile));
}

void TestArchivedTest::windowsOpenBesideWithTheirLegendWhole()
{
    const QRect screen = m_dialog->screen()->availableGeometry();
    m_dialog->resize(260, 400);
    m_dialog->move(screen.topLeft());
    m_dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
    // This includes W-2: a test without results has a curve to draw all the same.
    m_table->selectAll();
    std::unique_ptr<TestPlotWindow> window(open("pB_overlay"));
    QVERIFY(window);
    QCOMPARE(window->testCount(), 4);
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));

    // The screen of the offscreen platform, 800 px wide, has no room for
    // both: the window covers the dialog no more than that forces.
    const QRect frame = window->frameGeometry();
    const QRect dialog = m_dialog->frameGeometry();
    QVERIFY(screen.contains(frame));
    // The dialog must still be whole on the screen: it may not be pushed off to make room.
    QVERIFY(screen.contains(dialog));
    // width() leaves out the window's frame and frameGeometry() includes it; the difference is the
    // borders.
    const int frameWidth = frame.width() - window->width();
    // The overlap that cannot be avoided. On a screen of 800 px, a dialog of 260 and a window of
    // at least 600 without borders force 60 px; with a window of 500 the sum is -40, and no
    // overlap is allowed.
    const int forced = dialog.width() + window->minimumSizeHint().width() + frameWidth - screen.width();
    QVERIFY2(frame.intersected(dialog).width() <= std::max(forced, 0),
             qPrintable(QStringLiteral("%1 px covered, %2 forced").arg(frame.intersected(dialog).width()).arg(forced)));
    // Every entry of the legend whole, none behind a scroll bar.
    QwtLegend *legend = window->legend();
    // The entries may appear some time after the window, so they are awaited before sizes are
    // read.
    QTRY_VERIFY(!legend->findChildren<QwtLegendLabel *>().isEmpty());
    QVERIFY(!legend->verticalScrollBar()->isVisible());
    QVERIFY(!legend->horizontalScrollBar()->isVisible());
    const QRect legendInWindow(legend->mapTo(window.get(), QPoint(0, 0)), legend->size());
    QVERIFY(window->rect().contains(legendInWindow));
    const QList<QwtLegendLabel *> labels = legend->findChildren<QwtLegendLabel *>();
    QCOMPARE(labels.size(), 4); // no test has external force values
    for (QwtLegendLabel *label : labels) {
        QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->data().title().text()));
        // Moved into the legend's coordinates, since a label could have its full width and still
        // stick out.
        const QRect inLegend(label->mapTo(legend, QPoint(0, 0)), label->size());
        QVERIFY2(legend->rect().contains(inLegend), qPrintable(label->data().title().text()));
    }
}

QTEST_MAIN(TestArchivedTest)
#include "tst_archivedtest.moc"
