/*
 * Checks that rows are placed in time by the period of their own test: 120000 rows at 1 ms and
 * 6000 rows at 20 ms, both 120 s long, go through plot, overlay and CSV export. initTestCase()
 * writes the two tests once and the test functions share one dialog, so each starts with its own
 * select(). The expected values follow the row pattern: row n has force 10 + n, stretch 0.01 n
 * and, when n is odd, external force -n, while rows with n % 5 == 4 have no force.
 */
#include "testsdialog.h"

#include "archivetestdata.h"
#include "modalanswerer.h"
#include "scopedworkdir.h"
#include "testplotwindow.h"

#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>

#include <qwt_plot_curve.h>

#include <memory>

namespace {

// Two minutes of a test, at 1 kHz and at 50 Hz.
constexpr int Seconds = 120;
constexpr int FastRows = Seconds * 1000;
constexpr int SlowRows = Seconds * 50;

TestInfo info(const QString &specimenId, double rowSeconds, int day)
{
    TestInfo i;
    i.started = QDateTime(QDate(2026, 12, day), QTime(12, 0), Qt::UTC);
    i.bench = QStringLiteral("127.0.0.1.1.1");
    i.programVersion = QStringLiteral("0.0.6");
    i.specimen.id = specimenId;
    i.rowSeconds = rowSeconds;
    return i;
}

// The last row of ArchiveTestData::rows() that has a force, of `count`.
int lastForceRow(int count)
{
    // Rows 4, 9, 14 and so on have no force. A count divisible by 5 ends on such a row: the last
    // of 6000 is row 5999, so the answer is 5998. Other counts end on a row that has a force.
    return count % 5 == 0 ? count - 2 : count - 1;
}

}

// Tests recorded at the PLC's 1 ms cycle in the Tests dialog, beside one at
// 20 ms: opened, laid over each other on the time axis, exported.
class TestTestsDialogRates : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void plotsEveryRowAtItsTime();
    void exportsTheTimeAtItsCycle();
    void cleanupTestCase();

private:
    // Selects the tests by id, wherever the list shows them.
    void select(const QVector<qint64> &ids);
    TestPlotWindow *clickForPlot(const char *button);

    std::unique_ptr<ScopedWorkDir> m_dir;
    std::unique_ptr<TestsDialog> m_dialog;
    QTableView *m_table = nullptr;
    qint64 m_fast = 0;
    qint64 m_slow = 0;
};

void TestTestsDialogRates::initTestCase()
{
    qRegisterMetaType<TestPlotWindow *>();
    m_dir = std::make_unique<ScopedWorkDir>();
    const ArchiveConfig config = ArchiveConfig::local(m_dir->path());
    TestRows fast = ArchiveTestData::rows(FastRows);
    // The period is set in the rows here and, with the same value, in the info below.
    fast.rowSeconds = 0.001;
    m_fast = ArchiveTestData::write(config, info(QStringLiteral("F-1"), 0.001, 2), fast, true);
    m_slow = ArchiveTestData::write(config, info(QStringLiteral("S-1"), 0.02, 1), ArchiveTestData::rows(SlowRows), true);
    QVERIFY(m_fast > 0 && m_slow > 0);
    m_dialog = std::make_unique<TestsDialog>(config);
    m_table = m_dialog->findChild<QTableView *>("tV_tests");
    QSignalSpy listed(m_dialog.get(), &TestsDialog::listed);
    m_dialog->refresh();
    QVERIFY(listed.wait());
    QCOMPARE(listed.first().at(0).toInt(), 2);
}

void TestTestsDialogRates::cleanupTestCase()
{
    m_dialog.reset();
    m_dir.reset();
}

