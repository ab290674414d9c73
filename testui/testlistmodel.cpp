#include "testlistmodel.h"

#include <cmath>

TestListModel::TestListModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void TestListModel::setTests(const QVector<TestInfo> &tests)
{
    beginResetModel();
    m_tests = tests;
    endResetModel();
}

int TestListModel::rowCount(const QModelIndex &parent) const
{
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
    if (role == TestIdRole)
        return test.id;
    if (role == Qt::TextAlignmentRole && (index.column() == RowsColumn
                                          || index.column() == MaxForceColumn))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    // Sorting compares these, so dates sort by time and numbers by value.
    const bool sortKey = role == Qt::UserRole;
    if (role != Qt::DisplayRole && !sortKey)
        return QVariant();
    switch (index.column()) {
    case DateColumn:
        return sortKey ? QVariant(test.started) : QVariant(dateText(test));
    case SpecimenColumn:
        return specimenText(test);
    case RowsColumn:
        return test.rows;
    case MaxForceColumn:
        if (sortKey)
            return test.maxForce;
        return test.rows > 0 && std::isfinite(test.maxForce)
            ? QVariant(QString::number(test.maxForce, 'f', 1))
            : QVariant(QString());
    case StateColumn:
        return TestInfo::stateText(test.state);
    }
    return QVariant();
}

QVariant TestListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case DateColumn:
        return tr("Date");
    case SpecimenColumn:
        return tr("Specimen");
    case RowsColumn:
        return tr("Rows");
    case MaxForceColumn:
        return tr("Max force [N]");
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
    return QStringLiteral("%1 (%2)").arg(test.specimen.id, test.specimen.material);
}
