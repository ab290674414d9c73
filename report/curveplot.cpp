/*
 * Draws a test's curve with its result markers, as stress over strain when both S0 and L0 are
 * known and as force over extension otherwise. setTest() settles the units first, then the curve,
 * the axes and last the markers, which need the final axes to place their labels.
 */
#include "curveplot.h"

#include "reportcurve.h"
#include "testrecord.h"
#include "testresults.h"

#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_grid.h>

#include <algorithm>
#include <cmath>

namespace {
// Enough for a page or a window; more only makes the PDF heavier.
constexpr int MaxCurvePoints = 4000;
}

CurvePlot::CurvePlot(QWidget *parent) : QwtPlot(parent), m_curve(new QwtPlotCurve)
{
    setCanvasBackground(Qt::white);
    auto *canvas = qobject_cast<QwtPlotCanvas *>(this->canvas());
    if (canvas)
        canvas->setFrameStyle(QFrame::Box | QFrame::Plain);
    auto *grid = new QwtPlotGrid;
    grid->setPen(QPen(QColor(200, 200, 200), 0, Qt::DotLine));
    grid->attach(this);
    m_curve->setPen(QPen(QColor(20, 60, 160), 0.8));
    m_curve->setRenderHint(QwtPlotItem::RenderAntialiased);
    m_curve->attach(this);
    m_markers.attach(this);
}

CurvePlot::~CurvePlot()
{
    // Has to happen before QwtPlot's destructor, which by default deletes the items still attached
    // to it.
    m_markers.detach();
}

void CurvePlot::setTest(const TestRows &rows, const TestResults &results)
{
    // One missing value switches both axes back, so stress is never paired with millimetres. With
    // S0 = 50 and L0 = 80, 10000 N at 4 mm is drawn as 200 MPa at 5 %.
    m_stress = std::isfinite(results.s0) && std::isfinite(results.l0);
    const double s0 = m_stress ? results.s0 : 1.0;
    // Without L0 the extension stays in mm.
    const double perStrain = m_stress ? 100.0 / results.l0 : 1.0;
    setAxisTitle(QwtPlot::xBottom, m_stress ? tr("Strain [%]") : tr("Extension [mm]"));
    setAxisTitle(QwtPlot::yLeft, m_stress ? tr("Stress [MPa]") : tr("Force [N]"));

    double origin = 0;
    QPolygonF points = ReportCurve::points(rows, results, &origin);
    for (QPointF &p : points)
        p = QPointF(p.x() * perStrain, p.y() / s0);
    m_curve->setSamples(ReportCurve::thinned(points, MaxCurvePoints));

    // From the origin, with a little room above the peak and right of the break.
    const QRectF bounds = points.boundingRect();
    if (points.isEmpty()) {
        setAxisAutoScale(QwtPlot::xBottom);
        setAxisAutoScale(QwtPlot::yLeft);
    } else {
        setAxisScale(QwtPlot::xBottom, std::min(0.0, bounds.left()), std::max(1e-9, bounds.right() * 1.05));
        // QRectF's bottom is its larger y, here the peak: 100 gives an axis up to 112. The 1e-9
        // keeps the axis from having no height when no value lies above zero.
        setAxisScale(QwtPlot::yLeft, std::min(0.0, bounds.top()), std::max(1e-9, bounds.bottom() * 1.12));
    }
    // The labels keep inside the canvas of the axes just set.
    updateAxes();
    updateLayout();
    const ResultPoints marks = ResultPoints::locate(rows, results);
    const bool stress = m_stress;
    m_markers.place(marks, results, [stress, s0, perStrain, &rows, origin](const ResultPoints::Point &p) {
        if (!p.valid)
            return QPointF(std::nan(""), std::nan(""));
        if (stress)
            return QPointF(p.strainPercent, p.stressMPa);
        // rows.stretch is the recorded value, so the curve's origin is taken off here to put the
        // marker on the curve.
        return QPointF((rows.stretch[p.row] - origin) * perStrain, p.forceN / s0);
    });
    replot();
}
