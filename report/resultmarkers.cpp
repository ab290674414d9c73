/*
 * Creates five plot markers once and from then on only moves, labels, shows or hides them. Placing
 * goes by index: a mark gets its text and position first, then a label side weighed against the
 * canvas and the labels of lower indexes. A marker shows only when the owner's switch is on and
 * its point could be placed. An attached plot deletes its items, so the attached flag and the
 * guarded plot pointer together tell whether the marker pointers may still be used.
 */
#include "resultmarkers.h"

#include "resultnumber.h"

#include <QCoreApplication>

#include <qwt_plot.h>
#include <qwt_plot_marker.h>
#include <qwt_scale_div.h>
#include <qwt_symbol.h>
#include <qwt_text.h>

#include <cmath>

namespace {
// Indexed like the markers: Rp, Rm, the break, ReH, ReL. A new mark needs an entry here, in
// PreferredSides and in labelText().
const QColor MarkColours[ResultMarkers::Count] = {QColor(0, 120, 60), QColor(190, 30, 30),
                                                  QColor(90, 40, 150), QColor(170, 90, 0),
                                                  QColor(0, 110, 150)};
// The side of its point a label takes while that keeps it inside the axes:
// Rp right below, Rm above, the break left above, ReH above, ReL below.
const Qt::Alignment PreferredSides[ResultMarkers::Count] = {
    Qt::AlignRight | Qt::AlignBottom, Qt::AlignRight | Qt::AlignTop, Qt::AlignLeft | Qt::AlignTop,
    Qt::AlignRight | Qt::AlignTop, Qt::AlignRight | Qt::AlignBottom};
constexpr int DefaultSpacing = 2;
// Room kept between a label and the canvas's edge, pixels.
constexpr double EdgeRoom = 2;

// Boxes that don't overlap intersect in an empty rectangle, which has to count as nothing covered.
double area(const QRectF &r)
{
    return r.isEmpty() ? 0.0 : r.width() * r.height();
}
}

ResultMarkers::ResultMarkers()
{
    for (int i = 0; i < Count; ++i) {
        auto *m = new QwtPlotMarker;
        // The break is a cross without a fill; the other marks are filled circles.
        m->setSymbol(new QwtSymbol(i == 2 ? QwtSymbol::XCross : QwtSymbol::Ellipse,
                                   QBrush(i == 2 ? Qt::NoBrush : MarkColours[i]),
                                   QPen(MarkColours[i], 1.5), QSize(9, 9)));
        m->setLabelAlignment(PreferredSides[i]);
        m->setZ(30);
        // Hidden until placeOne() has given it a point, whatever setVisible() says before.
        m->setVisible(false);
        m_markers[i] = m;
    }
}

ResultMarkers::~ResultMarkers()
{
    // The QPointer turns null when the plot is destroyed, and the plot has then deleted the
    // markers too; touching them here would be a double delete.
    if (m_attached && !m_plot)
        return; // gone with their plot
    for (QwtPlotMarker *m : m_markers) {
        m->detach();
        delete m;
    }
}

void ResultMarkers::attach(QwtPlot *plot)
{
    m_plot = plot;
    m_attached = true;
    for (QwtPlotMarker *m : m_markers)
        m->attach(plot);
}

void ResultMarkers::detach()
{
    if (m_attached && !m_plot)
        return;
    for (QwtPlotMarker *m : m_markers)
        m->detach();
    // With the flag cleared the markers belong to this object again, so the destructor deletes
    // them even if the plot has gone by then.
    m_attached = false;
}

void ResultMarkers::setVisible(bool visible)
{
    m_visible = visible;
    // Marks without a point stay hidden when the rest are switched on.
    for (int i = 0; i < Count; ++i)
        m_markers[i]->setVisible(visible && m_placed[i]);
}

void ResultMarkers::clear()
{
    for (int i = 0; i < Count; ++i) {
        m_placed[i] = false;
        m_markers[i]->setVisible(false);
    }
}

void ResultMarkers::placeOne(int index, const ResultPoints::Point &point, const TestResults &results,
                             const QPointF &at)
{
    // Remembered apart from the marker's visibility, so marks placed while switched off appear at
    // the right place later, and so that chooseLabelSide() ignores labels that aren't there.
    m_placed[index] = point.valid && std::isfinite(at.x()) && std::isfinite(at.y());
    QwtPlotMarker *m = m_markers[index];
    if (m_placed[index]) {
        QwtText label(labelText(index, point, results));
        label.setColor(MarkColours[index]);
        // Mostly opaque white keeps the text readable where the curve runs behind it.
        label.setBackgroundBrush(QColor(255, 255, 255, 200));
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPointSizeF(8);
        label.setFont(font);
        m->setLabel(label);
        m->setValue(at);
        // Comes after setLabel(), because the choice depends on the size of the text in its font.
        chooseLabelSide(index, at);
    }
    m->setVisible(m_visible && m_placed[index]);
}

