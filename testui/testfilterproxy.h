#ifndef TESTFILTERPROXY_H
#define TESTFILTERPROXY_H

#include <QDate>
#include <QSortFilterProxyModel>
#include <QString>

// Narrows a TestListModel to the tests whose specimen, operator, notes or
// bench contain a text, and whose local start date lies in a range.
class TestFilterProxy : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit TestFilterProxy(QObject *parent = nullptr);

    void setText(const QString &text);
    // Both ends included; an invalid date leaves that end open.
    void setDateRange(const QDate &from, const QDate &to);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    // Tests without the value (no stored results) come last either way.
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    QString m_text;
    QDate m_from;
    QDate m_to;
};

#endif
