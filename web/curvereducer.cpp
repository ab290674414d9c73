#include "curvereducer.h"

#include <algorithm>
#include <cmath>

CurveReducer::CurveReducer(double from, double to, int columns)
    : m_from(from), m_to(to), m_columns(std::max(columns, 1))
{
    m_scale = to > from ? m_columns.size() / (to - from) : 0;
}

void CurveReducer::add(double x, double y)
{
    if (!(x >= m_from && x <= m_to) || !std::isfinite(y))
        return;
    // x == to falls into the last column.
    const int c = std::min(int((x - m_from) * m_scale), m_columns.size() - 1);
    Column &column = m_columns[c];
    if (y < column.low.y)
        column.low = {x, y};
    if (y > column.high.y)
        column.high = {x, y};
    ++m_added;
}

QVector<CurveReducer::Point> CurveReducer::points() const
{
    QVector<Point> out;
    out.reserve(2 * m_columns.size());
    for (const Column &column : m_columns) {
        if (!std::isfinite(column.low.y))
            continue;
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
