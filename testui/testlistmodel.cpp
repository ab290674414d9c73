/*
 * Serves the table from two copies set together, the tests in row order and their results by test
 * id. For dates, durations and results data() answers SortRole with raw values and DisplayRole
 * with text, so that a sorting proxy compares times and numbers, not their printed form. The
 * result columns go through resultData(), which gives an invalid QVariant where there is nothing
 * to sort by.
 */
#include "testlistmodel.h"

#include "resultnumber.h"

#include <cmath>

TestListModel::TestListModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void TestListModel::setTests(const QVector<TestInfo> &tests,
                             const QHash<qint64, TestResults> &results)
{
    beginResetModel();
    m_tests = tests;
    m_results = results;
    endResetModel();
}

int TestListModel::rowCount(const QModelIndex &parent) const
{
    // The cells of a table have no children; only the invisible root has rows.
    return parent.isValid() ? 0 : m_tests.size();
}

int TestListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TestListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_tests.size())
        return QVariant();
    const TestInfo &test = m_tests.at(index.row());
    const int column = index.column();
    if (role == TestIdRole)
        return test.id;
    // The range relies on the order in Column: DurationColumn, FmColumn, RmColumn and AColumn
    // stand together, so a column put between them is right-aligned too.
    if (role == Qt::TextAlignmentRole
        && (column == IdColumn || (column >= DurationColumn && column <= AColumn)))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    const bool sortKey = role == SortRole;
    // The result columns are answered before the role check below, because they have a tooltip as
    // well.
    if (column == FmColumn)
        return resultData(test, TestResults::Quantity::Fm, role);
    if (column == RmColumn)
        return resultData(test, TestResults::Quantity::Rm, role);
    if (column == AColumn)
        return resultData(test, TestResults::Quantity::A, role);
    if (role != Qt::DisplayRole && !sortKey)
        return QVariant();
    switch (column) {
    case IdColumn:
        return test.id;
    case DateColumn:
        return sortKey ? QVariant(test.started) : QVariant(dateText(test));
    case SpecimenColumn:
        return test.specimen.id;
    case MaterialColumn:
        return test.specimen.material;
    case OperatorColumn:
        return test.specimen.operatorName;
    case DurationColumn: {
        // As the report counts it: the rows at the test's row period.
        const double seconds = test.rows * test.rowSeconds;
        // 500 rows at 0.02 s make 10 s. As text "9.0" would sort after "10.0", so the sort key
        // stays a number.
        return sortKey ? QVariant(seconds) : QVariant(ResultNumber::text(seconds, 1));
    }
    case StateColumn:
        return TestInfo::stateText(test.state);
    }
    return QVariant();
}

// Without stored results the cell stays empty; stored ones without a determined value show a dash,
// with the reason, if there is one, as tooltip. Neither case has a sort key.
QVariant TestListModel::resultData(const TestInfo &test, TestResults::Quantity q, int role) const
{
    const auto stored = m_results.constFind(test.id);
    if (stored == m_results.constEnd())
        return QVariant();
    const ResultValue &value = stored->value(q);
    switch (role) {
    case SortRole:
        return value.isDetermined() ? QVariant(value.value()) : QVariant();
    case Qt::DisplayRole:
        return value.isDetermined() ? stored->displayText(q) : QStringLiteral("–");
    case Qt::ToolTipRole:
        return value.reason().isEmpty() ? QVariant() : QVariant(value.reason());
    }
    return QVariant();
}

QVariant TestListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // For the vertical header the base class supplies the row numbers, counted from 1.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case IdColumn:
        return tr("Id");
    case DateColumn:
        return tr("Date");
    case SpecimenColumn:
        return tr("Specimen");
    case MaterialColumn:
        return tr("Material");
    case OperatorColumn:
        return tr("Operator");
    case DurationColumn:
        return tr("Duration [s]");
    case FmColumn:
        return tr("Fm [N]");
    case RmColumn:
        return tr("Rm [MPa]");
    case AColumn:
        return tr("A [%]");
    case StateColumn:
        return tr("State");
    }
    return QVariant();
}

QString TestListModel::dateText(const TestInfo &test)
{
    return test.started.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString TestListModel::specimenText(const TestInfo &test)
{
    if (test.specimen.material.isEmpty())
        return test.specimen.id;
    if (test.specimen.id.isEmpty())
        return test.specimen.material;
    // Both arguments go in with one call, so a "%2" inside an id is not taken for a placeholder.
    // Id "A1" and material "Steel" give "A1 (Steel)".
    return QStringLiteral("%1 (%2)").arg(test.specimen.id, test.specimen.material);
}
