/*
 * Sorts points into columns of equal width and keeps the lowest and highest of each, so memory
 * depends on the columns and not on the rows. add() can be called block after block, with points()
 * read at any stage.
 */
#include "curvereducer.h"

#include <algorithm>
#include <cmath>

CurveReducer::CurveReducer(double from, double to, int columns)
    : m_from(from), m_to(to), m_columns(size_t(std::max(columns, 1)))
{
    // Columns per unit of x: 1000 columns over 0 to 10 give 100, so x = 2.345 falls into column
    // 234. An empty range gives 0.
    m_scale = to > from ? m_columns.size() / (to - from) : 0;
}

void CurveReducer::add(const double *xs, const double *ys, int count)
{
    // An eight-hour test hands over 1.44 M points: one tight loop per block.
    // Locals, as a column written might otherwise be the range read.
    Column *columns = m_columns.data();
    const int last = int(m_columns.size()) - 1;
    const double from = m_from;
    const double to = m_to;
    const double scale = m_scale;
    for (int i = 0; i < count; ++i) {
        const double x = xs[i];
        const double y = ys[i];
        // The negated test also drops a NaN x, which could not be converted to a column number.
        if (!(x >= from && x <= to) || !std::isfinite(y))
            continue;
        // x == to falls into the last column.
        Column &column = columns[std::min(int((x - from) * scale), last)];
        // Strict comparisons keep the first of equal values. A column's first point beats both
        // infinities and becomes low and high at once.
        if (y < column.low.y)
            column.low = {x, y};
        if (y > column.high.y)
            column.high = {x, y};
    }
}

QVector<CurveReducer::Point> CurveReducer::points() const
{
    QVector<Point> out;
    out.reserve(2 * int(m_columns.size()));
    for (const Column &column : m_columns) {
        if (!std::isfinite(column.low.y))
            continue;
        // A single point, or a level stretch of equal values, is given once instead of twice.
        const bool one = column.low.x == column.high.x && column.low.y == column.high.y;
        if (one) {
            out.append(column.low);
        } else if (column.low.x <= column.high.x) {
            out.append(column.low);
            out.append(column.high);
        } else {
            out.append(column.high);
            out.append(column.low);
        }
    }
    return out;
}