QString ResultMarkers::labelText(int index, const ResultPoints::Point &point, const TestResults &results) const
{
    using Q = TestResults::Quantity;
    auto valueOf = [&results](Q q, const char *unit) {
        return results.label(q) + QLatin1Char(' ') + results.displayText(q) + QLatin1Char(' ')
               + QLatin1String(unit);
    };
    switch (index) {
    case 0:
        return valueOf(Q::Rp, "MPa");
    case 1:
        // Without a determined Rm, as when the stress can't be worked out, the maximum force
        // stands in for it.
        return results.rmMPa.isDetermined() ? valueOf(Q::Rm, "MPa") : valueOf(Q::Fm, "N");
    case 2:
        // The break's number comes from the point, not from a result quantity, so it is formatted
        // here with one decimal.
        return QCoreApplication::translate("ResultMarkers", "Break %1 N")
            .arg(ResultNumber::text(point.forceN, 1));
    case 3:
        return valueOf(Q::ReH, "MPa");
    }
    return valueOf(Q::ReL, "MPa");
}

QRectF ResultMarkers::labelRect(const QwtPlotMarker *m, const QPointF &pixel)
{
    // As the marker lays its label out beside its symbol.
    const QSizeF size = m->label().textSize(m->label().font());
    // Half the symbol with one pixel added: a 9 by 9 symbol gives 5, so at the default spacing of
    // 2 the label starts 7 pixels from the point.
    const QSizeF symbol = m->symbol() ? (QSizeF(m->symbol()->size()) + QSizeF(1, 1)) / 2 : QSizeF(0.5, 0.5);
    const double dx = symbol.width() + m->spacing();
    const double dy = symbol.height() + m->spacing();
    const Qt::Alignment side = m->labelAlignment();
    QRectF box(QPointF(), size);
    // Centred first, so a direction without an alignment flag stays centred on the point.
    box.moveCenter(pixel);
    if (side & Qt::AlignLeft)
        box.moveRight(pixel.x() - dx);
    else if (side & Qt::AlignRight)
        box.moveLeft(pixel.x() + dx);
    if (side & Qt::AlignTop)
        box.moveBottom(pixel.y() - dy);
    else if (side & Qt::AlignBottom)
        box.moveTop(pixel.y() + dy);
    return box;
}

void ResultMarkers::chooseLabelSide(int index, const QPointF &at)
{
    QwtPlotMarker *m = m_markers[index];
    const Qt::Alignment preferred = PreferredSides[index];
    // Marker and rectangle start from the defaults, so nothing from an earlier placing remains
    // when there is no plot or canvas to measure against.
    m->setLabelAlignment(preferred);
    m->setSpacing(DefaultSpacing);
    m_labelRects[index] = QRectF();
    if (!m_plot)
        return;
    const QRectF canvas = QRectF(m_plot->canvas()->contentsRect()).adjusted(EdgeRoom, EdgeRoom, -EdgeRoom, -EdgeRoom);
    if (canvas.isEmpty())
        return;
    const QPointF pixel(m_plot->canvasMap(QwtPlot::xBottom).transform(at.x()),
                        m_plot->canvasMap(QwtPlot::yLeft).transform(at.y()));
    const Qt::Alignment horizontal = preferred & Qt::AlignHorizontal_Mask;
    const Qt::Alignment vertical = preferred & Qt::AlignVertical_Mask;
    const Qt::Alignment otherHorizontal = horizontal == Qt::AlignLeft ? Qt::AlignRight : Qt::AlignLeft;
    const Qt::Alignment otherVertical = vertical == Qt::AlignTop ? Qt::AlignBottom : Qt::AlignTop;
    // In order of preference: the preferred corner, then the other side vertically, then
    // horizontally, then both.
    const Qt::Alignment sides[] = {horizontal | vertical, horizontal | otherVertical,
                                   otherHorizontal | vertical, otherHorizontal | otherVertical};
    // A label one line further off clears a neighbour's that lies close by.
    const int lineHeight = int(m->label().textSize(m->label().font()).height());
    const int spacings[] = {DefaultSpacing, DefaultSpacing + lineHeight};
    // The first that covers nothing, else the one that covers least of the
    // labels before it and of the outside.
    double fewestCovered = HUGE_VAL;
    Qt::Alignment bestSide = preferred;
    int bestSpacing = DefaultSpacing;
    for (int spacing : spacings) {
        for (Qt::Alignment side : sides) {
            m->setLabelAlignment(side);
            m->setSpacing(spacing);
            const QRectF box = labelRect(m, pixel);
            // Starts with the part outside the canvas: a 40 by 10 label reaching 5 pixels over the
            // right edge costs 400 - 350 = 50.
            double covered = area(box) - area(box.intersected(canvas));
            // Only lower indexes count, as their labels are already settled in this round; those
            // after it will make way for this one.
            for (int other = 0; other < index; ++other) {
                if (m_placed[other])
                    covered += area(box.intersected(m_labelRects[other]));
            }
            // Strictly less, so on a tie the side or spacing tried earlier wins.
            if (covered < fewestCovered) {
                fewestCovered = covered;
                bestSide = side;
                bestSpacing = spacing;
                m_labelRects[index] = box;
            }
            // The marker already has this side and spacing, and the rectangle was stored just
            // above.
            if (covered <= 0)
                return;
        }
    }
    // The loop leaves the last attempt set on the marker, so the best one has to be put back.
    m->setLabelAlignment(bestSide);
    m->setSpacing(bestSpacing);
}
