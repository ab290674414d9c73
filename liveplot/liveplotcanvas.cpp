#include "liveplotcanvas.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>

#include <qwt_plot.h>
#include <qwt_plot_item.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

bool samePixels(const QImage &a, const QImage &b, const QRect &rect)
{
    const int bytes = rect.width() * 4;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        if (std::memcmp(a.constScanLine(y) + rect.left() * 4,
                        b.constScanLine(y) + rect.left() * 4, bytes) != 0)
            return false;
    return true;
}

// Whether pixels from .. to - 1 of a line are those of `expected`; a row
// of one value compared this way takes the library's wide compare.
bool samePixelRun(const QRgb *line, const QVector<QRgb> &expected, int from, int to)
{
    return std::memcmp(line + from, expected.constData() + from, size_t(to - from) * sizeof(QRgb)) == 0;
}

// The column after x when columns skipFrom .. skipTo - 1 are left out.
int nextColumn(int x, int skipFrom, int skipTo)
{
    return x + 1 == skipFrom ? skipTo : x + 1;
}

// Copies the pixels of `rect` in `to` from `from`, read there from `source` on.
void copyPixels(const QImage &from, const QPoint &source, QImage *to, const QRect &rect)
{
    // Lines by pointer: scanLine() on the target would check for sharing
    // on every line.
    const int bytes = rect.width() * 4;
    const qsizetype fromStride = from.bytesPerLine();
    const qsizetype toStride = to->bytesPerLine();
    const uchar *line = from.constBits() + source.y() * fromStride + source.x() * 4;
    uchar *target = to->bits() + rect.top() * toStride + rect.left() * 4;
    for (int y = 0; y < rect.height(); ++y, line += fromStride, target += toStride)
        std::memcpy(target, line, bytes);
}

void copyPixels(const QImage &from, QImage *to, const QRect &rect)
{
    copyPixels(from, rect.topLeft(), to, rect);
}

// Canvas looks whose kept pictures are held for when the canvas comes back
// to them (a tick label's width moves the canvas to and fro).
constexpr int StoredLookCount = 4;

}

bool LivePlotCanvas::Look::operator==(const Look &other) const
{
    return size == other.size && radius == other.radius && frameStyle == other.frameStyle
           && lineWidth == other.lineWidth && midLineWidth == other.midLineWidth
           && backgrounds == other.backgrounds;
}

LivePlotCanvas::LivePlotCanvas(QwtPlot *plot)
    : QwtPlotCanvas(plot), m_lookKept(false), m_keptValid(false), m_frameLeftOut(false),
      m_lastPaintFromKept(false), m_plainBackground(false), m_backgroundColour(0)
{
}

void LivePlotCanvas::replot()
{
    if (const QPixmap *store = backingStore())
        m_recycled = *store;
    if (testPaintAttribute(ImmediatePaint)) {
        QwtPlotCanvas::replot();
        return;
    }
    // The full paint is asked for once the events queued now are through,
    // unless a paint of the whole window came first: there the other
    // widgets are painted before this one (the window would paint an
    // opaque canvas first), while the plot workers prepare the curves.
    invalidateBackingStore();
    QMetaObject::invokeMethod(this, [this] {
        const QPixmap *store = backingStore();
        if (store && store->isNull())
            update(contentsRect());
    }, Qt::QueuedConnection);
}

void LivePlotCanvas::paintEvent(QPaintEvent *event)
{
    if (!paintsItself()) {
        m_lastPaintFromKept = false;
        QwtPlotCanvas::paintEvent(event);
        return;
    }
    auto *store = const_cast<QPixmap *>(backingStore());
    if (store->size() != size()) {
        m_lastPaintFromKept = false;
        const Look look = currentLook();
        if (!m_lookKept || !(look == m_kept)) {
            storeKeptLook();
            if (!restoreStoredLook(look))
                keepEmptyPictures(event);
        }
        if (!m_keptValid) {
            QwtPlotCanvas::paintEvent(event);
            return;
        }
        QImage picture = reusedPicture();
        paintBackground(&picture);
        paintPicture(&picture);
        *store = QPixmap::fromImage(std::move(picture));
        m_lastPaintFromKept = true;
    }
    QPainter painter(this);
    painter.setClipRegion(event->region());
    painter.drawPixmap(0, 0, *store);
}

