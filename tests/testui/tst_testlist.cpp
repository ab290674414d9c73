/*
 * Checks the list of tests in two layers: TestListModel turns tests and their stored results into
 * cells, and TestFilterProxy on top of it filters and sorts the rows. init() loads the same four
 * tests before each case, so the expected id lists can be read against that one table. columns()
 * asks the model directly, while the filter and sort cases read the proxy through shownIds().
 */
#include "testfilterproxy.h"
#include "testlistmodel.h"

#include <QtTest>

#include <cmath>

namespace {

// Rows and maxForce follow from the id: test 12 gets 1200 rows, which at 20 ms each last 24 s.
// Test 1 has a maxForce of 1000 but a stored Fm of 1500, so a column that reads the wrong one
// fails.
TestInfo test(qint64 id, const QDateTime &startedLocal, const QString &specimenId,
              const QString &material, const QString &operatorName, const QString &notes)
{
    TestInfo info;
    info.id = id;
    info.started = startedLocal.toUTC();
    info.specimen.id = specimenId;
    info.specimen.material = material;
    info.specimen.operatorName = operatorName;
    info.specimen.notes = notes;
    info.bench = QStringLiteral("127.0.0.1.1.1");
    info.rows = int(id) * 100;
    info.maxForce = 1000.0 * double(id);
    info.state = id == 3 ? TestInfo::State::Recovered : TestInfo::State::Finished;
    return info;
}

// At UTC+1, half past midnight on the 20th is 23:30 UTC on the 19th, so a filter that went by the
// UTC date would miss the test.
QDateTime local(int day, int hour)
{
    return QDateTime(QDate(2026, 12, day), QTime(hour, 30), Qt::LocalTime);
}

// Only A can lack a number here: NaN becomes a value not determined, whose reason "no break" the
// model has to show as the tooltip.
TestResults results(double fm, double rm, double a)
{
    TestResults r;
    r.fmN = ResultValue::of(fm);
    r.rmMPa = ResultValue::of(rm);
    r.aPercent = std::isnan(a) ? ResultValue::notDetermined(QStringLiteral("no break"))
                               : ResultValue::of(a);
    return r;
}

// The id comes from its own role, so it identifies a row whatever the cells show. The list keeps
// the proxy's row order, and one comparison covers both which rows are shown and how they are
// sorted.
QList<qint64> shownIds(const QSortFilterProxyModel &proxy)
{
    QList<qint64> ids;
    for (int row = 0; row < proxy.rowCount(); ++row)
        ids << proxy.index(row, 0).data(TestListModel::TestIdRole).toLongLong();
    return ids;
}

}

class TestTestList : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void columns();
    void filter_data();
    void filter();
    void sortsByValueNotText_data();
    void sortsByValueNotText();

private:
    TestListModel m_model;
    TestFilterProxy m_proxy;
};

// Qt Test runs this before each test function and each data row. Model and proxy are members, so
// without the reset a filter or sort order would leak into the next case.
void TestTestList::init()
{
    // Local midnight is where a UTC date and the operator's date part.
    m_model.setTests({test(1, local(20, 0), "S-0001", "S355", "Anna", ""),
                      test(2, local(21, 23), "S-0002", "AlMg3", "Ben", "notched"),
                      test(3, local(22, 10), "T-0100", "", "anna", "after power cut"),
                      test(12, local(22, 11), "", "PA6", "Ben", "")},
                     {{1, results(1500, 120, std::nan(""))},
                      {3, results(9000, 450, 31.5)},
                      {12, results(800, 45.5, 4)}});
    m_proxy.setSourceModel(&m_model);
    m_proxy.setText(QString());
    m_proxy.setDateRange(QDate(), QDate());
    m_proxy.sort(-1); // ties in the source's order
}

void TestTestList::columns()
{
    QCOMPARE(m_model.columnCount(), 10);
    QStringList headers;
    for (int c = 0; c < m_model.columnCount(); ++c)
        headers << m_model.headerData(c, Qt::Horizontal).toString();
    QCOMPARE(headers, QStringList({"Id", "Date", "Specimen", "Material", "Operator", "Duration [s]",
                                   "Fm [N]", "Rm [MPa]", "A [%]", "State"}));

    // Rows count by position in setTests(), so row 3 is the test with id 12.
    auto cell = [this](int row, int column) { return m_model.index(row, column).data().toString(); };
    QCOMPARE(cell(3, TestListModel::IdColumn), QString("12"));
    QCOMPARE(cell(1, TestListModel::DateColumn), QString("2026-12-21 23:30:00"));
    QCOMPARE(cell(1, TestListModel::SpecimenColumn), QString("S-0002"));
    QCOMPARE(cell(1, TestListModel::MaterialColumn), QString("AlMg3"));
    QCOMPARE(cell(2, TestListModel::MaterialColumn), QString());
    QCOMPARE(cell(1, TestListModel::OperatorColumn), QString("Ben"));
    QCOMPARE(cell(1, TestListModel::DurationColumn), QString("4.0")); // 200 rows of 20 ms
    QCOMPARE(cell(1, TestListModel::StateColumn), QString("finished"));
    QCOMPARE(cell(2, TestListModel::StateColumn), QString("recovered"));
    // Stored results as they were stored; a value without a number says so,
    // a test without stored results shows none.
    QCOMPARE(cell(0, TestListModel::FmColumn), QString("1500.0"));
    QCOMPARE(cell(0, TestListModel::RmColumn), QString("120.0"));
    QCOMPARE(cell(0, TestListModel::AColumn), QString("–"));
    QCOMPARE(m_model.index(0, TestListModel::AColumn).data(Qt::ToolTipRole).toString(),
             QString("no break"));
    QCOMPARE(cell(1, TestListModel::FmColumn), QString());
}

