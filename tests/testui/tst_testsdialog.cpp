/*
 * Drives the Tests dialog as a user would, from the list through filter, plot windows and export
 * down to the bytes of the written file. Before each test function and data row, init() writes
 * twelve tests into a new directory, opens the dialog on it and waits for the list; cleanup()
 * takes both down again. The private helpers turn list rows into a selection, shown rows into
 * strings and a button click into a plot window. The list is newest first, so row r shows m_ids[11
 * - r], a test of 130 - 10 r rows, and the expected values rest on that.
 */
#include "testsdialog.h"

#include "archivetestdata.h"
#include "modalanswerer.h"
#include "scopedworkdir.h"
#include "testarchive.h"
#include "testlistmodel.h"
#include "testplotwindow.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>

#include <qwt_plot_curve.h>

#include <memory>

namespace {

TestInfo info(const QString &specimenId, const QString &material, const QDateTime &started)
{
    TestInfo i;
    // Kept in UTC although the tests are laid out in local time. The list shows local time again,
    // so listsEveryTest() can expect 12:00:00 in whatever zone it runs.
    i.started = started.toUTC();
    i.bench = QStringLiteral("127.0.0.1.1.1");
    i.programVersion = QStringLiteral("0.0.6");
    i.specimen.id = specimenId;
    i.specimen.material = material;
    return i;
}

QDateTime localDay(int day)
{
    return QDateTime(QDate(2026, 12, day), QTime(12, 0), Qt::LocalTime);
}

}

class TestTestsDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void listsEveryTest();
    void filterByTextAndDate_data();
    void filterByTextAndDate();
    void openShowsOneTestReadOnly();
    void overlayOfSelectedTestsUpToTen();
    void exportWritesTheChosenFormat_data();
    void exportWritesTheChosenFormat();

private:
    void select(const QVector<int> &rows);
    QStringList shownSpecimens() const;
    TestPlotWindow *clickForPlot(const char *button);

    std::unique_ptr<ScopedWorkDir> m_dir;
    std::unique_ptr<TestsDialog> m_dialog;
    // Belongs to the dialog, so it is valid only while m_dialog lives; init() looks it up anew.
    QTableView *m_table = nullptr;
    QVector<qint64> m_ids; // by row count: 20, 30, ... 130 rows
};

void TestTestsDialog::initTestCase()
{
    // The spy on plotShown keeps the window pointer in a QVariant, so the type is registered
    // before the first spy is made.
    qRegisterMetaType<TestPlotWindow *>();
}

void TestTestsDialog::init()
{
    m_dir.reset(new ScopedWorkDir);
    const ArchiveConfig config = ArchiveConfig::local(m_dir->path());
    m_ids.clear();
    // Twelve tests, one a day from the 1st; the last is still recording.
    for (int i = 0; i < 12; ++i) {
        // i counts from 0 and the ids from 1, so even ids are AlMg3 and odd ones S355: i = 11
        // gives S-0012 in AlMg3 with 130 rows.
        const QString material = i % 2 ? QStringLiteral("AlMg3") : QStringLiteral("S355");
        m_ids << ArchiveTestData::write(
            config, info(QStringLiteral("S-%1").arg(i + 1, 4, 10, QLatin1Char('0')), material, localDay(i + 1)),
            ArchiveTestData::rows(20 + 10 * i), i != 11);
        QVERIFY(m_ids.last() > 0);
    }
    m_dialog.reset(new TestsDialog(config));
    m_table = m_dialog->findChild<QTableView *>("tV_tests");
    // The spy must exist before refresh(). Its wait() returns true only for a signal that arrives
    // while it waits, so the list has to come through the event loop and not within the call.
    QSignalSpy listed(m_dialog.get(), &TestsDialog::listed);
    m_dialog->refresh();
    QVERIFY(listed.wait());
    QCOMPARE(listed.first().at(0).toInt(), 12);
}

void TestTestsDialog::cleanup()
{
    // The dialog was opened on the archive in the directory, so it goes first.
    m_dialog.reset();
    m_dir.reset();
}

