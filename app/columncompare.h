#ifndef COLUMNCOMPARE_H
#define COLUMNCOMPARE_H

#include <QVector>

#include <cmath>

// Shared by the columns: a copy as a QVector, and comparison with one.
namespace ColumnCompare {

template <typename Column>
QVector<double> toVector(const Column &column)
{
    QVector<double> values;
    values.reserve(column.size());
    for (int i = 0; i < column.size(); ++i)
        values.append(column.at(i));
    return values;
}

// NaN matches NaN: both mean a missing value.
template <typename Column>
bool equal(const Column &column, const QVector<double> &values)
{
    if (values.size() != column.size())
        return false;
    for (int i = 0; i < column.size(); ++i) {
        const double value = column.at(i);
        if (!(value == values.at(i)) && !(std::isnan(value) && std::isnan(values.at(i))))
            return false;
    }
    return true;
}

}

#endif