void LivePlotCanvas::drawBorder(QPainter *painter)
{
    if (!m_frameLeftOut)
        QwtPlotCanvas::drawBorder(painter);
}

// Styled backgrounds, square corners, a focus frame and scaled screens
// take Qwt's own way.
bool LivePlotCanvas::paintsItself() const
{
    return plot() && testPaintAttribute(BackingStore) && backingStore()
           && !testAttribute(Qt::WA_StyledBackground) && borderRadius() > 0
           && focusIndicator() == NoFocusIndicator && devicePixelRatioF() == 1.0;
}

LivePlotCanvas::Look LivePlotCanvas::currentLook() const
{
    Look look;
    look.size = size();
    look.radius = borderRadius();
    look.frameStyle = frameStyle();
    look.lineWidth = lineWidth();
    look.midLineWidth = midLineWidth();
    // The corners show the backgrounds behind the canvas at its place.
    QPoint at;
    for (const QWidget *widget = this; widget; widget = widget->parentWidget()) {
        look.backgrounds << widget->palette().cacheKey() << widget->backgroundRole()
                         << widget->autoFillBackground() << at.x() << at.y()
                         << widget->width() << widget->height();
        if (widget->isWindow())
            break;
        at += widget->pos();
    }
    return look;
}

// Qwt paints the canvas without items and without frame; the items'
// visibility is restored without any replot.
void LivePlotCanvas::keepEmptyPictures(QPaintEvent *event)
{
    QwtPlot *plot = this->plot();
    const bool autoReplot = plot->autoReplot();
    plot->setAutoReplot(false);
    QVector<QwtPlotItem *> hidden;
    for (QwtPlotItem *item : plot->itemList())
        if (item->isVisible()) {
            item->setVisible(false);
            hidden.append(item);
        }
    invalidateBackingStore();
    m_frameLeftOut = true;
    QwtPlotCanvas::paintEvent(event);
    m_frameLeftOut = false;
    m_empty = backingStore()->toImage();
    for (QwtPlotItem *item : hidden)
        item->setVisible(true);
    plot->setAutoReplot(autoReplot);
    invalidateBackingStore();

    m_kept = currentLook();
    m_lookKept = true;
    m_keptValid = false;
    if (m_empty.depth() != 32 || m_empty.size() != size())
        return;

    // Where the rounded clip keeps the items off, exactly as the raster
    // engine clips; a clip that blends its edge cannot be redone this way.
    QImage clip(size(), QImage::Format_ARGB32_Premultiplied);
    clip.fill(Qt::transparent);
    {
        QPainter painter(&clip);
        painter.setClipPath(borderPath(frameRect()));
        painter.fillRect(clip.rect(), Qt::black);
    }
    // What the frame covers, and how much.
    QImage frame(size(), QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::transparent);
    if (frameWidth() > 0) {
        QPainter painter(&frame);
        QwtPlotCanvas::drawBorder(&painter);
    }
    // Qwt fills the window's background into radius-sized squares at the
    // corners only; a few pixels outside the rounded border but beyond
    // those squares it never paints, and its frame blends over whatever
    // memory the new picture got. Those take the background of their row.
    const double radius = borderRadius();
    const QRectF whole(rect());
    const QSizeF square(radius, radius);
    const QRect filled[4] = {
        QRectF(whole.topLeft(), square).toAlignedRect(),
        QRectF(whole.topRight() - QPointF(radius, 0), square).toAlignedRect(),
        QRectF(whole.bottomRight() - QPointF(radius, radius), square).toAlignedRect(),
        QRectF(whole.bottomLeft() - QPointF(0, radius), square).toAlignedRect()};
    const QRect inner = contentsRect();
    // Deep inside, far from the rounded border and the frame, the clip
    // keeps nothing off and the frame covers nothing: a row's middle there
    // is checked in one go (and then left out), its ends pixel by pixel.
    const int margin = int(std::ceil(radius)) + frameWidth() + 2;
    const QRect deep = rect().adjusted(margin, margin, -margin, -margin);
    const auto deepRow = [&](int y) { return deep.isValid() && y >= deep.top() && y <= deep.bottom(); };
    const QVector<QRgb> clipInside(width(), qRgba(0, 0, 0, 255));
    const QVector<QRgb> noFrame(width(), 0);
    QVector<QRect> outsideRuns;
    QVector<QRect> cornerPixels;
    for (int y = 0; y < height(); ++y) {
        const auto *clipLine = reinterpret_cast<const QRgb *>(clip.constScanLine(y));
        const auto *frameLine = reinterpret_cast<const QRgb *>(frame.constScanLine(y));
        auto *emptyLine = reinterpret_cast<QRgb *>(m_empty.scanLine(y));
        const bool middleClear = deepRow(y)
                                 && samePixelRun(clipLine, clipInside, deep.left(), deep.right() + 1)
                                 && samePixelRun(frameLine, noFrame, deep.left(), deep.right() + 1);
        const int skipFrom = middleClear ? deep.left() : width();
        const int skipTo = middleClear ? deep.right() + 1 : width();
        for (int x = 0; x < width(); x = nextColumn(x, skipFrom, skipTo)) {
            const int clipAlpha = qAlpha(clipLine[x]);
            if (clipAlpha != 0 && clipAlpha != 255)
                return;
            const bool outside = clipAlpha == 0;
            const int frameAlpha = qAlpha(frameLine[x]);
            if (outside) {
                if (!outsideRuns.isEmpty() && outsideRuns.last().top() == y
                    && outsideRuns.last().right() == x - 1)
                    outsideRuns.last().setRight(x);
                else
                    outsideRuns.append(QRect(x, y, 1, 1));
            }
            if (outside && frameAlpha != 255
                && std::none_of(filled, filled + 4, [&](const QRect &r) { return r.contains(x, y); })) {
                const QRect *row = std::find_if(filled, filled + 4, [&](const QRect &r) {
                    return y >= r.top() && y <= r.bottom();
                });
                const QRect *column = std::find_if(filled, filled + 4, [&](const QRect &r) {
                    return x >= r.left() && x <= r.right();
                });
                if (row != filled + 4)
                    emptyLine[x] = emptyLine[x < row->left() ? row->left() : row->right()];
                else if (column != filled + 4)
                    emptyLine[x] = m_empty.pixel(x, y < column->top() ? column->top()
                                                                      : column->bottom());
                else
                    return;
            }
            // Pixels whose final colour depends on what lies below the frame.
            const bool ringCovered = frameAlpha == 255 && !inner.contains(x, y);
            if ((outside || frameAlpha != 0) && !ringCovered)
                cornerPixels.append(QRect(x, y, 1, 1));
        }
    }
    m_outside.setRects(outsideRuns.constData(), outsideRuns.size());
    const int halfWidth = width() / 2;
    const int halfHeight = height() / 2;
    const QRect quadrants[4] = {QRect(0, 0, halfWidth, halfHeight),
                                QRect(halfWidth, 0, width() - halfWidth, halfHeight),
                                QRect(0, halfHeight, halfWidth, height() - halfHeight),
                                QRect(halfWidth, halfHeight, width() - halfWidth,
                                      height() - halfHeight)};
    for (int i = 0; i < 4; ++i) {
        m_corners[i] = QRect();
        for (const QRect &pixel : cornerPixels)
            if (quadrants[i].contains(pixel))
                m_corners[i] |= pixel;
    }
    // Outside the corners the frame must cover the ring around the
    // contents completely.
    for (int y = 0; y < height(); ++y) {
        const auto *frameLine = reinterpret_cast<const QRgb *>(frame.constScanLine(y));
        const bool innerRow = y >= inner.top() && y <= inner.bottom() && inner.isValid();
        const int skipFrom = innerRow ? inner.left() : width();
        const int skipTo = innerRow ? inner.right() + 1 : width();
        for (int x = 0; x < width(); x = nextColumn(x, skipFrom, skipTo))
            if (!inner.contains(x, y) && qAlpha(frameLine[x]) != 255
                && std::none_of(m_corners, m_corners + 4,
                                [&](const QRect &r) { return r.contains(x, y); }))
                return;
    }
    m_framed = m_empty.copy();
    if (frameWidth() > 0) {
        QPainter painter(&m_framed);
        QwtPlotCanvas::drawBorder(&painter);
    }
    // A plain background is filled, not copied: half the memory traffic.
    m_backgroundColour = m_empty.pixel(inner.center());
    m_plainBackground = true;
    const QVector<QRgb> background(width(), m_backgroundColour);
    for (int y = inner.top(); y <= inner.bottom() && m_plainBackground; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(m_empty.constScanLine(y));
        const QRect deepLine(deep.left(), y, deep.width(), 1);
        const bool middleSkipped
            = deepRow(y)
              && std::none_of(m_corners, m_corners + 4, [&](const QRect &r) { return r.intersects(deepLine); });
        if (middleSkipped && !samePixelRun(line, background, deep.left(), deep.right() + 1)) {
            m_plainBackground = false;
            break;
        }
        const int skipFrom = middleSkipped ? deep.left() : inner.right() + 1;
        const int skipTo = middleSkipped ? deep.right() + 1 : inner.right() + 1;
        for (int x = inner.left(); x <= inner.right(); x = nextColumn(x, skipFrom, skipTo))
            if (line[x] != m_backgroundColour
                && std::none_of(m_corners, m_corners + 4,
                                [&](const QRect &r) { return r.contains(x, y); })) {
                m_plainBackground = false;
                break;
            }
    }
    const QRegion sides = QRegion(rect()) - QRegion(inner) - m_corners[0] - m_corners[1]
                          - m_corners[2] - m_corners[3];
    m_frameSides = QVector<QRect>(sides.begin(), sides.end());
    for (QVector<FramedCorner> &framed : m_framedCorners)
        framed.clear();
    m_keptValid = true;
}

