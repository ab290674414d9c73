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
const QColor MarkColours[ResultMarkers::Count] = {QColor(0, 120, 60), QColor(190, 30, 30),
                                                  QColor(90, 40, 150), QColor(170, 90, 0),
                                                  QColor(0, 110, 150)};
// The side of its point a label takes while that keeps it inside the axes:
// Rp right below, Rm above, the break left above, ReH above, ReL below.
const Qt::Alignment PreferredSides[ResultMarkers::Count] = {
    Qt::AlignRight | Qt::AlignBottom, Qt::AlignRight | Qt::AlignTop, Qt::AlignLeft | Qt::AlignTop,
    Qt::AlignRight | Qt::AlignTop, Qt::AlignRight | Qt::AlignBottom};
// Shares of an axis a label needs beside its point.
constexpr double LabelWidthShare = 0.3;
constexpr double LabelHeightShare = 0.12;
}

ResultMarkers::ResultMarkers()
{
    for (int i = 0; i < Count; ++i) {
        auto *m = new QwtPlotMarker;
        m->setSymbol(new QwtSymbol(i == 2 ? QwtSymbol::XCross : QwtSymbol::Ellipse,
                                   QBrush(i == 2 ? Qt::NoBrush : MarkColours[i]),
                                   QPen(MarkColours[i], 1.5), QSize(9, 9)));
        m->setLabelAlignment(PreferredSides[i]);
        m->setZ(30);
        m->setVisible(false);
        m_markers[i] = m;
    }
}

ResultMarkers::~ResultMarkers()
{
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
    m_attached = false;
}

void ResultMarkers::setVisible(bool visible)
{
    m_visible = visible;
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
    m_placed[index] = point.valid && std::isfinite(at.x()) && std::isfinite(at.y());
    QwtPlotMarker *m = m_markers[index];
    if (m_placed[index]) {
        QwtText label(labelText(index, point, results));
        label.setColor(MarkColours[index]);
        label.setBackgroundBrush(QColor(255, 255, 255, 200));
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPointSizeF(8);
        label.setFont(font);
        m->setLabel(label);
        m->setLabelAlignment(labelSide(index, at));
        m->setValue(at);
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
        return results.rmMPa.isDetermined() ? valueOf(Q::Rm, "MPa") : valueOf(Q::Fm, "N");
    case 2:
        return QCoreApplication::translate("ResultMarkers", "Break %1 N")
            .arg(ResultNumber::text(point.forceN, 1));
    case 3:
        return valueOf(Q::ReH, "MPa");
    }
    return valueOf(Q::ReL, "MPa");
}

Qt::Alignment ResultMarkers::labelSide(int index, const QPointF &at) const
{
    Qt::Alignment side = PreferredSides[index];
    if (!m_plot)
        return side;
    const QwtScaleDiv &x = m_plot->axisScaleDiv(QwtPlot::xBottom);
    const QwtScaleDiv &y = m_plot->axisScaleDiv(QwtPlot::yLeft);
    const double width = x.upperBound() - x.lowerBound();
    const double height = y.upperBound() - y.lowerBound();
    if (!(width > 0) || !(height > 0))
        return side;
    Qt::Alignment horizontal = side & Qt::AlignHorizontal_Mask;
    Qt::Alignment vertical = side & Qt::AlignVertical_Mask;
    if (horizontal == Qt::AlignRight && at.x() + LabelWidthShare * width > x.upperBound())
        horizontal = Qt::AlignLeft;
    else if (horizontal == Qt::AlignLeft && at.x() - LabelWidthShare * width < x.lowerBound())
        horizontal = Qt::AlignRight;
    if (vertical == Qt::AlignTop && at.y() + LabelHeightShare * height > y.upperBound())
        vertical = Qt::AlignBottom;
    else if (vertical == Qt::AlignBottom && at.y() - LabelHeightShare * height < y.lowerBound())
        vertical = Qt::AlignTop;
    return horizontal | vertical;
}
