#ifndef TESTLISTMODEL_H
#define TESTLISTMODEL_H

#include "testrecord.h"
#include "testresults.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QVector>

// The archive's tests as table rows: id, date, specimen, material, operator,
// duration, the stored Fm, Rm and A, and the state.
class TestListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column {
        IdColumn,
        DateColumn,
        SpecimenColumn,
        MaterialColumn,
        OperatorColumn,
        DurationColumn,
        FmColumn,
        RmColumn,
        AColumn,
        StateColumn,
        ColumnCount
    };
    // The test's id, for the views that open or export it.
    static constexpr int TestIdRole = Qt::UserRole + 1;
    // What sorting compares: dates by time, numbers by value, none after all.
    static constexpr int SortRole = Qt::UserRole;

    explicit TestListModel(QObject *parent = nullptr);

    // results: those stored with the tests, by id; a test without is shown without.
    void setTests(const QVector<TestInfo> &tests, const QHash<qint64, TestResults> &results = {});
    const TestInfo &test(int row) const { return m_tests.at(row); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Local start time as the list shows it.
    static QString dateText(const TestInfo &test);
    // Specimen id, and the material when there is one.
    static QString specimenText(const TestInfo &test);

private:
    QVariant resultData(const TestInfo &test, TestResults::Quantity q, int role) const;

    QVector<TestInfo> m_tests;
    QHash<qint64, TestResults> m_results;
};

#endif