// The corners and the ring around the contents: with a plain background,
// the only pixels in which the kept pictures differ from it.
QVector<QRect> LivePlotCanvas::keptParts() const
{
    QVector<QRect> parts;
    for (const QRect &corner : m_corners)
        if (!corner.isEmpty())
            parts.append(corner);
    return parts + m_frameSides;
}

void LivePlotCanvas::storeKeptLook()
{
    if (!m_lookKept || !m_keptValid || !m_plainBackground)
        return;
    StoredLook stored;
    stored.look = m_kept;
    stored.format = m_empty.format();
    stored.backgroundColour = m_backgroundColour;
    stored.outside = m_outside;
    std::copy(m_corners, m_corners + 4, stored.corners);
    stored.frameSides = m_frameSides;
    for (const QRect &part : keptParts()) {
        stored.emptyParts.append(m_empty.copy(part));
        stored.framedParts.append(m_framed.copy(part));
    }
    std::copy(m_framedCorners, m_framedCorners + 4, stored.framedCorners);
    if (m_storedLooks.size() == StoredLookCount)
        m_storedLooks.removeFirst();
    m_storedLooks.append(stored);
}

bool LivePlotCanvas::restoreStoredLook(const Look &look)
{
    const auto found = std::find_if(m_storedLooks.begin(), m_storedLooks.end(),
                                    [&](const StoredLook &stored) { return stored.look == look; });
    if (found == m_storedLooks.end())
        return false;
    const StoredLook stored = *found;
    m_storedLooks.erase(found);
    m_kept = stored.look;
    m_lookKept = true;
    m_keptValid = true;
    m_plainBackground = true;
    m_backgroundColour = stored.backgroundColour;
    m_outside = stored.outside;
    std::copy(stored.corners, stored.corners + 4, m_corners);
    m_frameSides = stored.frameSides;
    std::copy(stored.framedCorners, stored.framedCorners + 4, m_framedCorners);
    m_empty = QImage(look.size, stored.format);
    m_empty.fill(m_backgroundColour);
    m_framed = m_empty.copy();
    const QVector<QRect> parts = keptParts();
    for (int i = 0; i < parts.size(); ++i) {
        copyPixels(stored.emptyParts[i], QPoint(), &m_empty, parts[i]);
        copyPixels(stored.framedParts[i], QPoint(), &m_framed, parts[i]);
    }
    return true;
}

