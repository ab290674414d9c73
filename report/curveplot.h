#ifndef CURVEPLOT_H
#define CURVEPLOT_H

#include "resultmarkers.h"

#include <qwt_plot.h>

class QwtPlotCurve;
struct TestRows;
struct TestResults;

// A test's curve with its results marked: stress against strain when S0 and
// L0 are known, otherwise force against extension. Up to the break only.
class CurvePlot : public QwtPlot
{
    Q_OBJECT

public:
    explicit CurvePlot(QWidget *parent = nullptr);
    ~CurvePlot() override;

    void setTest(const TestRows &rows, const TestResults &results);
    ResultMarkers &markers() { return m_markers; }
    bool showsStress() const { return m_stress; }

private:
    QwtPlotCurve *m_curve;
    ResultMarkers m_markers;
    bool m_stress = false;
};

#endif
