/*
 * Steps through a column by index, so that standard algorithms and range loops can read it. Each
 * iterator holds a column pointer and a row number; reading calls the column's at(), and moving
 * only changes the number. The column must outlive its iterators, but growing it does not
 * invalidate them.
 */
#ifndef COLUMNITERATOR_H
#define COLUMNITERATOR_H

#include <iterator>

// Read-only iteration over any column that offers at(int): the columns hand
// out values, not references, because some compute them.
template <typename Column>
class ColumnIterator
{
public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = double;
    using difference_type = int;
    using pointer = const double *;
    using reference = double;

    ColumnIterator(const Column *column, int index) : m_column(column), m_index(index) {}
    double operator*() const { return m_column->at(m_index); }
    double operator[](int n) const { return m_column->at(m_index + n); }
    ColumnIterator &operator++() { ++m_index; return *this; }
    // The postfix steps return the position before the move, at the cost of a copy.
    ColumnIterator operator++(int) { ColumnIterator old = *this; ++m_index; return old; }
    ColumnIterator &operator--() { --m_index; return *this; }
    ColumnIterator operator--(int) { ColumnIterator old = *this; --m_index; return old; }
    ColumnIterator &operator+=(int n) { m_index += n; return *this; }
    ColumnIterator &operator-=(int n) { m_index -= n; return *this; }
    ColumnIterator operator+(int n) const { return ColumnIterator(m_column, m_index + n); }
    ColumnIterator operator-(int n) const { return ColumnIterator(m_column, m_index - n); }
    // Distance and comparisons look at the index alone, so both iterators must come from the same
    // column.
    int operator-(const ColumnIterator &other) const { return m_index - other.m_index; }
    bool operator==(const ColumnIterator &other) const { return m_index == other.m_index; }
    bool operator!=(const ColumnIterator &other) const { return m_index != other.m_index; }
    bool operator<(const ColumnIterator &other) const { return m_index < other.m_index; }

private:
    const Column *m_column;
    int m_index;
};

#endif