QImage LivePlotCanvas::reusedPicture()
{
    QImage picture = m_recycled.toImage();
    m_recycled = QPixmap();
    if (picture.size() != size() || picture.format() != m_empty.format())
        picture = QImage(size(), m_empty.format());
    return picture;
}

// Outside the corners and the ring (which the frame covers at the end)
// the empty canvas is its background.
void LivePlotCanvas::paintBackground(QImage *picture) const
{
    if (!m_plainBackground) {
        copyPixels(m_empty, picture, rect());
        return;
    }
    picture->fill(m_backgroundColour);
    for (const QRect &corner : m_corners)
        if (!corner.isEmpty())
            copyPixels(m_empty, picture, corner);
}

// Corners as the items leave them repeat (grid lines at the canvas's edges
// pass them the same way scale after scale), so a few are kept framed.
bool LivePlotCanvas::takeFramedCorner(int corner, QImage *picture) const
{
    const QRect &square = m_corners[corner];
    for (const FramedCorner &framed : m_framedCorners[corner]) {
        bool same = true;
        for (int y = 0; y < square.height() && same; ++y)
            same = std::memcmp(framed.below.constScanLine(y),
                               picture->constScanLine(square.top() + y) + square.left() * 4,
                               square.width() * 4) == 0;
        if (same) {
            for (int y = 0; y < square.height(); ++y)
                std::memcpy(picture->scanLine(square.top() + y) + square.left() * 4,
                            framed.framed.constScanLine(y), square.width() * 4);
            return true;
        }
    }
    return false;
}

