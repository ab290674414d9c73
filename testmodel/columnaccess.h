#ifndef COLUMNACCESS_H
#define COLUMNACCESS_H

#include "columniterator.h"

#include <QVector>

#include <cmath>

// What every column of the recording offers for reading, as a
// QVector<double> would, built on the column's own size() and at(int).
template <typename Column>
class ColumnAccess
{
public:
    using const_iterator = ColumnIterator<Column>;

    int count() const { return self().size(); }
    bool isEmpty() const { return self().size() == 0; }
    double operator[](int i) const { return self().at(i); }
    double first() const { return self().at(0); }
    double last() const { return self().at(self().size() - 1); }
    const_iterator begin() const { return const_iterator(&self(), 0); }
    const_iterator end() const { return const_iterator(&self(), self().size()); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }

    QVector<double> toVector() const
    {
        QVector<double> values;
        values.reserve(self().size());
        for (int i = 0; i < self().size(); ++i)
            values.append(self().at(i));
        return values;
    }

    // Equal values in order; NaN matches NaN (both are missing values).
    bool operator==(const QVector<double> &values) const
    {
        if (values.size() != self().size())
            return false;
        for (int i = 0; i < values.size(); ++i) {
            const double value = self().at(i);
            if (!(value == values.at(i)) && !(std::isnan(value) && std::isnan(values.at(i))))
                return false;
        }
        return true;
    }
    bool operator!=(const QVector<double> &values) const { return !(*this == values); }

private:
    const Column &self() const { return static_cast<const Column &>(*this); }
};

#endif