void TestTestsDialogRates::select(const QVector<qint64> &ids)
{
    const auto selectRow = [this](int row) {
        m_table->selectionModel()->select(m_table->model()->index(row, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    };
    // The dialog itself tells which id a row has: each row is selected alone and selectedIds() is
    // read. This spoils the selection, so the matches are kept and selected afterwards, in the
    // list's order and not in that of ids.
    QVector<int> rows;
    for (int row = 0; row < m_table->model()->rowCount(); ++row) {
        m_table->clearSelection();
        selectRow(row);
        // value(0) gives 0 when nothing is selected, which is neither test's id, as initTestCase()
        // checks that both are above 0.
        if (ids.contains(m_dialog->selectedIds().value(0)))
            rows << row;
    }
    m_table->clearSelection();
    for (int row : rows)
        selectRow(row);
}

TestPlotWindow *TestTestsDialogRates::clickForPlot(const char *button)
{
    QSignalSpy shown(m_dialog.get(), &TestsDialog::plotShown);
    auto *push = m_dialog->findChild<QPushButton *>(button);
    if (!push->isEnabled())
        return nullptr;
    push->click();
    // Longer than the default five seconds, as 120000 rows have to be loaded and plotted.
    if (!shown.wait(20000))
        return nullptr;
    return shown.first().at(0).value<TestPlotWindow *>();
}

void TestTestsDialogRates::plotsEveryRowAtItsTime()
{
    select({m_fast});
    QCOMPARE(m_dialog->selectedIds(), QVector<qint64>{m_fast});
    std::unique_ptr<TestPlotWindow> one(clickForPlot("pB_open"));
    QVERIFY(one);
    // Every row that has both values: four in five.
    QCOMPARE(one->forceCurve(0)->dataSize(), size_t(FastRows / 5 * 4));

    select({m_fast, m_slow});
    QCOMPARE(m_dialog->selectedIds().size(), 2);
    std::unique_ptr<TestPlotWindow> both(clickForPlot("pB_overlay"));
    QVERIFY(both);
    QCOMPARE(both->testCount(), 2);
    // The samples read below have seconds on x, so the box is checked before them.
    both->findChild<QCheckBox *>("cB_timeOnX")->setChecked(true);
    // Laid over each other on the time axis, both two minutes long, each row
    // at its own test's period.
    for (int i = 0; i < 2; ++i) {
        QwtPlotCurve *force = both->forceCurve(i);
        // The size tells which test a curve belongs to, so their order does not matter: 96000
        // points against 4800, with 6000 as the limit between.
        const bool fast = force->dataSize() > size_t(SlowRows);
        const int rows = fast ? FastRows : SlowRows;
        const double period = fast ? 0.001 : 0.02;
        QCOMPARE(force->dataSize(), size_t(rows / 5 * 4));
        QCOMPARE(force->sample(1), QPointF(period, 11));
        const QPointF last = force->sample(int(force->dataSize()) - 1);
        // The fast curve ends at 119.998 s with 120008, the slow one at 119.96 s with 6008.
        QCOMPARE(last, QPointF(lastForceRow(rows) * period, 10.0 + lastForceRow(rows)));
    }
    // The loop takes its expectations from each curve's size, so two curves of the same test would
    // pass it. The sum, 96000 + 4800 = 100800, shows that there is one of each.
    QCOMPARE(both->forceCurve(0)->dataSize() + both->forceCurve(1)->dataSize(),
             size_t((FastRows + SlowRows) / 5 * 4));
}

void TestTestsDialogRates::exportsTheTimeAtItsCycle()
{
    select({m_fast});
    const QString path = m_dir->filePath(QStringLiteral("fast.csv"));
    ModalAnswerer answerer;
    answerer.enqueue(ModalAnswerer::acceptFile(path));
    QSignalSpy exported(m_dialog.get(), &TestsDialog::exported);
    m_dialog->findChild<QPushButton *>("pB_export")->click();
    QVERIFY(exported.wait(20000));
    QVERIFY(exported.first().at(1).toBool());

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Splitting at LF leaves the CR on each line and an empty piece at the end: 1 + 120000 + 1 =
    // 120002.
    const QList<QByteArray> lines = file.readAll().split('\n');
    // The title, a line a row, and nothing after the last CR LF.
    QCOMPARE(lines.size(), FastRows + 2);
    // The title is at index 0, so row n is at n + 1; this is row 1.
    QCOMPARE(lines.at(2), QByteArray("0.001;11;0.01;-1\r"));
    // Row 119999 has no force, as 119999 % 5 is 4, but being odd it has an external force.
    QCOMPARE(lines.at(FastRows), QByteArray("119.999;;1199.99;-119999\r"));
}

QTEST_MAIN(TestTestsDialogRates)
#include "tst_testsdialogrates.moc"
