#include "polylinecompactor.h"

#include <algorithm>

namespace {

// Exact, unlike QPointF's fuzzy ==.
bool same(const QPointF &a, const QPointF &b)
{
    return a.x() == b.x() && a.y() == b.y();
}

}

PolylineCompactor::PolylineCompactor(QVector<QPointF> &out)
    : m_out(out), m_visitedCount(0), m_firstWritten(false), m_left(0), m_right(0), m_top(0),
      m_bottom(0)
{
}

void PolylineCompactor::add(const QPointF &point)
{
    if (m_visitedCount == 0) {
        start(point, false);
        return;
    }
    if (same(point, m_last))
        return;
    if (fits(point) && include(point))
        return;
    // The run's end is the next run's start: it may share a box with what follows.
    const QPointF end = m_last;
    writeRun();
    start(end, true);
    if (!fits(point) || !include(point))
        start(point, false);
}

void PolylineCompactor::flush()
{
    writeRun();
    m_visitedCount = 0;
}

void PolylineCompactor::start(const QPointF &point, bool written)
{
    m_visited[0] = point;
    m_visitedCount = 1;
    m_firstWritten = written;
    m_last = point;
    m_left = m_right = point.x();
    m_top = m_bottom = point.y();
}

bool PolylineCompactor::fits(const QPointF &point) const
{
    return std::max(m_right, point.x()) - std::min(m_left, point.x()) <= 1
           && std::max(m_bottom, point.y()) - std::min(m_top, point.y()) <= 1;
}

// False for a fifth point, which only points off the pixel grid (far
// beyond the canvas, left unrounded) can be.
bool PolylineCompactor::include(const QPointF &point)
{
    bool known = false;
    for (int k = 0; k < m_visitedCount && !known; ++k)
        known = same(m_visited[k], point);
    if (!known) {
        if (m_visitedCount == MostVisited)
            return false;
        m_visited[m_visitedCount++] = point;
    }
    m_last = point;
    m_left = std::min(m_left, point.x());
    m_right = std::max(m_right, point.x());
    m_top = std::min(m_top, point.y());
    m_bottom = std::max(m_bottom, point.y());
    return true;
}

// Every step between the box's pixels is at most one pixel: any order
// draws the same, as long as the first and last stay where they are.
void PolylineCompactor::writeRun()
{
    if (m_visitedCount == 0)
        return;
    if (!m_firstWritten)
        m_out.append(m_visited[0]);
    for (int k = 1; k < m_visitedCount; ++k)
        if (!same(m_visited[k], m_last))
            m_out.append(m_visited[k]);
    if (m_visitedCount > 1)
        m_out.append(m_last);
}