void TestTestsDialog::select(const QVector<int> &rows)
{
    // Select adds to what is already selected, so the old selection has to go first.
    m_table->clearSelection();
    for (int row : rows)
        m_table->selectionModel()->select(m_table->model()->index(row, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

QStringList TestTestsDialog::shownSpecimens() const
{
    // Reads the model that the view shows, so filtered rows are absent and the order is the one on
    // screen.
    QStringList specimens;
    for (int row = 0; row < m_table->model()->rowCount(); ++row)
        specimens << QStringLiteral("%1 (%2)").arg(
            m_table->model()->index(row, TestListModel::SpecimenColumn).data().toString(),
            m_table->model()->index(row, TestListModel::MaterialColumn).data().toString());
    return specimens;
}

// Clicks a button and waits, for the spy's default of five seconds, until the dialog reports a
// plot window. Returns null when the button is disabled or no window comes, so a caller checks the
// result before using it. The caller owns the window and keeps it in a unique_ptr.
TestPlotWindow *TestTestsDialog::clickForPlot(const char *button)
{
    QSignalSpy shown(m_dialog.get(), &TestsDialog::plotShown);
    auto *push = m_dialog->findChild<QPushButton *>(button);
    // A click on a disabled button does nothing, and the wait would run to its timeout.
    if (!push->isEnabled())
        return nullptr;
    push->click();
    if (!shown.wait())
        return nullptr;
    return shown.first().at(0).value<TestPlotWindow *>();
}

void TestTestsDialog::listsEveryTest()
{
    QCOMPARE(m_table->model()->rowCount(), 12);
    // Newest first, with the columns of the list.
    auto cell = [this](int row, TestListModel::Column column) {
        return m_table->model()->index(row, column).data().toString();
    };
    // Row 0 is the test written last, the one that init() left unfinished, hence its state below
    // while row 1 is finished.
    QCOMPARE(cell(0, TestListModel::IdColumn), QString::number(m_ids.last()));
    QCOMPARE(cell(0, TestListModel::DateColumn), QString("2026-12-12 12:00:00"));
    QCOMPARE(cell(0, TestListModel::SpecimenColumn), QString("S-0012"));
    QCOMPARE(cell(0, TestListModel::MaterialColumn), QString("AlMg3"));
    QCOMPARE(cell(0, TestListModel::DurationColumn), QString("2.6")); // 130 rows of 20 ms
    QCOMPARE(cell(0, TestListModel::StateColumn), QString("recording"));
    QCOMPARE(cell(1, TestListModel::StateColumn), QString("finished"));
    QVERIFY(m_dialog->findChild<QLabel *>("label_status")->text().contains("12 tests"));
}

void TestTestsDialog::filterByTextAndDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("byDate");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QStringList>("specimens");

    // Lower case finds upper-case ids. S-0001 is not expected, as "S-0001" does not contain
    // "S-001". QDateEdit ignores the invalid dates and keeps its own.
    QTest::newRow("text") << "s-001" << false << QDate() << QDate()
                          << QStringList({"S-0012 (AlMg3)", "S-0011 (S355)", "S-0010 (AlMg3)"});
    // Both limits belong to the range.
    QTest::newRow("dates") << "" << true << QDate(2026, 12, 3) << QDate(2026, 12, 4)
                           << QStringList({"S-0004 (AlMg3)", "S-0003 (S355)"});
    // The text is looked for in the material too, and both conditions must hold: of S-0001 to
    // S-0005, the even ids are AlMg3.
    QTest::newRow("text and dates") << "almg" << true << QDate(2026, 12, 1)
                                    << QDate(2026, 12, 5)
                                    << QStringList({"S-0004 (AlMg3)", "S-0002 (AlMg3)"});
    // The dates count only while their box is checked.
    QTest::newRow("dates unchecked") << "S-000" << false << QDate(2026, 12, 3)
                                     << QDate(2026, 12, 3)
                                     << QStringList({"S-0009 (S355)", "S-0008 (AlMg3)",
                                                     "S-0007 (S355)", "S-0006 (AlMg3)",
                                                     "S-0005 (S355)", "S-0004 (AlMg3)",
                                                     "S-0003 (S355)", "S-0002 (AlMg3)",
                                                     "S-0001 (S355)"});
}

void TestTestsDialog::filterByTextAndDate()
{
    QFETCH(QString, text);
    QFETCH(bool, byDate);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QStringList, specimens);

    m_dialog->findChild<QDateEdit *>("dE_from")->setDate(from);
    m_dialog->findChild<QDateEdit *>("dE_to")->setDate(to);
    m_dialog->findChild<QCheckBox *>("cB_dates")->setChecked(byDate);
    QCOMPARE(m_dialog->findChild<QDateEdit *>("dE_from")->isEnabled(), byDate);
    // Typed key by key. The comparison follows without a wait, so the filter has to act within the
    // key events; an empty text types nothing.
    QTest::keyClicks(m_dialog->findChild<QLineEdit *>("lE_filter"), text);
    QCOMPARE(shownSpecimens(), specimens);
}

void TestTestsDialog::openShowsOneTestReadOnly()
{
    select({2}); // S-0010, 110 rows
    QVERIFY(!m_dialog->findChild<QPushButton *>("pB_overlay")->isEnabled());
    std::unique_ptr<TestPlotWindow> window(clickForPlot("pB_open"));
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QCOMPARE(window->testCount(), 1);
    QVERIFY(window->windowTitle().contains(QStringLiteral("Test %1: S-0010").arg(m_ids.at(9))));
    const TestRows want = ArchiveTestData::rows(110);
    // want holds the same rows that init() stored for this test, so the curve is compared with
    // what went into the archive.
    QwtPlotCurve *force = window->forceCurve(0);
    // Every row with both values, and nothing else.
    QCOMPARE(force->dataSize(), size_t(TestPlotWindow::points(want, want.force, false).size()));
    // Row 1, with its stretch on x and its force on y.
    QCOMPARE(force->sample(1), QPointF(0.01, 11));
    QVERIFY(window->forceExtCurve(0));
}

void TestTestsDialog::overlayOfSelectedTestsUpToTen()
{
    select({0, 3, 5});
    QVERIFY(!m_dialog->findChild<QPushButton *>("pB_open")->isEnabled());
    std::unique_ptr<TestPlotWindow> window(clickForPlot("pB_overlay"));
    QVERIFY(window);
    QCOMPARE(window->testCount(), 3);
    // In the list's order: 130, 100 and 80 rows.
    QCOMPARE(window->forceCurve(0)->sample(int(window->forceCurve(0)->dataSize()) - 1).y(),
             10.0 + 128);
    // The force is 10 + row number, and rows 4, 9, 14 and so on have none. Row 99, the last of
    // 100, is one of these, so the curve ends at row 98 with 108. In the same way 130 rows end at
    // row 128 and 80 at row 78.
    QCOMPARE(window->forceCurve(1)->sample(int(window->forceCurve(1)->dataSize()) - 1).y(),
             10.0 + 98);
    QCOMPARE(window->forceCurve(2)->sample(int(window->forceCurve(2)->dataSize()) - 1).y(),
             10.0 + 78);

    // Ten tests are the most an overlay takes; the eleventh disables the button and puts the
    // reason in the status label.
    select({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    std::unique_ptr<TestPlotWindow> ten(clickForPlot("pB_overlay"));
    QVERIFY(ten);
    QCOMPARE(ten->testCount(), 10);

    select({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    QVERIFY(!m_dialog->findChild<QPushButton *>("pB_overlay")->isEnabled());
    QVERIFY(m_dialog->findChild<QLabel *>("label_status")->text().contains("At most 10"));
}

void TestTestsDialog::exportWritesTheChosenFormat_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("csvFilter");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QByteArray>("start");

    // Rows 0 to 4: time 0.02 n, force 10 + n, stretch 0.01 n, and an external force of -n in the
    // odd rows. A missing value leaves its field empty, as the force in row 4.
    const QByteArray csv("Time[s];Force[N];Stretch[mm];ExtForce[N]\r\n"
                         "0;10;0;\r\n"
                         "0.02;11;0.01;-1\r\n"
                         "0.04;12;0.02;\r\n"
                         "0.06;13;0.03;-3\r\n"
                         "0.08;;0.04;\r\n");
    // Stops after the third column of row 0, so the MaxForce value is left open.
    const QByteArray tensimo("Force[N];ExtForce[N];Stretch[mm];MaxForce[N]\r\n"
                             "10;;0;");
    QTest::newRow("csv by filter") << "run" << true << "run.csv" << csv;
    QTest::newRow("data export by filter") << "run" << false << "run.txt" << tensimo;
    // A typed suffix wins over the chosen filter, and no second suffix is added.
    QTest::newRow("csv by suffix") << "run.csv" << false << "run.csv" << csv;
}

void TestTestsDialog::exportWritesTheChosenFormat()
{
    QFETCH(QString, typed);
    QFETCH(bool, csvFilter);
    QFETCH(QString, written);
    QFETCH(QByteArray, start);

    select({11}); // S-0001, 20 rows
    ModalAnswerer answerer;
    // Queued before the click that brings up the file dialog. The filter is chosen before
    // acceptFile(), whose handler accepts the dialog.
    answerer.enqueue([this, typed, csvFilter](QWidget *w) {
        auto *dialog = qobject_cast<QFileDialog *>(w);
        QVERIFY(dialog);
        if (csvFilter)
            dialog->selectNameFilter(dialog->nameFilters().last());
        ModalAnswerer::acceptFile(m_dir->filePath(typed))(w);
    });
    QSignalSpy exported(m_dialog.get(), &TestsDialog::exported);
    m_dialog->findChild<QPushButton *>("pB_export")->click();
    QVERIFY(exported.wait());
    // The signal carries the path with the suffix added, then whether the export succeeded.
    QCOMPARE(exported.first().at(0).toString(), m_dir->filePath(written));
    QVERIFY(exported.first().at(1).toBool());

    QFile file(m_dir->filePath(written));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    QVERIFY2(content.startsWith(start), content.left(200).constData());
    // The title and 20 rows, in either format.
    QCOMPARE(content.count("\r\n"), 21);
}

// The class with Q_OBJECT stands in this .cpp, so the moc output is included after it.
QTEST_MAIN(TestTestsDialog)
#include "tst_testsdialog.moc"