void TestTestList::filter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QList<qint64>>("ids");

    // A default QDate is invalid and stands for an end left open.
    const QDate open;
    QTest::newRow("nothing") << "" << open << open << QList<qint64>({1, 2, 3, 12});
    QTest::newRow("specimen id") << "s-000" << open << open << QList<qint64>({1, 2});
    QTest::newRow("material") << "almg" << open << open << QList<qint64>({2});
    QTest::newRow("operator, any case") << "ANNA" << open << open << QList<qint64>({1, 3});
    QTest::newRow("notes") << "power" << open << open << QList<qint64>({3});
    QTest::newRow("bench") << "127.0.0.1" << open << open << QList<qint64>({1, 2, 3, 12});
    QTest::newRow("no match") << "S-9" << open << open << QList<qint64>();
    QTest::newRow("surrounding blanks") << "  PA6 " << open << open << QList<qint64>({12});
    // Days are the operator's local days, both ends included.
    QTest::newRow("one day") << "" << QDate(2026, 12, 21) << QDate(2026, 12, 21)
                             << QList<qint64>({2});
    QTest::newRow("from only") << "" << QDate(2026, 12, 22) << open << QList<qint64>({3, 12});
    QTest::newRow("to only") << "" << open << QDate(2026, 12, 20) << QList<qint64>({1});
    // The text alone would find tests 2 and 12, but test 2 started on the 21st, before the range.
    QTest::newRow("text and days") << "ben" << QDate(2026, 12, 22) << QDate(2026, 12, 31)
                                   << QList<qint64>({12});
}

void TestTestList::filter()
{
    QFETCH(QString, text);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QList<qint64>, ids);
    m_proxy.setText(text);
    m_proxy.setDateRange(from, to);
    QCOMPARE(shownIds(m_proxy), ids);
}

// Sorting the cells as text would fail these rows: "12" comes before "2", and "1500.0" before
// "800.0".
void TestTestList::sortsByValueNotText_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<Qt::SortOrder>("order");
    QTest::addColumn<QList<qint64>>("ids");

    const Qt::SortOrder up = Qt::AscendingOrder;
    const Qt::SortOrder down = Qt::DescendingOrder;
    QTest::newRow("id, as numbers") << int(TestListModel::IdColumn) << up << QList<qint64>({1, 2, 3, 12});
    QTest::newRow("date") << int(TestListModel::DateColumn) << up << QList<qint64>({1, 2, 3, 12});
    // An empty specimen id sorts as the smallest text, so test 12 comes first, unlike a missing
    // result, which goes last.
    QTest::newRow("specimen") << int(TestListModel::SpecimenColumn) << up << QList<qint64>({12, 1, 2, 3});
    // Anna and anna tie, and so do the two Bens; ties keep the source's order, 1 before 3 and 2
    // before 12.
    QTest::newRow("operator, any case")
        << int(TestListModel::OperatorColumn) << up << QList<qint64>({1, 3, 2, 12});
    // 24 s after 6 s, as numbers and not as text.
    QTest::newRow("duration") << int(TestListModel::DurationColumn) << up << QList<qint64>({1, 2, 3, 12});
    // Tests without the value come last, in either order.
    QTest::newRow("Fm") << int(TestListModel::FmColumn) << up << QList<qint64>({12, 1, 3, 2});
    // QSortFilterProxyModel swaps the operands for a descending sort, so a fixed rule that a
    // missing value is the largest would put test 2 first here. The comparison has to take the
    // sort order into account.
    QTest::newRow("Fm, down") << int(TestListModel::FmColumn) << down << QList<qint64>({3, 1, 12, 2});
    QTest::newRow("Rm") << int(TestListModel::RmColumn) << up << QList<qint64>({12, 1, 3, 2});
    QTest::newRow("A") << int(TestListModel::AColumn) << up << QList<qint64>({12, 3, 1, 2});
    // Test 1 has an A without a number and test 2 no results at all; they tie at the end, in the
    // source's order.
    QTest::newRow("A, down") << int(TestListModel::AColumn) << down << QList<qint64>({3, 12, 1, 2});
}

void TestTestList::sortsByValueNotText()
{
    QFETCH(int, column);
    QFETCH(Qt::SortOrder, order);
    QFETCH(QList<qint64>, ids);
    m_proxy.sort(column, order);
    QCOMPARE(shownIds(m_proxy), ids);
}

QTEST_MAIN(TestTestList)
#include "tst_testlist.moc"
