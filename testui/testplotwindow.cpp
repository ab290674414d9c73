#include "testplotwindow.h"

#include "closeshortcuts.h"
#include "testlistmodel.h"
#include "windowlook.h"

#include <QCheckBox>
#include <QVBoxLayout>

#include <qwt_legend.h>
#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_grid.h>
#include <qwt_plot_magnifier.h>
#include <qwt_plot_panner.h>

#include <algorithm>
#include <cmath>

namespace {

// Ten colours that stay apart on white, one for each overlaid test.
const QColor CurveColours[TestPlotWindow::MaxTests] = {
    QColor(31, 119, 180), QColor(214, 39, 40),  QColor(44, 160, 44),  QColor(255, 127, 14),
    QColor(148, 103, 189), QColor(140, 86, 75), QColor(227, 119, 194), QColor(127, 127, 127),
    QColor(188, 189, 34),  QColor(23, 190, 207)};

bool hasAny(const QVector<double> &values)
{
    return std::any_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

}

TestPlotWindow::TestPlotWindow(QWidget *parent)
    : QWidget(parent, Qt::Window), m_plot(new QwtPlot(this)),
      m_timeOnX(new QCheckBox(tr("X-axis = time"), this))
{
    setObjectName(QStringLiteral("TestPlotWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    CloseShortcuts::install(this);
    resize(900, 700);
    m_plot->setObjectName(QStringLiteral("testPlot"));
    m_timeOnX->setObjectName(QStringLiteral("cB_timeOnX"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_plot, 1);
    layout->addWidget(m_timeOnX);

    m_plot->setCanvasBackground(Qt::white);
    m_plot->setAxisTitle(QwtPlot::xBottom, tr("Stretch[mm]"));
    m_plot->setAxisTitle(QwtPlot::yLeft, tr("Force[N]"));
    m_plot->insertLegend(new QwtLegend, QwtPlot::RightLegend);
    auto *grid = new QwtPlotGrid;
    grid->setPen(QPen(Qt::black, 0, Qt::DotLine));
    grid->attach(m_plot);
    new QwtPlotPanner(m_plot->canvas());
    new QwtPlotMagnifier(m_plot->canvas());

    connect(m_timeOnX, &QCheckBox::toggled, this, &TestPlotWindow::showTimeOnX);
    WindowLook::applyBaseColour(this);
    WindowLook::paintGradient(this);
}

bool TestPlotWindow::addTest(const TestInfo &info, const TestRows &rows)
{
    if (m_tests.size() >= MaxTests)
        return false;
    const QColor colour = CurveColours[m_tests.size()];
    Shown shown;
    shown.rows = rows;
    shown.force = new QwtPlotCurve(label(info));
    shown.force->setPen(QPen(colour, 0));
    // Long tests have far more points than pixels.
    shown.force->setPaintAttribute(QwtPlotCurve::FilterPoints, true);
    shown.force->attach(m_plot);
    if (hasAny(rows.forceExt)) {
        shown.forceExt = new QwtPlotCurve(tr("%1, external").arg(label(info)));
        shown.forceExt->setPen(QPen(colour, 0, Qt::DashLine));
        shown.forceExt->setPaintAttribute(QwtPlotCurve::FilterPoints, true);
        shown.forceExt->attach(m_plot);
    }
    setCurveData(shown);
    m_tests.append(shown);
    if (m_tests.size() == 1)
        setWindowTitle(tr("Test %1").arg(label(info)));
    else
        setWindowTitle(tr("%1 tests").arg(m_tests.size()));
    m_plot->replot();
    return true;
}

QVector<QPointF> TestPlotWindow::points(const TestRows &rows, const QVector<double> &y,
                                        bool timeOnX)
{
    QVector<QPointF> result;
    const int n = std::min(rows.size(), y.size());
    result.reserve(n);
    for (int i = 0; i < n; ++i) {
        const double x = timeOnX ? rows.timeOf(i) : rows.stretch.at(i);
        if (std::isfinite(x) && std::isfinite(y.at(i)))
            result.append(QPointF(x, y.at(i)));
    }
    return result;
}

void TestPlotWindow::showTimeOnX(bool timeOnX)
{
    m_plot->setAxisTitle(QwtPlot::xBottom, timeOnX ? tr("Time[s]") : tr("Stretch[mm]"));
    for (const Shown &shown : qAsConst(m_tests))
        setCurveData(shown);
    m_plot->setAxisAutoScale(QwtPlot::xBottom, true);
    m_plot->setAxisAutoScale(QwtPlot::yLeft, true);
    m_plot->replot();
}

void TestPlotWindow::setCurveData(const Shown &shown)
{
    const bool timeOnX = m_timeOnX->isChecked();
    shown.force->setSamples(points(shown.rows, shown.rows.force, timeOnX));
    if (shown.forceExt)
        shown.forceExt->setSamples(points(shown.rows, shown.rows.forceExt, timeOnX));
}

QString TestPlotWindow::label(const TestInfo &info)
{
    const QString specimen = TestListModel::specimenText(info);
    const QString date = TestListModel::dateText(info);
    return specimen.isEmpty() ? QStringLiteral("#%1, %2").arg(info.id).arg(date)
                              : QStringLiteral("%1, %2").arg(specimen, date);
}