void LivePlotCanvas::paintPicture(QImage *picture)
{
    QPainter painter(picture);
    // The items' pixels outside the rounded border are undone below; a
    // plain rectangle keeps the raster engine on its fast paths.
    painter.save();
    painter.setClipRect(rect());
    plot()->drawCanvas(&painter);
    painter.restore();
    painter.end();

    // A corner the items left alone is the kept framed corner; elsewhere
    // the ring around the contents is all frame.
    QRegion redone;
    int redoneCorners[4];
    QImage below[4];
    int redoneCount = 0;
    for (int i = 0; i < 4; ++i) {
        const QRect &corner = m_corners[i];
        if (corner.isEmpty())
            continue;
        if (samePixels(*picture, m_empty, corner))
            copyPixels(m_framed, picture, corner);
        else if (!takeFramedCorner(i, picture)) {
            redone += corner;
            below[redoneCount] = picture->copy(corner);
            redoneCorners[redoneCount++] = i;
        }
    }
    for (const QRect &side : m_frameSides)
        copyPixels(m_framed, picture, side);
    if (redone.isEmpty())
        return;
    painter.begin(picture);
    painter.setClipRegion(m_outside & redone);
    painter.drawImage(0, 0, m_empty);
    if (frameWidth() > 0) {
        painter.setClipRegion(redone);
        QwtPlotCanvas::drawBorder(&painter);
    }
    painter.end();
    const int kept = 6;
    for (int n = 0; n < redoneCount; ++n) {
        QVector<FramedCorner> &framed = m_framedCorners[redoneCorners[n]];
        if (framed.size() == kept)
            framed.removeFirst();
        framed.append(FramedCorner{below[n], picture->copy(m_corners[redoneCorners[n]])});
    }
}
