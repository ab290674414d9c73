/*
 * Draws the curves of a series on one plot, replacing the earlier ones at each call. All curves
 * share one pair of axes, so the choice between stress and force is made once for the whole set
 * before any points are converted.
 */
#include "seriesplot.h"

#include <qwt_legend.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_grid.h>

#include <algorithm>

SeriesPlot::SeriesPlot(QWidget *parent) : QwtPlot(parent)
{
    setCanvasBackground(Qt::white);
    if (auto *canvas = qobject_cast<QwtPlotCanvas *>(this->canvas()))
        canvas->setFrameStyle(QFrame::Box | QFrame::Plain);
    auto *grid = new QwtPlotGrid;
    grid->setPen(QPen(QColor(200, 200, 200), 0, Qt::DotLine));
    // An attached item belongs to the plot, which deletes it.
    grid->attach(this);
    // Below the plot, in rows: twenty specimens keep the plot its width.
    auto *legend = new QwtLegend;
    legend->setMaxColumns(10);
    insertLegend(legend, QwtPlot::BottomLegend);
}

QColor SeriesPlot::colour(int index)
{
    static const QColor palette[] = {QColor(31, 119, 180), QColor(214, 39, 40), QColor(44, 160, 44),
                                     QColor(255, 127, 14), QColor(148, 103, 189), QColor(140, 86, 75),
                                     QColor(227, 119, 194), QColor(23, 190, 207), QColor(188, 189, 34),
                                     QColor(60, 60, 60)};
    // Wraps round after ten colours: index 10 gets the first one again.
    return palette[index % int(sizeof palette / sizeof palette[0])];
}

void SeriesPlot::setCurves(const QVector<OverlayCurve> &curves)
{
    // The second argument deletes the old curves as well as detaching them; the grid is another
    // item type and stays.
    detachItems(QwtPlotItem::Rtti_PlotCurve, true);
    // One curve without S0 or L0 puts the whole series on force, since mixed units can't share
    // axes. The empty check is needed because all_of is true for no curves.
    m_stress = !curves.isEmpty()
               && std::all_of(curves.begin(), curves.end(),
                              [](const OverlayCurve &c) { return c.hasStress(); });
    setAxisTitle(QwtPlot::xBottom, m_stress ? tr("Strain [%]") : tr("Extension [mm]"));
    setAxisTitle(QwtPlot::yLeft, m_stress ? tr("Stress [MPa]") : tr("Force [N]"));
    int validIndex = 0;
    for (const OverlayCurve &c : curves) {
        QPolygonF points = c.points;
        if (m_stress) {
            for (QPointF &p : points)
                p = QPointF(p.x() * 100.0 / c.l0, p.y() / c.s0);
        }
        auto *curve = new QwtPlotCurve(QString::number(c.number));
        // Invalid curves don't use up a palette colour, so the index counts valid curves only.
        const QColor colour = c.valid ? SeriesPlot::colour(validIndex++) : QColor(150, 150, 150);
        curve->setPen(QPen(colour, 0.8, c.valid ? Qt::SolidLine : Qt::DashLine));
        curve->setRenderHint(QwtPlotItem::RenderAntialiased);
        curve->setSamples(points);
        curve->attach(this);
    }
    setAxisAutoScale(QwtPlot::xBottom);
    setAxisAutoScale(QwtPlot::yLeft);
    replot();
}
