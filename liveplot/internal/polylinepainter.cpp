#include "polylinepainter.h"

#include "polylinereducer.h"

#include <QPainter>

#include <qwt_clipper.h>

#include <algorithm>
#include <cstdlib>

PolylinePainter::PolylinePainter(QPainter *painter, const QRectF &canvasRect,
                                 const PixelTarget *target, QPolygonF &scratch,
                                 QVector<QLineF> &slanted)
    : m_painter(painter), m_visible(canvasRect.adjusted(-1, -1, 1, 1)), m_target(target),
      m_scratch(scratch), m_slanted(slanted),
      m_drawn(QPointF(m_visible.right(), m_visible.bottom()), QPointF(m_visible.left(), m_visible.top()))
{
}

void PolylinePainter::draw(const QVector<QPointF> *parts, int count)
{
    // A line within one part is drawn from where it lies; one that goes on
    // into the next part is gathered first.
    m_scratch.clear();
    for (int k = 0; k < count; ++k) {
        const QPointF *p = parts[k].constData();
        const int n = parts[k].size();
        int start = 0;
        for (int i = 0; i <= n; ++i) {
            if (i < n && !PolylineReducer::isBreak(p[i]))
                continue;
            const bool goesOn = i == n && k + 1 < count;
            if (m_scratch.isEmpty() && !goesOn) {
                drawLine(p + start, i - start);
            } else {
                for (int j = start; j < i; ++j)
                    m_scratch.append(p[j]);
                if (!goesOn) {
                    drawLine(m_scratch.constData(), m_scratch.size());
                    m_scratch.clear();
                }
            }
            start = i + 1;
        }
    }
    drawLine(m_scratch.constData(), m_scratch.size());
    m_scratch.clear();
}

void PolylinePainter::drawLine(const QPointF *points, int count)
{
    if (count < 2)
        return;
    double left = points[0].x();
    double right = left;
    double top = points[0].y();
    double bottom = top;
    for (int i = 1; i < count; ++i) {
        left = std::min(left, points[i].x());
        right = std::max(right, points[i].x());
        top = std::min(top, points[i].y());
        bottom = std::max(bottom, points[i].y());
    }
    const bool inside = left >= m_visible.left() && right <= m_visible.right()
                        && top >= m_visible.top() && bottom <= m_visible.bottom();
    if (inside) {
        if (m_target) {
            writePixels(points, count);
        } else {
            // Unsplit: Qt's cosmetic stroker is linear in the points, and
            // QwtPainter's pieces of seven cost twice the time.
            m_painter->drawPolyline(points, count);
        }
        extendDrawn(left, top, right, bottom);
        return;
    }
    const QPolygonF clipped =
        QwtClipper::clipPolygonF(m_visible, QPolygonF(QVector<QPointF>(points, points + count)), false);
    if (clipped.size() < 2)
        return;
    m_painter->drawPolyline(clipped);
    const QRectF bounds = clipped.boundingRect();
    extendDrawn(bounds.left(), bounds.top(), bounds.right(), bounds.bottom());
}

// The same pixels as Qt's cosmetic stroker: a vertical segment covers its
// column from end to end, a step to a neighbouring column splits its rows
// between the two as Qt does; segments across more columns are left to Qt,
// all in one call.
void PolylinePainter::writePixels(const QPointF *p, int n)
{
    for (int i = 0; i + 1 < n; ++i) {
        const int x0 = int(p[i].x());
        const int y0 = int(p[i].y());
        const int x1 = int(p[i + 1].x());
        const int y1 = int(p[i + 1].y());
        if (x0 == x1) {
            writeRun(x0, std::min(y0, y1), std::max(y0, y1));
        } else if (std::abs(x1 - x0) <= 1 && std::abs(y1 - y0) <= 1) {
            writeRun(x0, y0, y0);
            writeRun(x1, y1, y1);
        } else if (x1 == x0 + 1) {
            // A steep step right: the start's column holds every row but the end's.
            const int beforeEnd = y1 > y0 ? y1 - 1 : y1 + 1;
            writeRun(x0, std::min(y0, beforeEnd), std::max(y0, beforeEnd));
            writeRun(x1, y1, y1);
        } else if (x1 == x0 - 1) {
            // A steep step left: the start's column holds only the start.
            const int afterStart = y1 > y0 ? y0 + 1 : y0 - 1;
            writeRun(x0, y0, y0);
            writeRun(x1, std::min(afterStart, y1), std::max(afterStart, y1));
        } else {
            m_slanted.append(QLineF(p[i], p[i + 1]));
        }
    }
    if (!m_slanted.isEmpty()) {
        m_painter->drawLines(m_slanted.constData(), m_slanted.size());
        m_slanted.clear();
    }
}

void PolylinePainter::writeRun(int x, int top, int bottom)
{
    const int column = x - m_target->origin.x();
    if (column < 0 || column >= m_target->width)
        return;
    const int first = std::max(0, top - m_target->origin.y());
    const int last = std::min(m_target->height - 1, bottom - m_target->origin.y());
    quint32 *pixel = m_target->bits + first * m_target->wordsPerLine + column;
    for (int row = first; row <= last; ++row, pixel += m_target->wordsPerLine)
        *pixel = m_target->colour;
}

void PolylinePainter::extendDrawn(double left, double top, double right, double bottom)
{
    m_drawn.setLeft(std::min(m_drawn.left(), left));
    m_drawn.setTop(std::min(m_drawn.top(), top));
    m_drawn.setRight(std::max(m_drawn.right(), right));
    m_drawn.setBottom(std::max(m_drawn.bottom(), bottom));
}
