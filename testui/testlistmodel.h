#ifndef TESTLISTMODEL_H
#define TESTLISTMODEL_H

#include "testrecord.h"

#include <QAbstractTableModel>
#include <QVector>

// The archive's tests as table rows: date, specimen, rows, maximum force, state.
class TestListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { DateColumn, SpecimenColumn, RowsColumn, MaxForceColumn, StateColumn, ColumnCount };
    // The test's id, for the views that open or export it.
    static constexpr int TestIdRole = Qt::UserRole + 1;

    explicit TestListModel(QObject *parent = nullptr);

    void setTests(const QVector<TestInfo> &tests);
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
    QVector<TestInfo> m_tests;
};

#endif
