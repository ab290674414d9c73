/*
 * Copies the computed times into a vector or compares them with one, through ColumnCompare.
 */
#include "ticktimecolumn.h"

#include "columncompare.h"

QVector<double> TickTimeColumn::toVector() const
{
    return ColumnCompare::toVector(*this);
}

bool TickTimeColumn::operator==(const QVector<double> &values) const
{
    return ColumnCompare::equal(*this, values);
}
