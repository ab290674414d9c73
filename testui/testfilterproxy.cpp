/*
 * Filters and sorts the rows of a TestListModel: the filter reads the TestInfo itself, the sort
 * goes by SortRole. Both setters invalidate the filter, so the view follows at once.
 */
#include "testfilterproxy.h"

#include "testlistmodel.h"

TestFilterProxy::TestFilterProxy(QObject *parent)
    : QSortFilterProxyModel(parent)
{
    setSortRole(TestListModel::SortRole);
    setSortCaseSensitivity(Qt::CaseInsensitive);
}

void TestFilterProxy::setText(const QString &text)
{
    // Blanks alone leave the text empty, which switches the text condition off.
    m_text = text.trimmed();
    invalidateFilter();
}

void TestFilterProxy::setDateRange(const QDate &from, const QDate &to)
{
    m_from = from;
    m_to = to;
    invalidateFilter();
}

bool TestFilterProxy::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    const auto *tests = qobject_cast<const TestListModel *>(sourceModel());
    if (!tests)
        return true;
    const TestInfo &test = tests->test(sourceRow);
    const QDate day = test.started.toLocalTime().date();
    if (m_from.isValid() && day < m_from)
        return false;
    if (m_to.isValid() && day > m_to)
        return false;
    if (m_text.isEmpty())
        return true;
    const Specimen &specimen = test.specimen;
    for (const QString &field : {specimen.id, specimen.material, specimen.operatorName,
                                 specimen.notes, test.bench}) {
        if (field.contains(m_text, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

bool TestFilterProxy::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    const bool hasLeft = left.data(sortRole()).isValid();
    const bool hasRight = right.data(sortRole()).isValid();
    // For descending order Qt asks with the sides swapped. A row with a value is then the right
    // one against a left one without; hasRight is true and the value still comes first.
    if (hasLeft != hasRight)
        return sortOrder() == Qt::AscendingOrder ? hasLeft : hasRight;
    return QSortFilterProxyModel::lessThan(left, right);
}
