#include "resultmarkers.h"

#include <QCoreApplication>
#include <QLocale>

#include <qwt_plot.h>
#include <qwt_plot_marker.h>
#include <qwt_symbol.h>
#include <qwt_text.h>

#include <cmath>

namespace {
const QColor MarkColours[3] = {QColor(0, 120, 60), QColor(190, 30, 30), QColor(90, 40, 150)};
}

ResultMarkers::ResultMarkers()
{
    for (int i = 0; i < 3; ++i) {
        auto *m = new QwtPlotMarker;
        m->setSymbol(new QwtSymbol(i == 2 ? QwtSymbol::XCross : QwtSymbol::Ellipse,
                                   QBrush(i == 2 ? Qt::NoBrush : MarkColours[i]),
                                   QPen(MarkColours[i], 1.5), QSize(9, 9)));
        // Rp right below its point, Rm above, the break to its left below.
        const Qt::Alignment align[3] = {Qt::AlignRight | Qt::AlignBottom, Qt::AlignHCenter | Qt::AlignTop,
                                        Qt::AlignLeft | Qt::AlignBottom};
        m->setLabelAlignment(align[i]);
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
    for (int i = 0; i < 3; ++i)
        m_markers[i]->setVisible(visible && m_placed[i]);
}

void ResultMarkers::clear()
{
    for (int i = 0; i < 3; ++i) {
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
        const QLocale c = QLocale::c();
        QString text;
        if (index == 0)
            text = results.label(TestResults::Quantity::Rp) + QStringLiteral(" ")
                   + results.displayText(TestResults::Quantity::Rp) + QStringLiteral(" MPa");
        else if (index == 1)
            text = results.rmMPa.isDetermined()
                       ? QStringLiteral("Rm ") + results.displayText(TestResults::Quantity::Rm)
                             + QStringLiteral(" MPa")
                       : QStringLiteral("Fm ") + results.displayText(TestResults::Quantity::Fm)
                             + QStringLiteral(" N");
        else
            text = QCoreApplication::translate("ResultMarkers", "Break %1 N")
                       .arg(c.toString(point.forceN, 'f', 1));
        QwtText label(text);
        label.setColor(MarkColours[index]);
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPointSizeF(8);
        label.setFont(font);
        m->setLabel(label);
        m->setValue(at);
    }
    m->setVisible(m_visible && m_placed[index]);
}
